#!/usr/bin/env bash
# Every panel and dialog of the menu opened and closed by the keyboard alone, then by the gamepad alone (a
# software pad on SDL's real game-controller path): the settings and what leads out of them, the controls
# card, the garage and its not-enough-coins answer, the level select and a level's vehicle question, the
# quit question. Each is seen in front (the focus says so in the log) and closed by Escape or B.
# shellcheck source=session.bash
source "$(dirname "${BASH_SOURCE[0]}")/session.bash" "$@"

pad=$tmp/pad
: >"$pad"
# Level 3 unlocked, asking for a vehicle not in hand; too few coins for vehicle 2.
"$bin" play --frames 3 --save "$save" >"$tmp/out" 2>&1 || die "a first start exited $?"
"$bin" store set Level_Completed int 2 --save "$save" >/dev/null || die "store set failed"

focus_lines() { grep -c "menu focus: " "$log"; }
last_focus() { grep "menu focus: " "$log" | grep -v "in front" | tail -1 | sed 's/.*menu focus: //'; }
# Presses: keyboard keys or pad buttons, one at a time, each answered before the next.
press() {
    local k
    for k in "$@"; do
        if [ "$input" = keys ]; then
            xdotool key --window "$wid" "$k"
        else
            echo "tap $k" >>"$pad"
        fi
        sleep 0.4
    done
}
# Presses $2 (again and again, up to 14 times) until the focus is on $1.
focus_to() {
    local i
    for ((i = 0; i < 14; i++)); do
        [ "$(last_focus)" = "$1" ] && return 0
        press "$2"
    done
    [ "$(last_focus)" = "$1" ] || fail "$input: the focus never reached $1 (it is on $(last_focus))"
}
in_front() { within 10 bash -c "grep 'menu focus: in front' '$log' | tail -1 | grep -q ' $1\$'" || fail "$input: $1 did not come to the front"; }
closed() { within 10 grep -q "menu back: closed $1" "$log" || fail "$input: $1 did not close"; }
count_closed() { grep -c "menu back: closed $1" "$log"; }
# Opens the dialog that $1..: presses lead to, sees it in front, closes it with the back button, sees it go.
open_close() {
    local dialog=$1 had
    shift
    press "$@"
    in_front "$dialog"
    had=$(count_closed "$dialog")
    press "$back"
    within 10 bash -c "[ \$(grep -c 'menu back: closed $dialog' '$log') -gt $had ]" ||
        fail "$input: $back did not close $dialog"
}

# From PLAY, where home puts the focus, to a control of home: Tab round for the keys, the d-pad's way there
# for the pad (it has no Tab).
declare -A pad_path=([SettingsButton]="dpup dpup dpleft" [HelpButton]="dpup dpup" [GarageButton]="dpleft"
    [LevelsButton]="dpright")
home_to() {
    if [ "$input" = keys ]; then
        focus_to "$1" Tab
    else
        # shellcheck disable=SC2086
        press ${pad_path[$1]}
        [ "$(last_focus)" = "$1" ] || fail "pad: ${pad_path[$1]} led to $(last_focus), not $1"
    fi
}

walk() {
    within 30 grep -q "menu focus: in front Splash_Obj" "$log" || die "$input: the menu never came up"
    sleep 1
    # The settings, and from them the controls card, rate us and more games, each back to the settings.
    home_to SettingsButton
    open_close Setting_Obj "$ok"
    home_to SettingsButton
    press "$ok"
    in_front Setting_Obj
    focus_to HelpButton "$down"
    open_close Help_Obj "$ok"
    in_front Setting_Obj
    focus_to Share "$down"
    focus_to RateUs "$left"
    open_close RateUS_Dialog "$ok"
    in_front Setting_Obj
    focus_to Share "$down"
    focus_to MoreGames "$right"
    open_close MoreGamesDialog "$ok"
    press "$back"
    closed Setting_Obj
    # The controls card from home.
    home_to HelpButton
    open_close Help_Obj "$ok"
    # The garage: vehicle 2 is beyond the balance, so BUY says so at once.
    home_to GarageButton
    press "$ok"
    in_front Selection_Obj
    press "$browse"
    focus_to BuyButton "$down"
    open_close NotEnoughCoins "$ok"
    press "$back"
    in_front Splash_Obj
    # The level select: level 3 asks for a vehicle not in hand.
    home_to LevelsButton
    press "$ok"
    in_front Selection_Obj
    press "$browse" "$browse"
    focus_to LVL_Select_BTN "$down"
    press "$ok"
    in_front forcefully_Buy_Obj
    press "$back"
    closed forcefully_Buy_Obj
    press "$back"
    # Home: back asks to quit, back again stays.
    in_front Splash_Obj
    open_close Quit_Obj "$back"
}

# Each walk starts on level 1, the first vehicle in hand.
"$bin" store set Current_Level int 0 --save "$save" >/dev/null || die "store set failed"
input=keys down=Down left=Left right=Right ok=Return back=Escape browse=Right
start_game --size 1280x720
walk
closes_cleanly

input=pad down=dpdown left=dpleft right=dpright ok=a back=b browse=rightshoulder
mv "$log" "$tmp/keys.log"
"$bin" store set Current_Level int 0 --save "$save" >/dev/null || die "store set failed"
start_game --size 1280x720 --virtual-gamepad "$pad"
within 10 grep -q "gamepad connected: Crop Train virtual gamepad" "$log" || die "the game did not see the virtual gamepad"
walk
closes_cleanly
[ $failures = 0 ] && echo "every menu panel and dialog opened and closed by the keys and by the pad"
exit $((failures > 0))
