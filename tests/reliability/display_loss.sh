#!/usr/bin/env bash
# Builds the sanitizer build of the game (preset asan, beside the others) and takes the display away from
# under it: display_loss.sh SOURCE_DIR [RUNS]
set -euo pipefail
src=$1
runs=${2:-20}
cd "$src"
cmake --preset asan >/dev/null
cmake --build --preset asan --target croptrain
exec python3 "$src/tests/reliability/display_loss.py" "$src/build/asan/croptrain" --runs "$runs"
