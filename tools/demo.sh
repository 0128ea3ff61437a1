#!/usr/bin/env bash
# Builds Quillon and runs its main job: the chain results of the example projects.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/tools/build.sh"
build="${BUILD_DIR:-$root/build}"
cli="$build/src/cli/quillon-cli"
"$cli" results "$root/data/examples/uk-2023.ulx" "$root/data/examples/irish-2023.ulx"
