#!/usr/bin/env bash
# Builds the fuzz targets with clang (core sanitised too) and runs the defaults reader's target for
# a few minutes (FUZZ_SECONDS, default 180) on a corpus seeded with the shipped defaults.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="$root/build-fuzz"
CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DQUILLON_FUZZ=ON -DQUILLON_WITH_QT=OFF \
    -DQUILLON_BUILD_TESTS=OFF -DQUILLON_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address,undefined" >/dev/null
cmake --build "$build" --target fuzz_defaults
corpus="$build/corpus-defaults"
mkdir -p "$corpus"
cp "$root/tests/data/defaults/"*.xml "$corpus/"
head -c 200000 "$root/data/defaults.xml" > "$corpus/shipped-head.xml"
"$build/tools/fuzz/fuzz_defaults" "$corpus" -max_total_time="${FUZZ_SECONDS:-180}" \
    -max_len=65536 -timeout=10 -rss_limit_mb=2048
