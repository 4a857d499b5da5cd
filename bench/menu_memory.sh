#!/usr/bin/env bash
# The memory of a free-running menu over time: bench/menu_memory.sh BINARY [SECONDS] [EVERY]
# Starts the menu in a 1280x720 window on a private Xvfb (no --frames: the loop runs free, as a player's
# does) and prints its resident set (VmRSS) and peak (VmHWM) every EVERY seconds, in kB, with the load
# average at the start and the end. Without --stats on purpose: the stats file lists every frame, so it
# grows by design.
set -euo pipefail
bin=$(realpath "$1")
seconds=${2:-600}
every=${3:-15}
home=$(mktemp -d)
trap 'kill "$xvfb" "$game" 2>/dev/null || true; rm -rf "$home"' EXIT
exec {fd}<> <(:)
Xvfb -displayfd "$fd" -screen 0 1280x720x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
read -r -u "$fd" display
XDG_STATE_HOME=$home XDG_DATA_HOME=$home XDG_CONFIG_HOME=$home SDL_AUDIODRIVER=dummy DISPLAY=:$display \
    "$bin" play --size 1280x720 --save "$home/save.db" >/dev/null 2>&1 &
game=$!
echo "start: $(uptime)"
echo "seconds rss_kb peak_kb"
for ((t = 0; t <= seconds; t += every)); do
    sleep "$([ $t = 0 ] && echo 3 || echo "$every")"
    echo "$t $(awk '/VmRSS/ {r=$2} /VmHWM/ {h=$2} END {print r, h}' "/proc/$game/status")"
done
echo "end: $(uptime)"
