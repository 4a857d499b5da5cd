#!/usr/bin/env bash
# The command line as a player or a script meets it: save files good and bad, assets good and bad, wrong flags.
# shellcheck source=cli.bash
source "$(dirname "${BASH_SOURCE[0]}")/cli.bash" "$1"
src=$2

# A new save file: nothing in it, status 0.
out=$("$bin" store dump --save "$tmp/new.db" 2>"$tmp/err") || fail "dump of a new file exited $?"
[ -z "$out" ] || fail "dump of a new file printed: $out"

# Garbage bytes: a fresh store, the bad file kept aside, and one line saying so.
head -c 4096 /dev/urandom >"$tmp/bad.db"
cp "$tmp/bad.db" "$tmp/bad.copy"
"$bin" store dump --save "$tmp/bad.db" 2>"$tmp/err" || fail "dump of a garbage file exited $?"
kept=$(ls "$tmp"/bad.db.corrupt-* 2>/dev/null | head -1)
[ -n "$kept" ] || fail "the garbage file was not kept aside"
[ -n "$kept" ] && { cmp -s "$kept" "$tmp/bad.copy" || fail "the kept file is not the original bytes"; }
grep -q "bad.db.corrupt-" "$tmp/err" || fail "nothing said the file was kept aside: $(cat "$tmp/err")"
grep -q "bad.db.corrupt-" "$XDG_STATE_HOME/croptrain/croptrain.log" || fail "the log file does not say so"

# A short offscreen start writes first-run values; get and reset work on them.
SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "$bin" play --frames 2 --save "$tmp/p.db" >/dev/null 2>&1 ||
    fail "play exited $?"
[ "$("$bin" store get Total_Coins --save "$tmp/p.db" 2>/dev/null)" = "500" ] || fail "Total_Coins is not 500"
[ "$("$bin" store get Sound --save "$tmp/p.db" 2>/dev/null)" = "1" ] || fail "Sound is not 1"
[ "$("$bin" store get No_Such_Key --save "$tmp/p.db" 2>/dev/null)" = "0" ] || fail "an absent key does not read 0"
"$bin" store dump --save "$tmp/p.db" | head -1 | grep -qx "Car_1_Own int 1" || fail "dump is not sorted KEY TYPE VALUE"
"$bin" store reset --save "$tmp/p.db" >/dev/null 2>&1 || fail "reset exited $?"
[ -z "$("$bin" store dump --save "$tmp/p.db" 2>/dev/null)" ] || fail "reset left keys behind"

# Values written by another tool with another SQLite type: read by their value, and the menu's first-run
# step keeps the progress; a value that is no number of its type keeps the whole save aside, unerased.
"$bin" store set Total_Coins int 1239 --save "$tmp/typed.db" >/dev/null 2>&1
sql() { python3 -c "import sqlite3,sys; c=sqlite3.connect(sys.argv[1]); c.executescript(sys.argv[2]); c.commit()" "$@"; }
sql "$tmp/typed.db" "INSERT OR REPLACE INTO prefs VALUES('Total_Coins', 1, '1239');
                     INSERT OR REPLACE INTO prefs VALUES('Default_Values', 1, 100.0);
                     INSERT OR REPLACE INTO prefs VALUES('Current_Level', 7, 1);"
[ "$("$bin" store get Total_Coins --save "$tmp/typed.db" 2>"$tmp/err")" = "1239" ] ||
    fail "coins stored as text do not read 1239: $(cat "$tmp/err")"
SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "$bin" play --frames 2 --save "$tmp/typed.db" >/dev/null 2>&1 ||
    fail "play on a save of other types exited $?"
[ "$("$bin" store get Total_Coins --save "$tmp/typed.db" 2>/dev/null)" = "1239" ] ||
    fail "the first-run step erased a save whose marker was stored as a real"
[ "$("$bin" store get Current_Level --save "$tmp/typed.db" 2>/dev/null)" = "1" ] || fail "the level was lost"
sql "$tmp/typed.db" "INSERT OR REPLACE INTO prefs VALUES('Total_Coins', 1, x'0102');"
"$bin" store dump --save "$tmp/typed.db" >/dev/null 2>"$tmp/err" || fail "dump of a save holding a blob exited $?"
ls "$tmp"/typed.db.corrupt-* >/dev/null 2>&1 || fail "a save whose coins are a blob was not kept aside"
grep -q "Total_Coins holds a blob" "$tmp/err" || fail "nothing said why: $(cat "$tmp/err")"

# A -wal that cannot be the save's (a pipe, a link to /dev/zero): the save opens with its coins at once, and
# the -wal is kept aside, never read or waited on.
for kind in pipe zero; do
    "$bin" store set Total_Coins int 777 --save "$tmp/$kind.db" >/dev/null 2>&1
    if [ $kind = pipe ]; then mkfifo "$tmp/$kind.db-wal"; else ln -s /dev/zero "$tmp/$kind.db-wal"; fi
    got=$(timeout 30 "$bin" store get Total_Coins --save "$tmp/$kind.db" 2>"$tmp/err")
    [ "$got" = 777 ] || fail "a save beside a -wal that is a $kind read \"$got\": $(head -c 300 "$tmp/err")"
    ls "$tmp/$kind.db-wal.corrupt-"* >/dev/null 2>&1 || fail "a -wal that is a $kind was not kept aside"
done

# Shipped assets: ten level lines. A broken asset: file, JSON path and problem, status 2.
lines=$("$bin" assets check --assets "$src/assets" | grep -c '^level ')
[ "$lines" = "10" ] || fail "assets check printed $lines level lines"
mkdir -p "$tmp/assets"
sed '0,/"lvlTime": [0-9]*/s//"lvlTime": "soon"/' "$src/assets/levels.json" >"$tmp/assets/levels.json"
"$bin" assets check --assets "$tmp/assets" >/dev/null 2>"$tmp/err"
status=$?
[ $status = 2 ] || fail "a broken asset exited $status"
grep -q "levels.json: /levels/0/lvlTime: " "$tmp/err" || fail "the message lacks file and path: $(cat "$tmp/err")"

# A wrong flag: a clear message and status 2.
"$bin" store dump --no-such-flag >/dev/null 2>"$tmp/err"
status=$?
[ $status = 2 ] || fail "a wrong flag exited $status"
grep -qi "no-such-flag" "$tmp/err" || fail "the wrong flag is not named: $(cat "$tmp/err")"

finish "command-line"
