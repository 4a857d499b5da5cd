#!/usr/bin/env bash
# A match from its start to LEVEL COMPLETE in the real window under Xvfb, the autopilot driving: the
# 3-2-1-GO with the goal, the sale by the keyboard, the win card with the place and the unlock, COLLECT, and
# the coins arriving in the menu's balance. A copy of the catalogue with small targets keeps it short.
# shellcheck source=session.bash
source "$(dirname "${BASH_SOURCE[0]}")/session.bash" "$@"

assets=$tmp/assets
cp -r "$(dirname "$bin")/assets" "$assets" || die "no assets beside the game"
python3 - "$assets/levels.json" <<'PY' || die "the catalogue copy could not be made"
import json, sys
path = sys.argv[1]
catalogue = json.load(open(path))
for level in catalogue["levels"]:
    level["lvlTime"] = 60
    for kind in level["plantSpawn"]:
        kind["target"] = 1
json.dump(catalogue, open(path, "w"))
PY

"$bin" play --frames 3 --save "$save" >"$tmp/out" 2>&1 || die "a first start exited $?"
coins_before=$(stored Total_Coins)
start_game --size 1280x720 --assets "$assets" --scene PlayArea --level 0 --driver autopilot --no-ad-fill

# The count, with the goal said once, before anything moves; then GO.
within 30 grep -q "match start: 3" "$log" || die "the match did not start with its count"
grep -q "match start: Cut 102 crops before the clock runs out" "$log" || fail "the count did not say the goal"
count=$(screenshot) || die "F12 wrote no screenshot during the count"
check_picture "the count" "$count" 1280x720
within 10 grep -q "match start: GO!" "$log" || die "the count never reached GO"
[ "$(grep -c "match start: Cut" "$log")" = 1 ] || fail "the goal was said more than once"

within 120 grep -q "match end: level 1, .* complete" "$log" || die "the autopilot did not complete the level"
# The sale and the card answer the keyboard: Enter presses the focused SELL, then COLLECT.
within 20 grep -q "menu focus: in front SellPanel" "$log" || die "the sell screen did not take the focus"
xdotool key --window "$wid" Return
within 20 grep -q "result card: LEVEL COMPLETE, You came [1-3][a-z]* of 3, Level 2 unlocked" "$log" ||
    die "the win card did not say the place and the unlock: $(grep 'result card' "$log")"
within 10 grep -q "menu focus: in front GameOverPanel" "$log" || die "the result card did not take the focus"
within 10 grep -q "coins: .* flying into the balance" "$log" || fail "no coins flew into the card's balance"
sleep 2
card=$(screenshot) || die "F12 wrote no screenshot of the win card"
check_picture "the win card" "$card" 1280x720
reward=$(sed -n 's|.*match end: .*, reward \([0-9]*\).*|\1|p' "$log" | tail -1)
had=$(grep -c "coins: landed" "$log")
xdotool key --window "$wid" Return

# In the menu the match's coins fly into the balance, which ends on what the save holds.
within 30 bash -c "[ \$(grep -c 'coins: landed' '$log') -gt $had ]" || die "no coins arrived in the menu's balance"
landed=$(grep "coins: landed, balance " "$log" | tail -1 | sed 's/.*balance //; s/,//g')
closes_cleanly
want=$((coins_before + reward))
[ "$(stored Total_Coins)" = "$want" ] || fail "Total_Coins is $(stored Total_Coins), not $coins_before + $reward"
[ "$landed" = "$want" ] || fail "the menu's balance ended on $landed, not $want"
[ "$(stored Level_Completed)" = 1 ] || fail "the level is not stored as completed"
exit $((failures > 0))
