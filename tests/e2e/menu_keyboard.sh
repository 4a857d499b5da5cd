#!/usr/bin/env bash
# The menus with the keyboard alone, in the real window under Xvfb: Tab and the arrows move the focus,
# Enter presses, Escape goes back. Steps the sound level, buys the second vehicle and an upgrade, and quits,
# without touching the mouse. The keys are an input script, stamped by frame.
# shellcheck source=session.bash
source "$(dirname "${BASH_SOURCE[0]}")/session.bash" "$@"

# A first start writes the first-run values (and would erase a balance set before it).
"$bin" play --frames 3 --save "$save" >"$tmp/out" 2>&1 || die "a first start exited $?"
"$bin" store set Total_Coins int 20000 --save "$save" >/dev/null || die "store set failed"
cat >"$tmp/keys" <<EOF2
# The menu is up once its banner shows; every line after counts from the one before it.
0 wait Banner Show
# The focus starts on PLAY; Tab runs on past LEVELS to the settings button at the top left; Enter opens
# the settings and Enter steps the sound.
+20 key Tab
+20 key Tab
+20 key Return
+20 key Return
+20 screenshot $tmp/settings.png
+10 key Escape
# Left of PLAY is GARAGE; Right browses to vehicle 2 and BUY takes the focus; Enter asks, Enter buys.
+20 key Left
+20 key Return
+70 key Right
+40 key Return
+30 key Return
# The focus is back at the top; Tab reaches the first upgrade.
+70 key Tab
+20 key Return
# Back out of the garage, then Escape asks to quit and Enter says yes.
+30 key Escape
+20 key Escape
+30 key Return
EOF2
play_script "$tmp/keys" --size 1280x720 || die "the keyboard session exited $?"
grep -q "input script: done" "$log" || die "the session ended before its last key"
check_picture "the settings under the keyboard" "$tmp/settings.png" 1280x720
grep -q "Splash: bought vehicle 2" "$log" || fail "the keys did not buy vehicle 2"
grep -q "ROLLER_SPEED :- " "$log" || fail "the keys did not buy the upgrade"
grep -q "Splash: quit" "$log" || fail "Escape, Escape, Enter did not quit"

[ "$(stored Sound)" = 0 ] || fail "the sound level is $(stored Sound), not 0"
[ "$(stored Car_2_Own)" = 1 ] || fail "vehicle 2 is not owned"
[ "$(stored UPG_ROLLER_2_SPEED_SLOT)" = 2 ] || fail "vehicle 2's roller speed level is $(stored UPG_ROLLER_2_SPEED_SLOT)"
exit $((failures > 0))
