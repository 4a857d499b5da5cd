#!/usr/bin/env bash
# Builds the catalogue fuzzer with clang's libFuzzer, ASan and UBSan: fuzz/build.sh OUT_DIR [SOURCE_DIR].
# Only the loader and what it needs are compiled, so the build takes seconds.
set -euo pipefail
out=$1
src=${2:-$(cd "$(dirname "$0")/.." && pwd)}
mkdir -p "$out"
cxx=${CLANGXX:-clang++}
command -v "$cxx" >/dev/null || { echo "no $cxx (scripts/setup installs clang)"; exit 77; }
"$cxx" -std=c++20 -g -O1 -fno-omit-frame-pointer -fsanitize=fuzzer,address,undefined \
    -fno-sanitize-recover=undefined -I"$src" -I"$src/engine/core/include" \
    "$src/fuzz/catalogue_fuzz.cpp" "$src/game/data/level_manager.cpp" "$src/game/data/crop_kinds.cpp" \
    "$src/engine/core/src/log.cpp" "$src/engine/core/src/resources.cpp" -o "$out/catalogue_fuzz"
