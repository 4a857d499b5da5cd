#!/usr/bin/env bash
# Instructions the renderer's frame executes, counted by valgrind's callgrind: a figure that does not move
# with the machine's load. The densest level with the autopilot, llvmpipe rasterising on the calling thread
# (LP_NUM_THREADS=0) and each frame finished inside the renderer (--stats), so a frame's count holds its
# vertex and pixel work. Two runs, of FRAMES and FRAMES+WINDOW frames, counted inside
# RenderSystem::renderFrame only; their difference over WINDOW is a frame's count past the warm-up. WINDOW
# (default 64) is long because one-off work inside it (a shader variant llvmpipe compiles on first use, a
# texture's first upload, glyphs baked for a name) is shared out over its frames: over 16 frames two runs of
# one build differed by a quarter.
#
#   bench/render_callgrind.sh BINARY [SIZE] [QUALITY] [FRAMES] [SCALE]
#
# SIZE 1280x720 by default; QUALITY auto, low, medium or high (default high; a build without --quality
# plays its memory rule's High); FRAMES default 160 (past the match countdown, whose still frames draw no
# 3D); SCALE the 3D pass's fixed share of the window (default 1). Needs valgrind and xvfb-run; each run
# takes ten minutes or more.
set -euo pipefail
bin=$1
size=${2:-1280x720}
quality=${3:-high}
frames=${4:-160}
window=${WINDOW:-64}
scale=${5:-1}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export SDL_AUDIODRIVER=dummy LP_NUM_THREADS=0
pick=(play)
if "$bin" play --help 2>/dev/null | grep -q -- --quality; then
    pick=(play --quality "$quality")
fi
count() {  # frames -> instructions inside renderFrame
    local n=$1 home="$work/$1"
    mkdir -p "$home"
    XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" XDG_STATE_HOME="$home/state" \
        xvfb-run -a -s "-screen 0 1920x1080x24" valgrind --tool=callgrind --dump-instr=no --collect-atstart=no \
        --toggle-collect='RenderSystem::renderFrame*' --callgrind-out-file="$home/cg.out" \
        "$bin" --memory-mb 8192 "${pick[@]}" --scene PlayArea --level 9 --vehicle 5 --driver autopilot --seed 1 \
        --frames "$n" --size "$size" --render-scale "$scale" --stats "$home/stats.json" >"$home/log" 2>&1
    grep -h "^totals:" "$home/cg.out" | cut -d' ' -f2
}
count "$frames" >"$work/a" &
count $((frames + window)) >"$work/b" &
wait
python3 -c "import sys; print('%.0f M instructions per frame' % ((int(sys.argv[2]) - int(sys.argv[1])) / int(sys.argv[3]) / 1e6))" \
    "$(cat "$work/a")" "$(cat "$work/b")" "$window"
