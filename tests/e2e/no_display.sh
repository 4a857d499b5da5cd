#!/usr/bin/env bash
# Starting the game where there is nothing to show it on: one clear line, status 2, and the save untouched.
# Needs no X server, so it runs everywhere.
set -uo pipefail
bin=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export XDG_STATE_HOME=$tmp/state XDG_DATA_HOME=$tmp/data XDG_CONFIG_HOME=$tmp/config
export SDL_AUDIODRIVER=dummy
# Under the sanitizers: the GL driver and D-Bus keep allocations until exit that are not ours to free.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# No display, no driver asked for: SDL would quietly draw off screen; the game says so instead.
for args in "play" "" "play --scene PlayArea --level 0"; do
    # shellcheck disable=SC2086
    env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER= "$bin" $args --save "$tmp/save.db" >"$tmp/out" 2>"$tmp/err"
    status=$?
    [ $status = 2 ] || fail "'croptrain $args' with no display exited $status"
    [ "$(wc -l <"$tmp/err")" = 1 ] || fail "'croptrain $args' printed more than one line: $(cat "$tmp/err")"
    grep -q "no display" "$tmp/err" || fail "the line does not say there is no display: $(cat "$tmp/err")"
    grep -q "xvfb-run" "$tmp/err" && grep -q "SDL_VIDEODRIVER=offscreen" "$tmp/err" ||
        fail "the line does not say how to run anyway: $(cat "$tmp/err")"
    [ -s "$tmp/out" ] && fail "stdout was not empty: $(cat "$tmp/out")"
done
[ -e "$tmp/save.db" ] && fail "the save file was touched without a window"

# The dummy driver cannot make GL windows: said so, same status.
env -u DISPLAY SDL_VIDEODRIVER=dummy "$bin" play --save "$tmp/save.db" >/dev/null 2>"$tmp/err"
status=$?
[ $status = 2 ] || fail "the dummy video driver exited $status"
grep -q "dummy video driver" "$tmp/err" || fail "the dummy driver is not named: $(cat "$tmp/err")"

# Asked for explicitly, drawing off screen works: a scripted run plays its frames and writes the first-run
# values, without an X server.
env -u DISPLAY SDL_VIDEODRIVER=offscreen "$bin" play --frames 3 --save "$tmp/save.db" >/dev/null 2>"$tmp/err" ||
    fail "an offscreen run exited $?: $(cat "$tmp/err")"
[ "$("$bin" store get Default_Values --save "$tmp/save.db" 2>/dev/null)" = "100" ] ||
    fail "the offscreen run did not write the first-run values"

# Bad window options: named, status 2.
for args in "--size 10x10" "--size big" "--windowed --fullscreen" "--level 10" "--frames 0"; do
    # shellcheck disable=SC2086
    SDL_VIDEODRIVER=offscreen "$bin" play $args --save "$tmp/save.db" >/dev/null 2>"$tmp/err"
    status=$?
    [ $status = 2 ] || fail "'play $args' exited $status"
    [ -s "$tmp/err" ] || fail "'play $args' said nothing"
done
SDL_VIDEODRIVER=offscreen "$bin" play --scene Nowhere --frames 1 --save "$tmp/save.db" >/dev/null 2>"$tmp/err"
status=$?
[ $status = 2 ] || fail "an unknown scene exited $status"
grep -q '"Nowhere"' "$tmp/err" || fail "the unknown scene is not named: $(cat "$tmp/err")"

[ $failures = 0 ] && echo "all no-display checks passed"
exit $failures
