#!/usr/bin/env bash
# Pausing a match in the real window under Xvfb: Escape pauses and shows the pause panel while nothing on
# the field moves, RESUME goes on; losing the focus pauses too and Escape resumes; QUIT TO MENU asks first,
# then leaves for the menu with nothing of the match banked. The input is a script, stamped by frame.
# shellcheck source=session.bash
source "$(dirname "${BASH_SOURCE[0]}")/session.bash" "$@"

# Positions in the 1920 x 1080 layout, as fractions of the 16:9 window for the script and as points of its
# screenshots for `at`.
width=1280 height=720
frac() { awk -v x="$1" -v y="$2" 'BEGIN { printf "%.4f %.4f", x / 1920, y / 1080 }'; }
# The pause card: 900 x 760 in the middle; RESUME 560 x 110 with its foot 200 above the card's (665 its
# centre), QUIT TO MENU 560 x 100 with its foot 60 above (810). The question's card: 820 x 440 in the
# middle; QUIT 340 x 110, 190 left of the middle, its foot 60 above the card's (645).
# The card's slate at four points inside its corners: the road can match one of them, not all four.
card_probes=("$(at 560 220)" "$(at 1360 220)" "$(at 560 420)" "$(at 1360 420)")
pause_up() {
    local p
    for p in "${card_probes[@]}"; do
        colour_at "$p" 2b2f36 "$1" || return 1
    done
}
count() { grep -c "$1" "$log"; }
line_of() { grep -n "$1" "$log" | head -1 | cut -d: -f1; }

cat >"$tmp/input" <<EOF2
30 keydown w
150 keyup w
160 key Escape
190 screenshot $tmp/first.png
280 screenshot $tmp/second.png
300 click $(frac 960 665)
400 screenshot $tmp/third.png
# Another window takes the focus: the match pauses and stays paused when the focus comes back.
420 focus lost
450 focus gained
510 key Escape
# Quit to the menu: asked first, then the match is dropped.
570 key Escape
620 click $(frac 960 810)
640 screenshot $tmp/asked.png
660 click $(frac 770 645)
800 quit
EOF2
play_script "$tmp/input" --scene PlayArea --level 0 --size ${width}x${height} || die "the session exited $?"
grep -q "input script: done" "$log" || die "the session ended before its last line"

[ "$(count 'match paused')" -ge 1 ] || die "Escape did not pause the match"
pause_up "$tmp/first.png" || fail "the pause panel is not on the screen"
differs "$tmp/first.png" "$tmp/second.png" 0.002 && fail "the field moved while the match was paused"
[ "$(count 'match resumed')" -ge 1 ] || fail "RESUME did not resume the match"
pause_up "$tmp/third.png" && fail "the pause panel stayed up after RESUME"

[ "$(count 'match paused')" -ge 2 ] || fail "losing the focus did not pause the match"
grep -q "game resumed" "$log" || fail "the window did not take the focus back"
# Between the focus coming back and Escape, the match stays paused.
resumes_before_escape=$(sed -n "1,$(line_of 'pass 510: key Escape')p" "$log" | grep -c 'match resumed')
[ "$resumes_before_escape" = 1 ] || fail "the match went on by itself when the focus came back"
[ "$(count 'match resumed')" -ge 2 ] || fail "Escape did not resume the paused match"

[ "$(count 'match paused')" -ge 3 ] || die "Escape did not pause the match again"
abandoned=$(line_of "match abandoned")
[ -n "$abandoned" ] || die "confirming did not quit the match"
[ "$abandoned" -gt "$(line_of 'pass 660: click')" ] || fail "QUIT TO MENU left without asking"
grep -q "match end" "$log" && fail "the quit match was ended and banked"

[ "$(stored Total_Coins)" = "500" ] || fail "Total_Coins changed to $(stored Total_Coins)"
[ "$(stored PlayerCollection_0_1)" = "0" ] || fail "the quit match banked its loads"
[ "$(stored Level_Completed)" = "0" ] || fail "the quit match completed the level"

[ $failures = 0 ] && echo "pausing and quitting a match passed"
exit $failures
