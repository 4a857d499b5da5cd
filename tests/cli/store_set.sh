#!/usr/bin/env bash
# `croptrain store set`: the game's own keys with their own types; anything else is refused with status 2
# and leaves the save exactly as it was (a refused first write does not even create the file).
# shellcheck source=cli.bash
source "$(dirname "${BASH_SOURCE[0]}")/cli.bash" "$1"
save=$tmp/s.db

"$bin" store set Total_Coins int 9 --save "$tmp/first.db" >/dev/null 2>&1 || fail "a first set on a new file exited $?"
"$bin" store set Total_Coins float 9 --save "$tmp/refused.db" >/dev/null 2>&1
[ ! -e "$tmp/refused.db" ] || fail "a refused set created the save file"

# Good writes, read back with get: fixed keys, composed keys, the ends of a range, floats.
while read -r key type value readback; do
    "$bin" store set "$key" "$type" "$value" --save "$save" >/dev/null 2>"$tmp/err" || fail "set $key $type $value: $(cat "$tmp/err")"
    got=$("$bin" store get "$key" --save "$save" 2>/dev/null)
    [ "$got" = "$readback" ] || fail "$key reads $got, not $readback"
done <<'CASES'
Total_Coins int 5000 5000
Player_Index int 9 9
Current_Level int 0 0
Total_Coins int 2147483647 2147483647
Sound float 0.25 0.25
Car_10_Own int 1 1
PlayerCollection_9_10 int 4 4
Old_Progress_3 float 37.5 37.5
UPG_ROLLER_10_SPIKE_SLOT int 3 3
UPG_TRACTOR_4_SPEED_MAX float 9.5 9.5
CASES
before=$("$bin" store dump --save "$save")

# Refusals: status 2, a line naming the fault, nothing written.
while read -r key type value why; do
    "$bin" store set "$key" "$type" "$value" --save "$save" >/dev/null 2>"$tmp/err"
    status=$?
    [ $status = 2 ] || fail "set $key $type $value exited $status"
    grep -qi -- "${why//_/ }" "$tmp/err" || fail "set $key $type $value said: $(cat "$tmp/err")"
done <<'CASES'
total_coins int 5 not_a_key_the_game_uses
Car_0_Own int 1 not_a_key_the_game_uses
Car_01_Own int 1 not_a_key_the_game_uses
Car_11_Own int 1 not_a_key_the_game_uses
UPG_ROLLER_1_SPEED_SLOTS int 1 not_a_key_the_game_uses
Total_Coins float 5 holds_int_values
Sound int 1 holds_float_values
Total_Coins bool 1 int_or_float
Total_Coins int 12abc 32-bit_integer
Total_Coins int 99999999999 32-bit_integer
Total_Coins int 1.5 32-bit_integer
Sound float nan finite
Sound float inf finite
Sound float 0.5x finite
Player_Index int 10 holds_0_to_9,_not_10
Player_Index int 2147483647 holds_0_to_9,_not_2147483647
Current_Level int -1 holds_0_to_9,_not_-1
Total_Coins int -20 holds_0_to_2147483647
UPG_ROLLER_1_SPEED_SLOT int 6 holds_0_to_5
Sound float 1.5 holds_0_to_1
CASES
after=$("$bin" store dump --save "$save")
[ "$before" = "$after" ] || fail "a refused set changed the save"

finish "store set"
