#!/usr/bin/env bash
# Builds the sanitizer build of the game (preset asan, beside the others) and soaks it: soak.sh SOURCE_DIR [N]
set -euo pipefail
src=$1
matches=${2:-500}
cd "$src"
cmake --preset asan >/dev/null
cmake --build --preset asan --target croptrain
exec python3 "$src/tests/reliability/soak.py" "$src/build/asan/croptrain" "$src" --matches "$matches"
