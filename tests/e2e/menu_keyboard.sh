#!/usr/bin/env bash
# The menus with the keyboard alone, in the real window under Xvfb: Tab and the arrows move the focus,
# Enter presses, Escape goes back. Steps the sound level, buys the second vehicle and an upgrade, and quits,
# without touching the mouse.
# shellcheck source=session.bash
source "$(dirname "${BASH_SOURCE[0]}")/session.bash" "$@"

keys() {
    local k
    for k in "$@"; do
        xdotool key --window "$wid" "$k"
        sleep 0.35
    done
}

# A first start writes the first-run values (and would erase a balance set before it).
"$bin" play --frames 3 --save "$save" >"$tmp/out" 2>&1 || die "a first start exited $?"
"$bin" store set Total_Coins int 20000 --save "$save" >/dev/null || die "store set failed"
start_game --size 1280x720
# The first start's menu showed its banner too: this run's is the second.
within 30 bash -c "[ \$(grep -c 'Banner Show' '$log') -ge 2 ]" || die "the menu never came up"
sleep 1
# The focus starts on PLAY; Tab runs on past LEVELS to the settings button at the top left.
keys Tab Tab Return
keys Return
ring=$(screenshot) || die "F12 wrote no screenshot"
check_picture "the settings under the keyboard" "$ring" 1280x720
keys Escape
# Left of PLAY is GARAGE; right browses to vehicle 2, whose BUY takes the focus; Enter asks, the question
# opens on CANCEL, so Left then Enter buys.
keys Left Return
sleep 0.5
keys Right
sleep 0.5
keys Return Left Return
within 10 grep -q "Splash: bought vehicle 2" "$log" || fail "the keys did not buy vehicle 2"
# The focus is back at the top; Tab reaches the first upgrade.
keys Tab Return
within 10 grep -q "ROLLER_SPEED :- " "$log" || fail "the keys did not buy the upgrade"
# Home asks to quit with STAY in focus: Left to QUIT.
keys Escape Escape Left Return
within 20 bash -c "! kill -0 $game 2>/dev/null" || die "Escape, Escape, Left, Enter did not quit"
game=

[ "$(stored Sound)" = 0 ] || fail "the sound level is $(stored Sound), not 0"
[ "$(stored Car_2_Own)" = 1 ] || fail "vehicle 2 is not owned"
[ "$(stored UPG_ROLLER_2_SPEED_SLOT)" = 2 ] || fail "vehicle 2's roller speed level is $(stored UPG_ROLLER_2_SPEED_SLOT)"
exit $((failures > 0))
