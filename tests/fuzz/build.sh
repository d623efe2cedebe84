#!/usr/bin/env bash
# Fixture of the fuzz tests: configures the fuzz preset (clang) and builds its targets.
#
#   build.sh REPOSITORY
set -euo pipefail
cd "$1"
if ! command -v clang++ >/dev/null; then
    echo "FAIL clang++ is not installed (packages clang, libclang-rt-14-dev of scripts/packages/test.txt)" >&2
    exit 1
fi
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --target fuzzers -j "$(nproc)" >/dev/null
echo "fuzz targets built"
