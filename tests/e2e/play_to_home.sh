#!/usr/bin/env bash
# A whole match as a player plays it, in the real window under Xvfb: PLAY in the menu, drive with the keys,
# let the clock run out, sell the harvest if the sell screen comes, COLLECT on the result screen, and be back
# in the menu with the match's coins in the save. Takes as long as the first level's clock, about 80 s. The
# player's input is an input script, stamped by frame and waiting on the log.
# shellcheck source=session.bash
source "$(dirname "${BASH_SOURCE[0]}")/session.bash" "$@"

# Where things are, in the 1920 x 1080 layout every canvas is made for, from its top left. A 16:9 window
# shows that layout whole, scaled by its width over 1920; the buttons are clicked where that puts them.
width=640 height=360
size=${width}x${height}
# PLAY: 360 x 150, 100 above the bottom edge's middle (780..1140, 830..980); probed in its right end.
play_probe=$(at 1100 870)
# SELL: 300 x 100, 30 in from the sell strip's lower right corner (1560..1860, 926..1026).
# COLLECT: 420 x 130, right of middle at the result card's foot (980..1400, 770..900); probed right of its
# caption.
home_probe=$(at 1360 800)
# High in the menu's sky, away from everything on it (the loading screen's green there), and the GARAGE
# button beside PLAY, above its caption.
sky_probe=$(at 700 30) garage_probe=$(at 600 880)

# What each screen shows. The menu is told by its two buttons over something other than the loading screen
# (its sky has drifting clouds, so no one colour).
menu_up() {
    colour_at "$play_probe" e0a526 "$1" && colour_at "$garage_probe" 3e8e41 "$1" && ! loading_up "$1"
}
# The loading screen is one green from edge to edge; a field can show that green in places, so three.
loading_up() {
    colour_at "$sky_probe" 6fa84a "$1" && colour_at "$(at 60 600)" 6fa84a "$1" && colour_at "$(at 1860 1020)" 6fa84a "$1"
}
result_up() { colour_at "$home_probe" 3e8e41 "$1"; }
# The match is up once the menu and then the loading screen have gone from the whole window.
match_up() { ! menu_up "$1" && ! loading_up "$1" && differs "$menu" "$1" 0.5; }
# Back in the same menu: only the sky's clouds and the balance above, the level's counts and the farm's
# bystanders and car behind them have changed.
same_menu() {
    # shellcheck disable=SC2046
    menu_up "$1" && ! differs "$menu" "$1" 0.05 --except $(at 0 0) $(at 1919 330) --except $(at 0 330) $(at 1919 700)
}

# The save is the running game's alone, so it is read before and after. A first start writes the first-run
# balance.
"$bin" play --frames 3 --save "$save" >"$tmp/out" 2>&1 || die "a first start exited $?"
coins_before=$(stored Total_Coins)
[ -n "$coins_before" ] || die "the first start left no balance in the save"

# The ads have their own session; here they would only stand between the player and the menu.
# A fixed 3D resolution: the menu is compared with itself before and after the match, and an adaptive one
# would follow the machine's load instead.
{
    echo "0 wait Banner Show..."
    echo "+30 screenshot $tmp/menu.png"
    click_line +1 960 905 # PLAY
    echo "+0 wait loading: the match takes over"
    echo "+60 screenshot $tmp/match.png"
    # Drive into the field, which lies down and to the left of the start on the screen; a swerve each way.
    echo "+1 keydown s"
    echo "+0 keydown a"
    echo "+180 keyup a"
    echo "+120 keydown d"
    echo "+60 keyup d"
    echo "+0 keydown a"
    echo "+120 keyup a"
    echo "+120 screenshot $tmp/driving.png"
    echo "+1 keyup s"
    # The rest of the clock runs out (or a crash ends it sooner). Over 49 pickups the harvest is sold
    # first; on the result screen SELL's spot is empty.
    echo "+0 wait match end: "
    echo "+0 wait screen shown"
    click_line +30 1710 906 # SELL
    echo "+240 screenshot $tmp/result.png"
    click_line +1 1190 835 # COLLECT
    echo "+0 wait Banner Show..."
    echo "+60 screenshot $tmp/home.png"
    echo "+1 quit"
} >"$tmp/script"
play_script "$tmp/script" --size "$size" --no-ad-fill --render-scale 1 || die "the session exited $?"
grep -q "input script: done" "$log" ||
    die "the session ended before its script did, at: $(grep 'input script' "$log" | tail -1)"
menu=$tmp/menu.png match=$tmp/match.png
menu_up "$menu" || fail "the menu with its PLAY button never showed"
match_up "$match" || fail "pressing PLAY did not start a match"
check_picture "the screenshot during the match" "$tmp/driving.png" "$size"
differs "$menu" "$tmp/driving.png" 0.5 || fail "the screenshot during the match looks like the menu"
# The camera follows the vehicle: after driving, most of the view has moved.
differs "$match" "$tmp/driving.png" 0.3 ||
    fail "driving hardly moved the view (share of pixels changed: $(python3 "$here/png_check.py" "$match" "$tmp/driving.png"))"
end=$(grep -v "input script: " "$log" | grep "match end: " | tail -1)
reward=$(sed -n 's|.*match end: level 1, [0-9.]*/[0-9.]* pickups.*, reward \([0-9.]*\).*|\1|p' <<<"$end")
[ -n "${reward:-}" ] || die "cannot read the match's outcome from: $end"
echo "played: ${end#*match end: }"
result_up "$tmp/result.png" || fail "the result screen never showed its COLLECT button"
# Against the match's first picture: a crash in the first seconds has the drive's picture show its end.
differs "$match" "$tmp/result.png" 0.2 || fail "the result screen hardly differs from the match"
same_menu "$tmp/home.png" || fail "COLLECT did not bring the menu back"

# The match paid its reward in whole coins, once.
want=$((coins_before + ${reward%.*}))
[ "$(stored Total_Coins)" = "$want" ] ||
    fail "Total_Coins is $(stored Total_Coins), not $coins_before + $reward truncated = $want"
[ "$(stored Default_Values)" = "100" ] || fail "Default_Values is not 100"

[ $failures = 0 ] && echo "the match from the menu to the result screen and back passed"
exit $failures
