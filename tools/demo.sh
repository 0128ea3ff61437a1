#!/usr/bin/env bash
# Builds Quillon and runs its main job: the chain results of the example projects.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/tools/build.sh"
build="${BUILD_DIR:-$root/build}"
cli="$(cd "$build" && pwd)/src/cli/quillon-cli"
cd "$root"
"$cli" results data/examples/uk-2022.ulx data/examples/uk-2012.ulx data/examples/irish-2023.ulx
