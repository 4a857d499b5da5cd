#!/usr/bin/env bash
# Values the command line must refuse with status 2 and a message naming the flag, and seeds that keep all
# their 64 bits: each match of a run gets its own, the last one wraps instead of overflowing, and the JSON
# shows the seed that was used. The reward a simulated match reports is what reached the balance.
# shellcheck source=cli.bash
source "$(dirname "${BASH_SOURCE[0]}")/cli.bash" "$1"
fast=(--frame-time 0.05 --quiet)

refused() {  # flag, then the arguments
    local flag=$1
    shift
    "$bin" "$@" >"$tmp/out" 2>"$tmp/err"
    local code=$?
    [ $code = 2 ] || fail "$* exited $code, not 2"
    grep -q -- "$flag" "$tmp/err" || fail "$* did not name $flag: $(head -c 300 "$tmp/err")"
}
refused --frame-time sim --frame-time nan
refused --frame-time sim --frame-time inf
refused --frame-time sim --frame-time -inf
refused --ad-video-seconds --ad-video-seconds nan sim
refused --render-scale play --render-scale nan --frames 1
refused --render-scale play --render-scale 2 --frames 1
refused --seed --seed -1 sim
refused --seed --seed 1.5 sim
refused --seed --seed 18446744073709551616 sim

out=$("$bin" --seed 9223372036854775807 sim --matches 3 "${fast[@]}" 2>/dev/null) || fail "a seed of 2^63 - 1 exited $?"
seeds=$(python3 -c "import json,sys; print(' '.join(str(json.loads(l)['seed']) for l in sys.argv[1].splitlines()))" "$out")
[ "$seeds" = "9223372036854775807 9223372036854775808 9223372036854775809" ] || fail "seeds of a run: $seeds"
out=$("$bin" --seed 18446744073709551615 sim --matches 2 "${fast[@]}" 2>/dev/null) || fail "the largest seed exited $?"
seeds=$(python3 -c "import json,sys; print(' '.join(str(json.loads(l)['seed']) for l in sys.argv[1].splitlines()))" "$out")
[ "$seeds" = "18446744073709551615 0" ] || fail "the largest seed does not wrap to 0: $seeds"

# Seeds that share their low 32 bits are different seeds.
strip() { sed 's/"seed":[0-9]*,//; s/,"wall_ms":[0-9.e+-]*//' <<<"$1"; }
low=$("$bin" --seed 1 sim "${fast[@]}" 2>/dev/null)
high=$("$bin" --seed 4294967297 sim "${fast[@]}" 2>/dev/null)
[ "$(strip "$low")" != "$(strip "$high")" ] || fail "--seed 4294967297 played the match of --seed 1"

won=$("$bin" sim --driver autopilot --seed 1 --quiet --save "$tmp/sim.db" 2>/dev/null) || fail "autopilot sim exited $?"
reward=$(field "$won" reward)
paid=$(( $(field "$won" coins_after) - $(field "$won" coins_before) ))
python3 -c "import sys; r=float(sys.argv[1]); sys.exit(0 if r == int(r) == int(sys.argv[2]) else 1)" "$reward" "$paid" ||
    fail "the reported reward $reward is not the $paid coins paid"

finish "flag"
