#!/usr/bin/env bash
# `croptrain sim --career`: a short career through the real menu — one JSON line per match, then the summary;
# from a given save it buys through the garage and takes the requirement dialog's way when a level asks for
# a vehicle it cannot afford yet.
# shellcheck source=cli.bash
source "$(dirname "${BASH_SOURCE[0]}")/cli.bash" "$1"
check() {
    local name=$1
    shift
    python3 - "$@" || fail "$name"
}

# A fresh career, two matches: both levels won in order, the coins adding up, the summary last.
"$bin" sim --career --matches 2 --seed 1 --quiet >"$tmp/fresh" 2>"$tmp/err" || fail "a short career exited $?: $(cat "$tmp/err")"
check "fresh career lines" "$tmp/fresh" <<'PY'
import json, sys
lines = [json.loads(l) for l in open(sys.argv[1])]
assert len(lines) == 3, lines
m1, m2, s = lines
assert list(m1) == ["match", "level", "vehicle", "outcome", "reward", "coins", "purchases"], list(m1)
assert [m1["match"], m1["level"], m1["vehicle"], m1["outcome"]] == [1, 0, 0, "target"], m1
assert [m2["match"], m2["level"], m2["outcome"]] == [2, 1, "target"], m2
assert m1["coins"] == 500 + int(m1["reward"]), m1
assert m2["coins"] == m1["coins"] + int(m2["reward"]), m2
assert list(s) == ["summary", "matches", "first_won", "spent_on_vehicles", "spent_on_upgrades", "levels_won",
                   "coins", "dead_end"], list(s)
assert s["matches"] == 2 and s["levels_won"] == 2 and s["first_won"] == [1, 2] + [None] * 8, s
assert s["coins"] == m2["coins"] and not s["dead_end"], s
PY
[ ! -e "$XDG_DATA_HOME/croptrain/save.db" ] || fail "a career without --save wrote the player's save"

# Level 3 asks for vehicle 2. With its price in hand the garage sells it before PLAY; without, the dialog
# leads to the garage, nothing is bought, and the best level vehicle 1 can play is replayed instead.
for save in rich poor; do
    "$bin" store set Level_Completed int 2 --save "$tmp/$save.db" >/dev/null
    "$bin" store set Current_Level int 2 --save "$tmp/$save.db" >/dev/null
    "$bin" store set Default_Values int 100 --save "$tmp/$save.db" >/dev/null
    "$bin" store set Car_1_Own int 1 --save "$tmp/$save.db" >/dev/null
    "$bin" store set Sound float 1 --save "$tmp/$save.db" >/dev/null
done
"$bin" store set Total_Coins int 100000 --save "$tmp/rich.db" >/dev/null
"$bin" store set Total_Coins int 0 --save "$tmp/poor.db" >/dev/null
for save in rich poor; do
    "$bin" sim --career --matches 1 --save "$tmp/$save.db" --quiet >"$tmp/$save" 2>"$tmp/err" ||
        fail "the $save career exited $?: $(cat "$tmp/err")"
done
check "careers from a save" "$tmp/rich" "$tmp/poor" <<'PY'
import json, sys
rich = [json.loads(l) for l in open(sys.argv[1])]
poor = [json.loads(l) for l in open(sys.argv[2])]
r, p = rich[0], poor[0]
assert r["level"] == 2 and r["vehicle"] >= 1, r
bought = [x for x in r["purchases"] if x["item"] == "vehicle"]
assert bought and bought[0]["vehicle"] >= 1 and bought[0]["price"] > 0, r
assert p["level"] == 1 and p["vehicle"] == 0 and p["purchases"] == [], p
assert rich[-1]["spent_on_vehicles"] == sum(x["price"] for x in bought), rich[-1]
PY
[ "$("$bin" store get Car_2_Own --save "$tmp/rich.db" 2>/dev/null)" = "1" ] || fail "the bought vehicle is not owned in the save"
[ "$("$bin" store get Car_2_Own --save "$tmp/poor.db" 2>/dev/null)" = "0" ] || fail "the poor career bought a vehicle"

# A career needs a driver that plays to win: one that only holds the stick still is refused, nothing played.
status=0
"$bin" sim --career --driver idle --matches 1 --quiet >"$tmp/idle" 2>"$tmp/err" || status=$?
[ "$status" -eq 2 ] || fail "a career with the idle driver exited $status, not 2"
grep -q "autopilot, novice or casual" "$tmp/err" || fail "the refusal does not name the drivers: $(cat "$tmp/err")"
[ ! -s "$tmp/idle" ] || fail "a refused career printed matches"

finish "career"
