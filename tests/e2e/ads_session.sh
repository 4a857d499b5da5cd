#!/usr/bin/env bash
# The game's own ads in the real window under Xvfb, as a player meets them. A match: crash, press REVIVE,
# watch the video to its end and drive on; at the result screen COLLECT 2X, watch, and find the doubled coins
# in the save. Then, offline and with no ads to fill, the same buttons only say why and the game goes on.
# Levels are cut to a short clock (a copy of the catalogue) and videos to one second.
# shellcheck disable=SC2317  # the screens' tests are called through screen_until
# shellcheck source=session.bash
source "$(dirname "${BASH_SOURCE[0]}")/session.bash" "$@"
src=$2

width=640 height=360
size=${width}x${height}
# Points of the 1920 x 1080 layout, from its top left, in the window.
# REVIVE: 440 x 120 at the foot of the 760 x 600 card in the middle (740..1180, 672..792); probed right of
# its caption.
revive_at=$(at 960 732) revive_probe=$(at 1130 732) card_probe=$(at 640 300)
# SELL, COLLECT 2X and COLLECT: as the match's own session test finds them.
sell_at=$(at 1710 906) sell_probe=$(at 1710 870)
double_at=$(at 720 835) double_probe=$(at 560 800)
home_at=$(at 1190 835) home_probe=$(at 1360 800)

# The balance as the running game last committed it (the store command waits for the game to let go).
live_coins() {
    python3 -c "import sqlite3, sys
db = sqlite3.connect('file:$save?mode=ro', uri=True)
row = db.execute(\"SELECT value FROM prefs WHERE key = 'Total_Coins'\").fetchone()
print(row[0] if row else '')" 2>/dev/null
}
count() { grep -c "$1" "$log" 2>/dev/null || true; }
# The button's green alone is near enough to the grass: the card's dark slate round it too.
revive_up() { colour_at "$revive_probe" 3e8e41 "$1" && colour_at "$card_probe" 2b2f35 "$1"; }
sell_up() { colour_at "$sell_probe" 3e8e41 "$1"; }
result_up() { colour_at "$home_probe" 3e8e41 "$1" && colour_at "$double_probe" 2f6db5 "$1"; }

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

# The match's outcome from the log: "PICKUPS REWARD".
outcome() {
    grep "match end: " "$log" | tail -1 |
        sed -n 's|.*match end: level 1, \([0-9.]*\)/[0-9.]* pickups.*, reward \([0-9.]*\).*|\1 \2|p'
}

# After the match: the sale when there is one, then the result screen.
to_result() {
    within 120 grep -q "match end: " "$log" || die "the match did not end"
    read -r pickups reward < <(outcome)
    [ -n "${reward:-}" ] || die "cannot read the match's outcome from: $(grep 'match end: ' "$log" | tail -1)"
    if python3 -c "import sys; sys.exit(0 if float('$pickups') > 49 else 1)"; then
        screen_until 30 sell_up >/dev/null || die "the sell screen never showed its SELL button"
        click "$sell_at"
    fi
    screen_until 30 result_up >/dev/null || die "the result screen never showed COLLECT 2X and COLLECT"
}

quit_game() { close_game || fail "the game exited $?"; }

# The crash driver heads for the nearest obstacle and lets go of the stick at the crash; the offer follows.
wait_for_offer() {
    within 60 grep -q "revive offered" "$log" || return 1
    screen_until 10 revive_up >/dev/null
}

short_assets 60
"$bin" play --frames 3 --save "$save" >"$tmp/out" 2>&1 || die "a first start exited $?"
coins=$(stored Total_Coins)

# --- Revive and double coins, with ads.
: >"$log"
start_game --size "$size" --scene PlayArea --level 0 --assets "$tmp/assets" --seed 5 --driver crash \
    --ad-video-seconds 1
wait_for_offer || die "the crash driver's match showed no revive offer"

click "$revive_at"
within 10 grep -q "ads: rewarded video showing" "$log" || die "REVIVE showed no video"
within 10 grep -q "ads: rewarded video watched to its end" "$log" || die "the video never came to its end"
sleep 1.5
grep -q "match end: " "$log" && fail "the match ended although the player was revived"
after=$(screenshot) || die "no screenshot after the revive"
revive_up "$after" && fail "the revive offer is still up after the video paid out"
# Drive on: the view moves with the vehicle.
xdotool keydown w
sleep 2
xdotool keyup w
moved=$(screenshot) || die "no screenshot while driving on"
differs "$after" "$moved" 0.2 || fail "the view hardly moved after the revive"

to_result
videos=$(count "ads: rewarded video watched to its end")
click "$double_at"
within 10 bash -c "[ \$(grep -c 'ads: rewarded video watched to its end' '$log') -gt $videos ]" ||
    die "COLLECT 2X showed no video to its end"
want=$(python3 -c "import math; print($coins + math.trunc(2 * float('$reward')))")
within 15 eval '[ "$(live_coins)" = "$want" ]' ||
    fail "Total_Coins is $(live_coins) after COLLECT 2X, not $coins + 2 x $reward = $want"
quit_game

# --- Offline, then with nothing to fill: the buttons say why, and COLLECT still takes the player home.
short_assets 30
for mode in "--offline:Connect to internet" "--no-ad-fill:Video Ad Not Available"; do
    flag=${mode%%:*} message=${mode#*:}
    : >"$log"
    coins=$(stored Total_Coins)
    start_game --size "$size" --scene PlayArea --level 0 --assets "$tmp/assets" --seed 1 --driver crash "$flag"
    # The offer gets the same answer and runs out.
    wait_for_offer || die "$flag: the crash driver's match showed no revive offer"
    click "$revive_at"
    within 5 grep -q "toast: $message" "$log" || fail "$flag: REVIVE did not say \"$message\""
    to_result
    toasts=$(count "toast: $message")
    click "$double_at"
    within 5 bash -c "[ \$(grep -c 'toast: $message' '$log') -gt $toasts ]" ||
        fail "$flag: COLLECT 2X did not say \"$message\""
    grep -q "ads: rewarded video showing" "$log" && fail "$flag: a video showed"
    click "$home_at"
    want=$(python3 -c "import math; print($coins + math.trunc(float('$reward')))")
    within 15 eval '[ "$(live_coins)" = "$want" ]' ||
        fail "$flag: Total_Coins is $(live_coins), not $coins + $reward = $want"
    quit_game
done

[ $failures = 0 ] && echo "revive, double coins and their failures passed"
exit $failures
