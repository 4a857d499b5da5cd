#!/usr/bin/env bash
# Builds the fuzzers with clang's libFuzzer, ASan and UBSan: fuzz/build.sh OUT_DIR [SOURCE_DIR] [TARGET]. Each
# compiles only what it tests and what that needs, so the build takes seconds: catalogue_fuzz (the level
# catalogue loader) and wal_fuzz (the save's WAL reader); TARGET (catalogue or wal) builds that one alone.
set -euo pipefail
out=$1
src=${2:-$(cd "$(dirname "$0")/.." && pwd)}
only=${3:-}
mkdir -p "$out"
cxx=${CLANGXX:-clang++}
command -v "$cxx" >/dev/null || { echo "no $cxx (scripts/setup installs clang)"; exit 77; }
flags=(-std=c++20 -g -O1 -fno-omit-frame-pointer -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined)
[ "$only" = wal ] || "$cxx" "${flags[@]}" -I"$src" -I"$src/engine/core/include" \
    "$src/fuzz/catalogue_fuzz.cpp" "$src/game/data/level_manager.cpp" "$src/game/data/crop_kinds.cpp" \
    "$src/engine/core/src/log.cpp" "$src/engine/core/src/resources.cpp" -o "$out/catalogue_fuzz"
[ "$only" = catalogue ] || "$cxx" "${flags[@]}" -I"$src" -I"$src/engine/platform/include" \
    "$src/fuzz/wal_fuzz.cpp" "$src/engine/platform/src/wal_reader.cpp" -o "$out/wal_fuzz"
