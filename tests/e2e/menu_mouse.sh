#!/usr/bin/env bash
# The menus with the mouse, as a player goes through them in the real window under Xvfb: from a fresh save
# step the sound level in the settings and quit; with coins in the save buy the second vehicle and an
# upgrade in the garage; in the level select try a level the vehicle in hand is too weak for and get the
# requirement dialog, then play the first level through the loading screen. The clicks are input scripts,
# stamped by frame, at points of the 1920 x 1080 layout.
# shellcheck source=session.bash
source "$(dirname "${BASH_SOURCE[0]}")/session.bash" "$@"

width=1280 height=720
set_key() { "$bin" store set "$1" "$2" "$3" --save "$save" >/dev/null || die "store set $1 failed"; }
# Escape on the home screen asks first; QUIT (at 790, 625) commits the save and closes the window.
quit_lines() { echo "$1 key Escape"; click_line $(($1 + 30)) 790 625; }
session() { # what, script
    local done_before
    done_before=$(grep -c "input script: done" "$log" 2>/dev/null)
    play_script "$2" --size ${width}x${height} || die "$1: the game exited $?"
    [ "$(grep -c "input script: done" "$log")" -gt "${done_before:-0}" ] || die "$1: the game ended before its script did"
}

# A fresh save: 100% sound; one press of the stepping button wraps it to 0%.
{
    click_line 60 145 133   # the gear
    click_line 90 1340 454  # the sound's step
    click_line 120 1305 371 # close the settings
    quit_lines 150
} >"$tmp/sound"
session "the settings" "$tmp/sound"
grep -q "Splash: quit" "$log" || fail "the log does not say the menu quit"
[ "$(stored Sound)" = 0 ] || fail "the sound level after one step from 100% is $(stored Sound), not 0"

# Coins enough for vehicle 2 and its first roller speed upgrade.
set_key Total_Coins int 20000
{
    click_line 60 600 928   # GARAGE
    click_line 110 1770 540 # the next vehicle
    click_line 170 860 770  # BUY
    click_line 200 790 635  # YES
    click_line 240 1573 451 # the roller speed's upgrade
    echo "280 key Escape"
    quit_lines 310
} >"$tmp/garage"
session "the garage" "$tmp/garage"
grep -q "Splash: bought vehicle 2" "$log" || fail "BUY and its YES did not buy vehicle 2"
grep -q "ROLLER_SPEED :- " "$log" || fail "the roller speed upgrade was not bought"
[ "$(stored Car_2_Own)" = 1 ] || fail "vehicle 2 is not owned in the save"
[ "$(stored Player_Index)" = 1 ] || fail "the bought vehicle is not the selected one"
[ "$(stored UPG_ROLLER_2_SPEED_SLOT)" = 2 ] || fail "vehicle 2's roller speed level is $(stored UPG_ROLLER_2_SPEED_SLOT)"
price=$(grep -o "Splash: bought vehicle 2 for [0-9]*" "$log" | grep -o "[0-9]*$")
upgrade=$((520 + 1 * (50 + 21 + 116)))
[ "$(stored Total_Coins)" = $((20000 - price - upgrade)) ] ||
    fail "the balance is $(stored Total_Coins), not 20000 - $price - $upgrade"

# Levels 1 and 2 won; level 3 asks for vehicle 2, and the first one is back in hand.
set_key Level_Completed int 2
set_key Player_Index int 0
{
    click_line 60 1320 928  # LEVELS
    click_line 100 1770 540 # the next level, twice
    click_line 130 1770 540
    click_line 160 960 935  # PLAY
    click_line 200 1130 645 # close the requirement
    click_line 230 150 540  # the previous level, twice
    click_line 260 150 540
    click_line 290 960 935  # PLAY
    echo "600 quit"
} >"$tmp/levels"
session "the level select" "$tmp/levels"
grep -q "Splash: level 3 asks for vehicle 2: YOU HAVE TO SELECT NEW VEHICLE" "$log" ||
    fail "level 3 with the first vehicle did not ask for the second"
grep -q "Splash: level 1 with vehicle 1" "$log" || fail "PLAY on level 1 did not start it"
grep -q "loading: the match takes over at 99%" "$log" || fail "the loading screen did not hand over"

exit $((failures > 0))
