#!/usr/bin/env bash
# The MIDI files in music/ are what compose.py writes: nobody edited one by hand, and nobody changed the
# script without writing its files again. Run with Debian's python3, which has python3-mido.
set -uo pipefail
src=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
if ! /usr/bin/python3 "$src/music/compose.py" "$tmp" 2>"$tmp/err"; then
    echo "FAIL: compose.py failed: $(cat "$tmp/err")"
    exit 1
fi
failures=0
for file in "$tmp"/*.mid "$tmp"/tracks.json; do
    name=$(basename "$file")
    cmp -s "$file" "$src/music/$name" ||
        { echo "FAIL: music/$name is not what compose.py writes (run /usr/bin/python3 music/compose.py)"; failures=$((failures + 1)); }
done
for file in "$src"/music/*.mid; do
    [ -f "$tmp/$(basename "$file")" ] || { echo "FAIL: compose.py no longer writes $(basename "$file")"; failures=$((failures + 1)); }
done
[ $failures = 0 ] && echo "the scores are current"
exit $failures
