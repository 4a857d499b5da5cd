#!/usr/bin/env bash
# Full-screen ads met by pauses, focus loss, keys and the pad, in the real window under Xvfb. A revive's
# video with every key and the pad pressed and the focus lost and back: the match comes back paused, revived
# once, and the revived train left alone does not crash; COLLECT 2X watched through a focus loss pays once;
# FREE 500 closed by the pad's B pays nothing and opens nothing, and with Enter pressed over it neither starts
# a match nor loses the coins; an interstitial takes Escape and Enter without opening the quit dialog or quitting.
# Seeded, and waiting on the log's lines rather than on time where the game says what it did.
# shellcheck disable=SC2317  # the screens' tests are called through screen_until
# shellcheck source=session.bash
source "$(dirname "${BASH_SOURCE[0]}")/session.bash" "$@"
src=$2

width=640 height=360
size=${width}x${height}
revive_at=$(at 960 732) revive_probe=$(at 1130 732) card_probe=$(at 640 300)
double_at=$(at 720 835) double_probe=$(at 560 800)
home_probe=$(at 1360 800)
sell_at=$(at 1710 906) sell_probe=$(at 1710 870)
free_at=$(at 255 268)

pad=$tmp/pad
: >"$pad"
tap() { echo "tap $1" >>"$pad"; }
count() { grep -c "$1" "$log" 2>/dev/null || true; }
# Waits until the log holds more than $2 lines with $1.
more_than() { within "${3:-10}" bash -c "[ \$(grep -c '$1' '$log') -gt $2 ]"; }
live_coins() {
    python3 -c "import sqlite3
db = sqlite3.connect('file:$save?mode=ro', uri=True)
row = db.execute(\"SELECT value FROM prefs WHERE key = 'Total_Coins'\").fetchone()
print(row[0] if row else '')" 2>/dev/null
}
revive_up() { colour_at "$revive_probe" 3e8e41 "$1" && colour_at "$card_probe" 2b2f35 "$1"; }
sell_up() { colour_at "$sell_probe" 3e8e41 "$1"; }
result_up() { colour_at "$home_probe" 3e8e41 "$1" && colour_at "$double_probe" 2f6db5 "$1"; }
# Everything a player might press over an ad but the back key: keys, a held steering key, the pad's A,
# Start and d-pad.
press_everything() {
    xdotool key Return space Tab Left
    xdotool keydown w
    tap a
    tap start
    tap dpleft
    sleep 0.3
    xdotool keyup w
}
lose_focus_and_back() {
    local paused
    paused=$(count "game paused (in the background)")
    python3 "$here/x11.py" unfocus
    more_than "game paused (in the background)" "$paused" || fail "losing the focus did not pause the game"
    xdotool windowfocus --sync "$wid"
    within 10 grep -q "game resumed" "$log" || fail "the window did not take the focus back"
}

mkdir -p "$tmp/assets"
python3 - "$src/assets/levels.json" "$tmp/assets/levels.json" <<'PY'
import json, sys
data = json.load(open(sys.argv[1]))
for level in data["levels"]:
    level["lvlTime"] = 30
json.dump(data, open(sys.argv[2], "w"))
PY
"$bin" play --frames 3 --save "$save" >"$tmp/out" 2>&1 || die "a first start exited $?"
coins=$(stored Total_Coins)

# --- A revive's video with everything pressed and the focus lost: paused after it, revived once.
: >"$log"
start_game --size "$size" --scene PlayArea --level 0 --assets "$tmp/assets" --seed 5 --driver crash \
    --ad-video-seconds 3 --virtual-gamepad "$pad"
within 10 grep -q "gamepad connected: Crop Train virtual gamepad" "$log" || die "the game did not see the pad"
within 60 grep -q "revive offered" "$log" || die "the crash driver's match showed no revive offer"
screen_until 10 revive_up >/dev/null || die "the revive offer never showed"
click "$revive_at"
within 10 grep -q "ads: rewarded video showing" "$log" || die "REVIVE showed no video"
press_everything
lose_focus_and_back
press_everything
within 10 grep -q "ads: rewarded video watched to its end" "$log" || die "the video never came to its end"
[ "$(count 'match paused')" = 1 ] || fail "the focus loss during the video did not leave the match paused"
grep -q "match resumed" "$log" && fail "the match resumed by itself"
[ "$(count 'revive: the train moves')" = 1 ] || fail "the revive was not paid once"
grep -q "no revive offer was open\|nobody to pay" "$log" && fail "the reward went astray: $(grep 'offer was open\|nobody' "$log")"
grep -q "virtual gamepad: tap start" "$log" || fail "the pad's presses never reached the game"
sleep 1
grep -q "match end: " "$log" && fail "the match ended behind the PAUSED card"
# The card takes Escape: the match runs again, and the revived train left alone does not crash.
crashes=$(count "Crash:")
xdotool key Escape
within 10 grep -q "match resumed" "$log" || fail "Escape did not resume the match"
sleep 5
[ "$(count 'Crash:')" = "$crashes" ] || fail "the revived train crashed again with nobody steering"
grep -q "match end: " "$log" && fail "the match ended within 5 s of the revive"

# --- COLLECT 2X watched through a focus loss and keys: the coins doubled once, the ended match not paused.
within 60 grep -q "match end: " "$log" || die "the match did not end"
reward=$(grep "match end: " "$log" | tail -1 | sed -n 's|.*reward \([0-9.]*\).*|\1|p')
[ -n "$reward" ] || die "cannot read the reward from: $(grep 'match end: ' "$log" | tail -1)"
if screen_until 8 sell_up >/dev/null; then
    click "$sell_at"
fi
screen_until 30 result_up >/dev/null || die "the result screen never showed COLLECT 2X and COLLECT"
banners=$(count "Banner Show")
shows=$(count "ads: rewarded video showing")
videos=$(count "ads: rewarded video watched to its end")
click "$double_at"
more_than "ads: rewarded video showing" "$shows" || die "COLLECT 2X showed no video"
press_everything
lose_focus_and_back
more_than "ads: rewarded video watched to its end" "$videos" || die "COLLECT 2X's video never came to its end"
[ "$(count 'match paused')" = 1 ] || fail "the focus loss paused the ended match"
want=$(python3 -c "import math; print($coins + math.trunc(2 * float('$reward')))")
within 15 eval '[ "$(live_coins)" = "$want" ]' ||
    fail "Total_Coins is $(live_coins) after COLLECT 2X, not $coins + 2 x $reward = $want"

# --- Home: FREE 500 with Enter and the pad's A pressed over it starts no match and pays its 500.
more_than "Banner Show" "$banners" 20 || die "COLLECT 2X did not go home"
sleep 1
coins=$(live_coins)
free_video() {
    local shows _
    shows=$(count "ads: rewarded video showing")
    for _ in 1 2 3; do
        click "$free_at"
        more_than "ads: rewarded video showing" "$shows" 4 && return 0
    done
    return 1
}
# Closed by the pad's B: nothing paid, and B did nothing else (no quit dialog to answer next).
closes=$(count "ads: rewarded video closed before its end")
free_video || die "FREE 500 showed no video"
sleep 0.5
tap b
more_than "ads: rewarded video closed before its end" "$closes" || fail "the pad's B did not close FREE 500's video"
sleep 1
[ "$(live_coins)" = "$coins" ] || fail "a video closed early paid: Total_Coins is $(live_coins), not $coins"
videos=$(count "ads: rewarded video watched to its end")
free_video || die "FREE 500 showed no second video"
press_everything
xdotool key Return
more_than "ads: rewarded video watched to its end" "$videos" || die "FREE 500's video never came to its end"
want=$((coins + 500))
within 10 eval '[ "$(live_coins)" = "$want" ]' || fail "Total_Coins is $(live_coins) after FREE 500, not $want"
sleep 1
grep -q "Splash: level .* with vehicle\|loading: " "$log" && fail "Enter over FREE 500's video started a match"
close_game || fail "the game exited $?"

# --- An interstitial takes Escape and Enter: no quit dialog, no quitting; Escape closes it once it may.
: >"$log"
start_game --size "$size" --show-ad interstitial --virtual-gamepad "$pad"
within 20 grep -q "ads: interstitial showing" "$log" || die "the interstitial did not show"
xdotool key Escape
tap b
sleep 0.3
xdotool key Return
tap a
sleep 0.5
grep -q "ads: interstitial closed" "$log" && fail "Escape closed the interstitial before it could be closed"
lose_focus_and_back
press_everything
sleep 2.5
xdotool key Escape
within 10 grep -q "ads: interstitial closed" "$log" || fail "Escape did not close the interstitial once it could be"
sleep 2
kill -0 "$game" 2>/dev/null || die "keys over the interstitial quit the game"
grep -q "Splash: quit\|Splash: level .* with vehicle" "$log" && fail "a key over the interstitial reached the menu"
closes_cleanly

[ $failures = 0 ] && echo "ads over pauses, focus loss, keys and the pad passed"
exit $failures
