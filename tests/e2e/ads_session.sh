#!/usr/bin/env bash
# The game's own ads in the real window under Xvfb, as a player meets them. A match: crash, press REVIVE,
# watch the video to its end and drive on; at the result screen COLLECT 2X, watch, and find the doubled coins
# in the save. Then, offline and with no ads to fill, the same buttons only say why and the game goes on.
# Levels are cut to a short clock (a copy of the catalogue) and videos to one second. The presses are input
# scripts, stamped by frame and waiting on the log.
# shellcheck source=session.bash
source "$(dirname "${BASH_SOURCE[0]}")/session.bash" "$@"
src=$2

width=640 height=360
size=${width}x${height}
# Points of the 1920 x 1080 layout: REVIVE, 440 x 120 at the foot of the 760 x 600 card in the middle
# (740..1180, 672..792), probed right of its caption; SELL, COLLECT 2X and COLLECT as the match's own
# session finds them.
revive_probe=$(at 1130 732) card_probe=$(at 640 300)
# The button's green alone is near enough to the grass: the card's dark slate round it too.
revive_up() { colour_at "$revive_probe" 3e8e41 "$1" && colour_at "$card_probe" 2b2f35 "$1"; }
# The game's own lines, not the script's echo of what it waits for.
count() { grep -v "input script: " "$log" | grep -c "$1" || true; }
line_of() { grep -n "$1" "$log" | grep -v "input script: " | head -1 | cut -d: -f1; }

# The catalogue with every level's clock cut short.
short_assets() {
    mkdir -p "$tmp/assets"
    python3 - "$src/assets/levels.json" "$tmp/assets/levels.json" "$1" <<'PY'
import json, sys
data = json.load(open(sys.argv[1]))
for level in data["levels"]:
    level["lvlTime"] = int(sys.argv[3])
json.dump(data, open(sys.argv[2], "w"))
PY
}

# The match's reward from the log.
reward() {
    grep -v "input script: " "$log" | grep "match end: " | tail -1 | sed -n 's|.*match end: level 1, [0-9.]*/[0-9.]* pickups.*, reward \([0-9.]*\).*|\1|p'
}

# After the match: SELL where the sale comes (over 49 pickups; on the result screen the spot is empty),
# then COLLECT 2X once the result screen is up, the sale's three seconds later at most.
to_result() {
    echo "+0 wait match end: "
    echo "+0 wait screen shown"
    click_line +30 1710 906 # SELL
    click_line +240 720 835 # COLLECT 2X
}

# The crash driver heads for the nearest obstacle and lets go of the stick at the crash; the offer follows.
short_assets 60
"$bin" play --frames 3 --save "$save" >"$tmp/out" 2>&1 || die "a first start exited $?"
coins=$(stored Total_Coins)

# --- Revive and double coins, with ads.
: >"$log"
{
    echo "0 wait revive offered"
    echo "+30 screenshot $tmp/offer.png"
    click_line +1 960 732 # REVIVE
    echo "+0 wait ads: rewarded video watched to its end"
    echo "+90 screenshot $tmp/after.png"
    # Drive on: the view moves with the vehicle.
    echo "+1 keydown w"
    echo "+120 keyup w"
    echo "+1 screenshot $tmp/moved.png"
    to_result
    echo "+0 wait ads: rewarded video watched to its end"
    echo "+120 quit"
} >"$tmp/script"
play_script "$tmp/script" --size "$size" --scene PlayArea --level 0 --assets "$tmp/assets" --driver crash \
    --ad-video-seconds 1 || die "the revive session exited $?"
grep -q "input script: done" "$log" ||
    die "the revive session ended before its script did, at: $(grep 'input script' "$log" | tail -1)"
revive_up "$tmp/offer.png" || fail "the revive offer is not on the screen"
grep -q "ads: rewarded video showing" "$log" || fail "REVIVE showed no video"
[ "$(line_of 'match end: ')" -gt "$(grep -n 'moved.png' "$log" | head -1 | cut -d: -f1)" ] || fail "the match ended although the player was revived"
revive_up "$tmp/after.png" && fail "the revive offer is still up after the video paid out"
differs "$tmp/after.png" "$tmp/moved.png" 0.2 || fail "the view hardly moved after the revive"
[ "$(count 'ads: rewarded video watched to its end')" = 2 ] || fail "COLLECT 2X showed no video to its end"
want=$(python3 -c "import math; print($coins + math.trunc(2 * float('$(reward)')))")
[ "$(stored Total_Coins)" = "$want" ] ||
    fail "Total_Coins is $(stored Total_Coins) after COLLECT 2X, not $coins + 2 x $(reward) = $want"

# --- Offline, then with nothing to fill: the buttons say why, and COLLECT still takes the player home.
short_assets 30
for mode in "--offline:Connect to internet" "--no-ad-fill:Video Ad Not Available"; do
    flag=${mode%%:*} message=${mode#*:}
    : >"$log"
    coins=$(stored Total_Coins)
    {
        # The offer gets the same answer and runs out.
        echo "0 wait revive offered"
        click_line +30 960 732 # REVIVE
        echo "+0 wait toast: $message"
        to_result
        echo "+0 wait toast: $message"
        click_line +30 1190 835 # COLLECT
        echo "+120 quit"
    } >"$tmp/script"
    play_script "$tmp/script" --size "$size" --scene PlayArea --level 0 --assets "$tmp/assets" --driver crash \
        "$flag" || fail "$flag: the session exited $?"
    grep -q "input script: done" "$log" ||
        fail "$flag: the session ended before its script did, at: $(grep 'input script' "$log" | tail -1)"
    [ "$(count "toast: $message")" -ge 2 ] || fail "$flag: REVIVE and COLLECT 2X did not both say \"$message\""
    grep -q "ads: rewarded video showing" "$log" && fail "$flag: a video showed"
    want=$(python3 -c "import math; print($coins + math.trunc(float('$(reward)')))")
    [ "$(stored Total_Coins)" = "$want" ] || fail "$flag: Total_Coins is $(stored Total_Coins), not $coins + $(reward) = $want"
done

[ $failures = 0 ] && echo "revive, double coins and their failures passed"
exit $failures
