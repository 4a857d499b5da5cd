#!/usr/bin/env bash
# CPU a still screen costs, two builds side by side: the menu left alone and a paused match (the densest
# level, paused by a Start press on the game's software gamepad), each for SECONDS of wall time after a
# few seconds to settle, with the offscreen driver and under Xvfb. Prints CPU seconds per wall second
# (1.0 = one core busy) from /proc, with the load average.
#
#   bench/render_idle_compare.sh BEFORE_BINARY AFTER_BINARY [SECONDS] [SIZE]
#
# SIZE defaults to 1280x720 under Xvfb; the offscreen driver makes windows of at most 1024×768, so it runs
# at 1024x576 there. Needs xvfb-run and python3.
set -euo pipefail
before=$1
after=$2
seconds=${3:-60}
size=${4:-1280x720}

measure() {  # binary driver what size
    local bin=$1 driver=$2 what=$3 sz=$4
    local home
    home=$(mktemp -d)
    local args=(play --size "$sz")
    local pad=""
    if [ "$what" = paused ]; then
        pad="$home/pad"
        args+=(--scene PlayArea --level 9 --vehicle 5 --virtual-gamepad "$pad")
    fi
    # Runs the game, presses Start once the match has begun (its banner hidden), waits, then reads the
    # process's CPU ticks.
    local inner='"$@" >/dev/null 2>&1 & pid=$!
        if [ -n "$PAD" ]; then
            for i in $(seq 240); do grep -qs "Banner Hide" "$LOG" && break; sleep 0.5; done
            sleep 2; echo "tap start" >> "$PAD"
        fi
        sleep 4
        a=$(awk "{print \$14+\$15}" /proc/$pid/stat); t0=$(date +%s.%N)
        sleep "$SECONDS_ALONE"
        b=$(awk "{print \$14+\$15}" /proc/$pid/stat); t1=$(date +%s.%N)
        kill -TERM $pid; wait $pid || true
        python3 -c "import sys; print(\"%.3f\" % ((float(sys.argv[2]) - float(sys.argv[1])) / $(getconf CLK_TCK) / (float(sys.argv[4]) - float(sys.argv[3]))))" $a $b $t0 $t1'
    local env=(XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" XDG_STATE_HOME="$home/state"
               SDL_AUDIODRIVER=dummy PAD="$pad" SECONDS_ALONE="$seconds" LOG="$home/state/croptrain/croptrain.log")
    local result
    if [ "$driver" = xvfb ]; then
        result=$(env "${env[@]}" xvfb-run -a -s "-screen 0 1920x1080x24" bash -c "$inner" _ "$bin" "${args[@]}")
    else
        # An offscreen window never has the focus, and SDL drops pad events without it unless told.
        result=$(env "${env[@]}" SDL_VIDEODRIVER=offscreen SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS=1 \
            bash -c "$inner" _ "$bin" "${args[@]}")
    fi
    if [ "$what" = paused ] && ! grep -q "match paused" "$home/state/croptrain/croptrain.log"; then
        result="$result (not paused!)"
    fi
    rm -rf "$home"
    echo "$result"
}

echo "| screen | driver | size | before, CPU s per s | after, CPU s per s | load |"
echo "|---|---|---|---|---|---|"
for what in ${SCREENS:-menu paused}; do
    for driver in ${DRIVERS:-offscreen xvfb}; do
        sz=$size
        [ "$driver" = offscreen ] && sz=1024x576
        b=$(measure "$before" "$driver" "$what" "$sz")
        a=$(measure "$after" "$driver" "$what" "$sz")
        echo "| $what | $driver | $sz | $b | $a | $(cut -d' ' -f1 /proc/loadavg) |"
    done
done
