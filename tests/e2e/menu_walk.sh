#!/usr/bin/env bash
# Every panel and dialog of the menu opened and closed by the keyboard alone, then by the gamepad alone (a
# software pad on SDL's real game-controller path): the settings and what leads out of them, the controls
# card, the garage and its not-enough-coins answer, the level select and a level's vehicle question, the
# quit question. Each is seen in front (the focus says so in the log) and closed by Escape or B. The presses
# are an input script, stamped by frame; each step waits for the log to say the menu answered.
# shellcheck source=session.bash
source "$(dirname "${BASH_SOURCE[0]}")/session.bash" "$@"

# Level 3 unlocked, asking for a vehicle not in hand; too few coins for vehicle 2.
"$bin" play --frames 3 --save "$save" >"$tmp/out" 2>&1 || die "a first start exited $?"
"$bin" store set Level_Completed int 2 --save "$save" >/dev/null || die "store set failed"

# The script being written, and what the menu must say, in order, as it is walked.
script= expected=()
# Presses, one at a time, a few frames apart (a tap is down and up over some passes); the first of a walk
# a little later, once home has settled.
gap=8
press() {
    local k
    for k in "$@"; do
        if [ "$input" = keys ]; then
            echo "+$gap key $k" >>"$script"
        else
            echo "+$gap pad tap $k" >>"$script"
        fi
        gap=8
    done
}
# Waits for the focus to be on $1.
focus_on() { echo "+0 wait menu focus: $1" >>"$script"; }
# Presses $2 $1 times, then waits for the focus to be on $3.
focus_to() {
    local i
    for ((i = 0; i < $1; i++)); do press "$2"; done
    focus_on "$3"
}
in_front() {
    echo "+0 wait menu focus: in front $1" >>"$script"
    expected+=("in front $1")
}
closed() {
    echo "+0 wait menu back: closed $1" >>"$script"
    expected+=("closed $1")
}
# What a closed panel leaves in front: said in the same frame as the closing, so not waited for apart.
back_to() { expected+=("in front $1"); }
# Opens the dialog that $2..: presses lead to, sees it in front, closes it with the back button.
open_close() {
    local dialog=$1
    shift
    press "$@"
    in_front "$dialog"
    press "$back"
    closed "$dialog"
}

# From PLAY, where home puts the focus, to a control of home: Tab round for the keys, the d-pad's way there
# for the pad (it has no Tab).
declare -A tabs=([SettingsButton]=2 [HelpButton]=3 [GarageButton]=5 [LevelsButton]=1)
declare -A pad_path=([SettingsButton]="dpup dpup dpleft" [HelpButton]="dpup dpup" [GarageButton]="dpleft"
    [LevelsButton]="dpright")
home_to() {
    if [ "$input" = keys ]; then
        focus_to "${tabs[$1]}" Tab "$1"
    else
        # shellcheck disable=SC2086
        press ${pad_path[$1]}
        focus_on "$1"
    fi
}

walk() {
    script=$tmp/$input.script expected=()
    # Home is in front by the time its banner shows.
    echo "0 wait Banner Show" >"$script"
    gap=30
    expected+=("in front Splash_Obj")
    # The settings, and from them the controls card, rate us and more games, each back to the settings.
    home_to SettingsButton
    open_close Setting_Obj "$ok"
    back_to Splash_Obj
    home_to SettingsButton
    press "$ok"
    in_front Setting_Obj
    focus_to 5 "$down" HelpButton
    open_close Help_Obj "$ok"
    back_to Setting_Obj
    focus_to 6 "$down" Share
    focus_to 1 "$left" RateUs
    open_close RateUS_Dialog "$ok"
    back_to Setting_Obj
    focus_to 6 "$down" Share
    focus_to 1 "$right" MoreGames
    open_close MoreGamesDialog "$ok"
    back_to Setting_Obj
    press "$back"
    closed Setting_Obj
    back_to Splash_Obj
    # The controls card from home.
    home_to HelpButton
    open_close Help_Obj "$ok"
    back_to Splash_Obj
    # The garage: vehicle 2 is beyond the balance, so BUY says so at once.
    home_to GarageButton
    press "$ok"
    in_front Selection_Obj
    press "$browse"
    focus_on BuyButton
    open_close NotEnoughCoins "$ok"
    back_to Selection_Obj
    press "$back"
    in_front Splash_Obj
    # The level select: level 3 asks for a vehicle not in hand.
    home_to LevelsButton
    press "$ok"
    in_front Selection_Obj
    press "$browse" "$browse"
    focus_on LVL_Select_BTN
    press "$ok"
    in_front forcefully_Buy_Obj
    press "$back"
    closed forcefully_Buy_Obj
    back_to Selection_Obj
    press "$back"
    # Home: back asks to quit, back again stays.
    in_front Splash_Obj
    open_close Quit_Obj "$back"
    back_to Splash_Obj
    echo "+30 quit" >>"$script"

    # Each walk starts on level 1, the first vehicle in hand.
    "$bin" store set Current_Level int 0 --save "$save" >/dev/null || die "store set failed"
    : >"$log"
    play_script "$script" --size 1280x720 || fail "$input: the session exited $?"
    grep -q "input script: done" "$log" ||
        fail "$input: the menu stopped answering at: $(grep 'input script' "$log" | tail -1)"
    if grep -qi "error" "$tmp/out"; then
        fail "$input: the game reported errors: $(grep -i error "$tmp/out")"
    fi
    # Every panel came to the front and went, in the walk's order.
    local seen want
    seen=$(grep -v "input script" "$log" | grep -oE "menu (focus: in front|back: closed) .*" |
        sed -E 's/menu (focus|back): //')
    want=$(printf '%s\n' "${expected[@]}")
    [ "$(grep -xFf <(echo "$want" | sort -u) <<<"$seen")" = "$want" ] ||
        fail "$input: the panels came and went as: $(echo "$seen" | tr '\n' ',')"
    mv "$log" "$tmp/$input.log"
}

input=keys down=Down left=Left right=Right ok=Return back=Escape browse=Right
walk
input=pad down=dpdown left=dpleft right=dpright ok=a back=b browse=rightshoulder
walk
grep -q "gamepad connected: Crop Train virtual gamepad" "$tmp/pad.log" ||
    fail "the game did not see the virtual gamepad"
[ $failures = 0 ] && echo "every menu panel and dialog opened and closed by the keys and by the pad"
exit $((failures > 0))
