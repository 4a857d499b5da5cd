#!/usr/bin/env bash
# The menus with a gamepad, in the real window under Xvfb: a software pad attached through SDL's virtual
# joystick (--virtual-gamepad), so its presses take the real game-controller path. The d-pad moves the
# focus, A presses, the shoulders browse, B goes back: buy the second vehicle and quit.
# shellcheck source=session.bash
source "$(dirname "${BASH_SOURCE[0]}")/session.bash" "$@"

pad=$tmp/pad
: >"$pad"
taps() {
    local b
    for b in "$@"; do
        echo "tap $b" >>"$pad"
        sleep 0.5
    done
}

# A first start writes the first-run values (and would erase a balance set before it).
"$bin" play --frames 3 --save "$save" >"$tmp/out" 2>&1 || die "a first start exited $?"
"$bin" store set Total_Coins int 20000 --save "$save" >/dev/null || die "store set failed"
start_game --size 1280x720 --virtual-gamepad "$pad"
# The first start's menu showed its banner too: this run's is the second.
within 30 bash -c "[ \$(grep -c 'Banner Show' '$log') -ge 2 ]" || die "the menu never came up"
within 10 grep -q "gamepad connected: Crop Train virtual gamepad" "$log" || die "the game did not see the virtual gamepad"
sleep 1
taps dpleft a
taps rightshoulder
sleep 0.5
# The question opens on CANCEL: left to BUY.
taps a dpleft a
within 10 grep -q "Splash: bought vehicle 2" "$log" || fail "the pad did not buy vehicle 2"
taps b b dpleft a
within 20 bash -c "! kill -0 $game 2>/dev/null" || die "B, B, left, A did not quit"
game=
grep -q "virtual gamepad: tap rightshoulder" "$log" || fail "the pad's presses are not in the log"
[ "$(stored Car_2_Own)" = 1 ] || fail "vehicle 2 is not owned"
exit $((failures > 0))
