#!/usr/bin/env bash
# Instructions the renderer's frame executes, counted by valgrind's callgrind: a figure that does not move
# with the machine's load. The densest level with the autopilot, llvmpipe rasterising on the calling thread
# (LP_NUM_THREADS=0) and each frame finished inside the renderer (--stats), so a frame's count holds its
# vertex and pixel work. One dump per frame; the median of the last frames is printed.
#
#   bench/render_callgrind.sh BINARY [SIZE] [QUALITY] [FRAMES] [SCALE]
#
# SIZE 1280x720 by default; QUALITY auto, low, medium or high (default high); FRAMES the frame the count
# ends at (default 60; the last 8 are counted); SCALE the 3D pass's fixed share of the window (default 1).
# Extra flags for the game in PLAY_FLAGS. Needs valgrind, sqlite3 and xvfb-run.
set -euo pipefail
bin=$1
size=${2:-1280x720}
quality=${3:-high}
frames=${4:-60}
scale=${5:-1}
counted=8
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config" XDG_STATE_HOME="$work/state" SDL_AUDIODRIVER=dummy
case $quality in
    auto) choice=0 ;; low) choice=1 ;; medium) choice=2 ;; high) choice=3 ;;
    *) echo "quality: auto, low, medium or high" >&2; exit 2 ;;
esac
# The store tool writes only keys it knows; the quality choice goes straight into the save's table.
"$bin" store set Current_Level int 0 >/dev/null
sqlite3 "$XDG_DATA_HOME/croptrain/save.db" "INSERT OR REPLACE INTO prefs VALUES('Graphics_Quality', 1, $choice)"
level=$("$bin" assets check 2>/dev/null | python3 -c '
import re, sys
best, most = 0, -1
for line in sys.stdin:
    m = re.match(r"level (\d+):.* (\d+) crop pieces", line)
    if m and int(m.group(2)) > most:
        best, most = int(m.group(1)) - 1, int(m.group(2))
print(best)')
LP_NUM_THREADS=0 xvfb-run -a -s "-screen 0 1920x1080x24" valgrind --tool=callgrind --dump-instr=no \
    --collect-atstart=no --toggle-collect='RenderSystem::renderFrame*' --dump-after='RenderSystem::renderFrame*' \
    --callgrind-out-file="$work/cg.%p" \
    "$bin" --memory-mb 8192 play --scene PlayArea --level "$level" --vehicle 5 --driver autopilot --seed 1 \
    --frames "$frames" --size "$size" --render-scale "$scale" --stats "$work/stats.json" ${PLAY_FLAGS:-} \
    >"$work/log" 2>&1 || { tail -5 "$work/log"; exit 1; }
python3 - "$work" "$counted" <<'PY'
import glob, re, statistics, sys
work, counted = sys.argv[1], int(sys.argv[2])
totals = []
for path in sorted(glob.glob(work + "/cg.*"), key=lambda p: [int(x) for x in re.findall(r"\d+", p)]):
    for line in open(path):
        if line.startswith("totals:") or line.startswith("summary:"):
            totals.append(int(line.split()[1]))
            break
frames = [t for t in totals if t > 0][-counted:]
if not frames:
    sys.exit("no frames were counted")
print("%.1f M instructions per frame (median of %d, range %.1f-%.1f)" % (
    statistics.median(frames) / 1e6, len(frames), min(frames) / 1e6, max(frames) / 1e6))
PY
