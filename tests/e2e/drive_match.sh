#!/usr/bin/env bash
# A player's session in the real window under Xvfb: start a match, drive with the keys and with the mouse
# on the floating stick, take a screenshot with F12, switch away and back, close the window; then the save
# file and the remembered window size must be there. A second, scripted run writes its own screenshot.
set -uo pipefail
bin=$1
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

if [ -z "${CROPTRAIN_E2E_DISPLAY:-}" ]; then
    if ! command -v xvfb-run >/dev/null 2>&1; then
        echo "SKIP: xvfb-run is not installed (apt-get install xvfb xauth)"
        exit 77
    fi
    exec xvfb-run -a -s "-screen 0 1280x720x24" env CROPTRAIN_E2E_DISPLAY=1 bash "${BASH_SOURCE[0]}" "$@"
fi

tmp=$(mktemp -d)
game=
cleanup() {
    [ -n "$game" ] && kill "$game" 2>/dev/null
    rm -rf "$tmp"
}
trap cleanup EXIT
export XDG_STATE_HOME=$tmp/state XDG_DATA_HOME=$tmp/data XDG_CONFIG_HOME=$tmp/config
export SDL_AUDIODRIVER=dummy
# Under the sanitizers: the GL driver and D-Bus keep allocations until exit that are not ours to free.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
save=$tmp/save.db
log=$XDG_STATE_HOME/croptrain/croptrain.log
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
die() {
    echo "FAIL: $*"
    echo "--- game output:"
    cat "$tmp/out" 2>/dev/null
    exit 1
}
# Waits up to $1 seconds for the command after it to succeed.
within() {
    local limit=$(($1 * 10))
    shift
    for ((i = 0; i < limit; i++)); do
        "$@" && return 0
        sleep 0.1
    done
    return 1
}
# "WIDTHxHEIGHT COLOURS" of a PNG; a real frame of the field has many colours.
check_picture() {
    local what=$1 png=$2 size=$3 info
    info=$(python3 "$here/png_check.py" "$png") || { fail "$what: $info"; return; }
    [ "${info% *}" = "$size" ] || fail "$what is ${info% *}, not $size"
    [ "${info#* }" -ge 16 ] || fail "$what is blank or nearly: ${info#* } colours"
}
command -v xdotool >/dev/null || die "xdotool is not installed"

# Into a match, in a 960 x 540 window.
"$bin" play --scene PlayArea --level 0 --size 960x540 --save "$save" >"$tmp/out" 2>&1 &
game=$!
wid=$(timeout 30 xdotool search --sync --name '^Crop Train$' 2>/dev/null | head -1)
[ -n "$wid" ] || die "no game window appeared"
within 30 grep -q "^.*sound: " "$log" || die "the game did not get past opening its window"
sleep 1
xdotool windowfocus --sync "$wid" || die "the window cannot take the focus"

shots=$XDG_DATA_HOME/croptrain/screenshots
# F12 writes a picture into the data folder; waits for the n-th one.
screenshot() {
    xdotool key F12
    within 15 bash -c "[ \$(ls '$shots'/*.png 2>/dev/null | wc -l) -ge $1 ]" || die "F12 wrote no screenshot into $shots"
    sleep 0.5
}
screenshot 1

# Drive: forward for three seconds, a turn to the right on the way.
xdotool keydown w
sleep 2
xdotool keydown d
sleep 1
xdotool keyup d
xdotool keyup w
# Then with the mouse: press on the lower part of the screen (the stick area) and drag to the left.
xdotool mousemove --window "$wid" 480 430 mousedown 1
for x in 460 440 420 400; do
    xdotool mousemove --window "$wid" "$x" 430
    sleep 0.3
done
sleep 1
xdotool mouseup 1

screenshot 2
before=$(ls -tr "$shots"/*.png | head -1)
after=$(ls -tr "$shots"/*.png | tail -1)
check_picture "the F12 screenshot" "$after" 960x540
# The camera follows the player's vehicle: after driving, most of the picture has moved.
moved=$(python3 "$here/png_check.py" "$before" "$after")
python3 -c "import sys; sys.exit(0 if float('$moved') > 0.2 else 1)" 2>/dev/null ||
    fail "driving hardly changed the picture (share of pixels changed: $moved)"

# Switching to another window pauses the game; coming back resumes it.
python3 "$here/x11.py" unfocus
within 10 grep -q "game paused" "$log" || fail "losing the focus did not pause the game"
xdotool windowfocus --sync "$wid"
within 10 grep -q "game resumed" "$log" || fail "getting the focus back did not resume the game"

# Close the window as its close button would; the game ends cleanly.
python3 "$here/x11.py" close "$wid"
within 30 bash -c "! kill -0 $game 2>/dev/null" || die "the game did not quit when its window was closed"
wait "$game"
status=$?
game=
[ $status = 0 ] || fail "the game exited $status after its window was closed"
grep -qi "error" "$tmp/out" && fail "the game reported errors: $(grep -i error "$tmp/out")"

# What the session left behind: the store, and the window size for next time.
[ "$("$bin" store get Default_Values --save "$save" 2>/dev/null)" = "100" ] || fail "Default_Values is not 100"
[ "$("$bin" store get Current_Level --save "$save" 2>/dev/null)" = "0" ] || fail "Current_Level is not 0"
[ "$("$bin" store get Total_Coins --save "$save" 2>/dev/null)" -ge 500 ] || fail "Total_Coins fell below 500"
prefs=$XDG_CONFIG_HOME/croptrain/window.ini
grep -qx "width=960" "$prefs" && grep -qx "height=540" "$prefs" && grep -qx "fullscreen=0" "$prefs" ||
    fail "the window size was not remembered: $(cat "$prefs" 2>&1)"

# A scripted run: a fixed number of frames, the last one as a PNG, status 0.
"$bin" play --scene PlayArea --level 0 --size 640x360 --frames 90 --screenshot "$tmp/shot.png" \
    --save "$save" >"$tmp/out" 2>&1 || fail "the scripted run exited $?: $(cat "$tmp/out")"
check_picture "the scripted screenshot" "$tmp/shot.png" 640x360
grep -qx "width=960" "$prefs" || fail "a scripted run changed the remembered window size"

[ $failures = 0 ] && echo "the session in the real window passed"
exit $failures
