#!/usr/bin/env bash
# Pausing a match in the real window under Xvfb: Escape pauses and shows the pause panel while nothing on
# the field moves, RESUME goes on; losing the focus pauses too and Escape resumes; QUIT TO MENU asks first,
# then leaves for the menu with nothing of the match banked.
# shellcheck source=session.bash
source "$(dirname "${BASH_SOURCE[0]}")/session.bash" "$@"

# Positions in the 1920 x 1080 layout, scaled to the window by `at`.
width=1280 height=720
# The pause card: 900 x 760 in the middle; RESUME 560 x 110 with its foot 200 above the card's (665 its
# centre), QUIT TO MENU 560 x 100 with its foot 60 above (810). The question's card: 820 x 440 in the
# middle; QUIT 340 x 110, 190 left of the middle, its foot 60 above the card's (645).
resume_at=$(at 960 665) quit_at=$(at 960 810) confirm_at=$(at 770 645)
# The card's slate at four points inside its corners: the road can match one of them, not all four.
card_probes=("$(at 560 220)" "$(at 1360 220)" "$(at 560 420)" "$(at 1360 420)")
pause_up() {
    local p
    for p in "${card_probes[@]}"; do
        colour_at "$p" 2b2f36 "$1" || return 1
    done
}
count() { grep -c "$1" "$log"; }

start_game --scene PlayArea --level 0 --size ${width}x${height}
xdotool keydown w
sleep 2
xdotool keyup w

xdotool key Escape
within 10 grep -q "match paused" "$log" || die "Escape did not pause the match"
sleep 0.5
first=$(screenshot) || die "F12 wrote no screenshot"
pause_up "$first" || fail "the pause panel is not on the screen"
sleep 1.5
second=$(screenshot) || die "F12 wrote no screenshot"
differs "$first" "$second" 0.002 && fail "the field moved while the match was paused"

click "$resume_at"
within 10 grep -q "match resumed" "$log" || fail "RESUME did not resume the match"
sleep 1.5
third=$(screenshot) || die "F12 wrote no screenshot"
pause_up "$third" && fail "the pause panel stayed up after RESUME"

# Another window takes the focus: the match pauses and stays paused when the focus comes back.
python3 "$here/x11.py" unfocus
within 10 bash -c "[ \$(grep -c 'match paused' '$log') -ge 2 ]" || fail "losing the focus did not pause the match"
xdotool windowfocus --sync "$wid"
within 10 grep -q "game resumed" "$log" || fail "the window did not take the focus back"
sleep 1
[ "$(count 'match resumed')" = 1 ] || fail "the match went on by itself when the focus came back"
xdotool key Escape
within 10 bash -c "[ \$(grep -c 'match resumed' '$log') -ge 2 ]" || fail "Escape did not resume the paused match"

# Quit to the menu: asked first, then the match is dropped.
sleep 1
xdotool key Escape
within 10 bash -c "[ \$(grep -c 'match paused' '$log') -ge 3 ]" || die "Escape did not pause the match again"
sleep 0.5
click "$quit_at"
sleep 0.5
grep -q "match abandoned" "$log" && fail "QUIT TO MENU left without asking"
click "$confirm_at"
within 10 grep -q "match abandoned" "$log" || die "confirming did not quit the match"
sleep 2
grep -q "match end" "$log" && fail "the quit match was ended and banked"

close_game
[ "$(stored Total_Coins)" = "500" ] || fail "Total_Coins changed to $(stored Total_Coins)"
[ "$(stored PlayerCollection_0_1)" = "0" ] || fail "the quit match banked its loads"
[ "$(stored Level_Completed)" = "0" ] || fail "the quit match completed the level"

[ $failures = 0 ] && echo "pausing and quitting a match passed"
exit $failures
