#!/usr/bin/env bash
# The menus with a gamepad, in the real window under Xvfb: a software pad attached through SDL's virtual
# joystick, so its presses take the real game-controller path. The d-pad moves the focus, A presses, the
# shoulders browse, B goes back: buy the second vehicle and quit. The presses are an input script, stamped
# by frame.
# shellcheck source=session.bash
source "$(dirname "${BASH_SOURCE[0]}")/session.bash" "$@"

# A first start writes the first-run values (and would erase a balance set before it).
"$bin" play --frames 3 --save "$save" >"$tmp/out" 2>&1 || die "a first start exited $?"
"$bin" store set Total_Coins int 20000 --save "$save" >/dev/null || die "store set failed"
cat >"$tmp/pad" <<'EOF2'
# The menu is up once its banner shows; every line after counts from the one before it.
0 wait Banner Show
# Left of PLAY is GARAGE; the right shoulder browses to vehicle 2, whose BUY takes the focus; A asks and
# A buys.
+20 pad tap dpleft
+30 pad tap a
+70 pad tap rightshoulder
+60 pad tap a
+30 pad tap a
# B leaves the garage, B asks to quit, A says yes.
+50 pad tap b
+30 pad tap b
+30 pad tap a
EOF2
play_script "$tmp/pad" --size 1280x720 || die "the gamepad session exited $?"
grep -q "gamepad connected: Crop Train virtual gamepad" "$log" || fail "the game did not see the virtual gamepad"
grep -q "virtual gamepad: tap rightshoulder" "$log" || fail "the pad's presses are not in the log"
grep -q "Splash: bought vehicle 2" "$log" || fail "the pad did not buy vehicle 2"
grep -q "Splash: quit" "$log" || fail "B, B, A did not quit"
[ "$(stored Car_2_Own)" = 1 ] || fail "vehicle 2 is not owned"
exit $((failures > 0))
