#!/usr/bin/env bash
# Builds the fuzzers, replays one's corpus and fuzzes it for SECONDS more:
#   fuzz.sh SOURCE_DIR WORK_DIR TARGET SECONDS      (TARGET: catalogue or wal)
# Prints the inputs tried and the crashes found; a crash fails the test and its input is kept in WORK_DIR.
# 77 (skipped) when clang's libFuzzer is not installed.
set -uo pipefail
src=$1
work=$2
target=$3
seconds=$4
mkdir -p "$work"
"$src/fuzz/build.sh" "$work" "$src" "$target" || exit $?
fuzzer=$work/${target}_fuzz
dict=()
[ -f "$src/fuzz/$target.dict" ] && dict=(-dict="$src/fuzz/$target.dict")

# Every input the corpus holds, as it is.
if ! "$fuzzer" -runs=0 "$src"/fuzz/corpus/"$target"/* >"$work/replay.log" 2>&1; then
    echo "FAIL: the corpus replay crashed"
    tail -30 "$work/replay.log"
    exit 1
fi

# New inputs grow in a scratch copy; the checked-in corpus stays as it is.
rm -rf "$work/corpus" "$work/crashes"
mkdir -p "$work/corpus" "$work/crashes"
cp "$src"/fuzz/corpus/"$target"/* "$work/corpus/"
"$fuzzer" -max_total_time="$seconds" "${dict[@]}" -max_len=65536 \
    -rss_limit_mb=2048 -timeout=10 -artifact_prefix="$work/crashes/" -print_final_stats=1 \
    "$work/corpus" >"$work/fuzz.log" 2>&1
status=$?
runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$work/fuzz.log" | grep -o '[0-9]*$')
crashes=$(find "$work/crashes" -type f | wc -l)
echo "$target fuzz inputs ${runs:-0} in ${seconds} s, crashes $crashes, corpus $(ls "$work/corpus" | wc -l) inputs"
if [ $status != 0 ] || [ "$crashes" != 0 ]; then
    echo "FAIL: the fuzzer found a crash (exit $status); inputs kept in $work/crashes"
    grep -E 'ERROR|SUMMARY|error line' "$work/fuzz.log" | head -20
    exit 1
fi
