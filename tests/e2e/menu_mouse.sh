#!/usr/bin/env bash
# The menus with the mouse, as a player goes through them in the real window under Xvfb: from a fresh save
# step the sound level in the settings and quit; with coins in the save buy the second vehicle and an
# upgrade in the garage; in the level select try a level the vehicle in hand is too weak for and get the
# requirement dialog, then play the first level through the loading screen.
# shellcheck source=session.bash
source "$(dirname "${BASH_SOURCE[0]}")/session.bash" "$@"

# Centres in the 1920 x 1080 layout, scaled to the window by `at`.
width=1280 height=720
gear_at=$(at 145 133) garage_at=$(at 600 928) levels_at=$(at 1320 928)
sound_step_at=$(at 1326 260) settings_close_at=$(at 1339 153)
quit_yes_at=$(at 790 625)
next_at=$(at 1770 540) prev_at=$(at 150 540)
buy_at=$(at 980 770) buy_yes_at=$(at 790 635) roller_speed_buy_at=$(at 1573 451)
level_play_at=$(at 960 935) needs_close_at=$(at 1130 645)
click_pause=0.4
set_key() { "$bin" store set "$1" "$2" "$3" --save "$save" >/dev/null || die "store set $1 failed"; }
menu_ready() { within 30 grep -q "Banner Show" "$log" || die "the menu never came up"; sleep 1; }
# Escape on the home screen asks first; QUIT commits the save and closes the window.
quit_game() {
    xdotool key Escape
    sleep 0.5
    click "$quit_yes_at"
    within 20 bash -c "! kill -0 $game 2>/dev/null" || die "QUIT did not close the game"
    game=
}

# A fresh save: 100% sound; one press of the stepping button wraps it to 0%.
start_game --size ${width}x${height}
menu_ready
click "$gear_at"
click "$sound_step_at"
click "$settings_close_at"
quit_game
grep -q "Splash: quit" "$log" || fail "the log does not say the menu quit"
[ "$(stored Sound)" = 0 ] || fail "the sound level after one step from 100% is $(stored Sound), not 0"

# Coins enough for vehicle 2 and its first roller speed upgrade.
set_key Total_Coins int 20000
start_game --size ${width}x${height}
menu_ready
click "$garage_at"
click "$next_at"
sleep 1
click "$buy_at"
click "$buy_yes_at"
within 10 grep -q "Splash: bought vehicle 2" "$log" || fail "BUY and its YES did not buy vehicle 2"
click "$roller_speed_buy_at"
within 10 grep -q "ROLLER_SPEED :- " "$log" || fail "the roller speed upgrade was not bought"
xdotool key Escape
sleep 0.5
quit_game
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
start_game --size ${width}x${height}
menu_ready
click "$levels_at"
click "$next_at"
click "$next_at"
click "$level_play_at"
within 10 grep -q "Splash: level 3 asks for vehicle 2: YOU HAVE TO SELECT NEW VEHICLE" "$log" ||
    fail "level 3 with the first vehicle did not ask for the second"
click "$needs_close_at"
click "$prev_at"
click "$prev_at"
click "$level_play_at"
within 10 grep -q "Splash: level 1 with vehicle 1" "$log" || fail "PLAY on level 1 did not start it"
within 20 grep -q "loading: the match takes over at 99%" "$log" || fail "the loading screen did not hand over"

exit $((failures > 0))
