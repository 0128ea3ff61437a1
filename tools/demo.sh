#!/usr/bin/env bash
# Builds Quillon and runs its main job on the shipped defaults and example data.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/tools/build.sh"
build="${BUILD_DIR:-$root/build}"
cli="$build/src/cli/quillon-cli"
"$cli" defaults info "$root/data/defaults.xml"
"$cli" defaults info "$root/data/defaults.irish.xml"
