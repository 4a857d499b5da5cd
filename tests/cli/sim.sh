#!/usr/bin/env bash
# `croptrain sim` as scripts use it: one JSON line per match, the same line for the same seed, a wrong driver
# refused, and the player's own save never touched unless asked.
# shellcheck source=cli.bash
source "$(dirname "${BASH_SOURCE[0]}")/cli.bash" "$1"

idle=$("$bin" sim --level 0 --driver idle --json --quiet) || fail "idle sim exited $?"
[ "$(field "$idle" outcome)" = "timeout" ] || fail "an idle match does not time out: $idle"
[ "$(field "$idle" completed)" = "False" ] || fail "an idle match completed"
again=$("$bin" sim --level 0 --driver idle --json --quiet)
strip() { sed 's/,"wall_ms":[0-9.e+-]*//' <<<"$1"; }
[ "$(strip "$idle")" = "$(strip "$again")" ] || fail "the same seed gave another match"
[ ! -e "$XDG_DATA_HOME/croptrain/save.db" ] || fail "sim without --save wrote the player's save"

won=$("$bin" sim --level 0 --vehicle 0 --driver autopilot --seed 1 --json --quiet --save "$tmp/sim.db") ||
    fail "autopilot sim exited $?"
[ "$(field "$won" completed)" = "True" ] || fail "the autopilot did not complete level 1: $won"
before=$(field "$won" coins_before)
after=$(field "$won" coins_after)
reward=$(field "$won" reward)
[ "$after" = "$(python3 -c "print($before + int($reward))")" ] || fail "coins $before + $reward != $after"
[ "$("$bin" store get Current_Level --save "$tmp/sim.db" 2>/dev/null)" = "1" ] || fail "the level did not advance"

"$bin" sim --driver sideways >/dev/null 2>&1
[ $? = 2 ] || fail "a wrong driver is not refused with status 2"

finish "simulator"
