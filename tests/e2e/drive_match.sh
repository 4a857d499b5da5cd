#!/usr/bin/env bash
# A player's session in the real window under Xvfb: start a match, drive with the keys and with the mouse
# on the floating stick, take a screenshot with F12, switch away and back, close the window; then the save
# file and the remembered window size must be there. A second, scripted run writes its own screenshot.
# shellcheck source=session.bash
source "$(dirname "${BASH_SOURCE[0]}")/session.bash" "$@"

# Into a match, in a 960 x 540 window.
start_game --scene PlayArea --level 0 --size 960x540
before=$(screenshot) || die "F12 wrote no screenshot into $shots"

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

after=$(screenshot) || die "F12 wrote no screenshot into $shots"
check_picture "the F12 screenshot" "$after" 960x540
# The camera follows the player's vehicle: after driving, most of the picture has moved.
differs "$before" "$after" 0.2 ||
    fail "driving hardly changed the picture (share of pixels changed: $(python3 "$here/png_check.py" "$before" "$after"))"

# Switching to another window pauses the game; coming back resumes it.
python3 "$here/x11.py" unfocus
within 10 grep -q "game paused" "$log" || fail "losing the focus did not pause the game"
xdotool windowfocus --sync "$wid"
within 10 grep -q "game resumed" "$log" || fail "getting the focus back did not resume the game"

# Close the window as its close button would; the game ends cleanly.
closes_cleanly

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
