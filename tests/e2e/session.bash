# shellcheck shell=bash disable=SC2034,SC2154  # width comes from the script, which uses the rest
# Shared by the sessions in the real window: sourced with the script's arguments, not run (ctest runs the
# *.sh files). Gives bin (the game, the first argument), here (this folder), tmp, save, log, shots,
# fail/die, within, start_game, play_script, close_game, closes_cleanly, stored, at, click, screenshot,
# screen_until, check_picture, colour_at, differs.

set -uo pipefail
bin=$1
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

# Reruns the calling script under a fresh Xvfb, or exits 77 (skipped) when there is none.
if [ -z "${CROPTRAIN_E2E_DISPLAY:-}" ]; then
    if ! command -v xvfb-run >/dev/null 2>&1; then
        echo "SKIP: xvfb-run is not installed (apt-get install xvfb xauth)"
        exit 77
    fi
    exec xvfb-run -a -s "-screen 0 1280x720x24" env CROPTRAIN_E2E_DISPLAY=1 bash "$0" "$@"
fi

tmp=$(mktemp -d)
game=
# CROPTRAIN_E2E_KEEP=DIR keeps the session's log, save and screenshots there, to look at after a failure.
cleanup() {
    [ -n "$game" ] && kill "$game" 2>/dev/null
    if [ -n "${CROPTRAIN_E2E_KEEP:-}" ]; then
        mkdir -p "$CROPTRAIN_E2E_KEEP" && cp -r "$tmp"/. "$CROPTRAIN_E2E_KEEP"/
    fi
    rm -rf "$tmp"
}
trap cleanup EXIT
export XDG_STATE_HOME=$tmp/state XDG_DATA_HOME=$tmp/data XDG_CONFIG_HOME=$tmp/config
export SDL_AUDIODRIVER=dummy
# Under the sanitizers: the GL driver and D-Bus keep allocations until exit that are not ours to free.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
save=$tmp/save.db
log=$XDG_STATE_HOME/croptrain/croptrain.log
shots=$XDG_DATA_HOME/croptrain/screenshots
wid=
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
die() {
    echo "FAIL: $*"
    echo "--- game output:"
    cat "$tmp/out" 2>/dev/null
    exit 1
}
# Waits up to $1 seconds for the command after it to succeed.
within() {
    local limit=$(($1 * 10)) i
    shift
    for ((i = 0; i < limit; i++)); do
        "$@" && return 0
        sleep 0.1
    done
    return 1
}
command -v xdotool >/dev/null || die "xdotool is not installed"

# Starts the game with these play options, waits for its window and gives it the keyboard; sets game, wid.
start_game() {
    "$bin" play "$@" --save "$save" >"$tmp/out" 2>&1 &
    game=$!
    wid=$(timeout 30 xdotool search --sync --name '^Crop Train$' 2>/dev/null | head -1)
    [ -n "$wid" ] || die "no game window appeared"
    within 30 grep -q "^.*sound: " "$log" || die "the game did not get past opening its window"
    sleep 1
    xdotool windowfocus --sync "$wid" || die "the window cannot take the focus"
}

# Plays a session from an input script ($1: lines "PASS VERB ARGS", as engine/platform/input_script.h
# describes) with the play options after it, seeded and at a fixed 1/60 s a frame, until the script closes
# the game; returns the game's exit status. Nothing here waits on the clock, so a busy machine plays the
# same frames as a quiet one, only slower.
play_script() {
    local script=$1
    shift
    timeout 900 "$bin" --seed 1 play --input-script "$script" "$@" --save "$save" >"$tmp/out" 2>&1
}

# A script's "click" line for the point X, Y of the 1920 x 1080 layout in a 16:9 window.
click_line() { awk -v p="$1" -v x="$2" -v y="$3" 'BEGIN { printf "%d click %.4f %.4f\n", p, x / 1920, y / 1080 }'; }

# The pass a line of the log says the script reached, for checks that something came before something.
logged_pass() { grep -o "input script: pass [0-9]*: $1\$" "$log" | head -1 | sed 's/input script: pass \([0-9]*\):.*/\1/'; }

# Closes the window as its close button would and waits for the game to end; returns its exit status.
# $closing, when set, goes before the message when it does not end.
close_game() {
    python3 "$here/x11.py" close "$wid"
    within 30 bash -c "! kill -0 $game 2>/dev/null" ||
        die "${closing:+$closing: }the game did not quit when its window was closed"
    local status=0
    wait "$game" || status=$?
    game=
    return $status
}

# The same as a check: the game exits 0 and has printed no error.
closes_cleanly() {
    close_game || fail "the game exited $? after its window was closed"
    if grep -qi "error" "$tmp/out"; then
        fail "the game reported errors: $(grep -i error "$tmp/out")"
    fi
}

# A value in the session's save.
stored() { "$bin" store get "$1" --save "$save" 2>/dev/null; }

# Every canvas is laid out for 1920 x 1080. A 16:9 window of the script's $width shows that layout whole,
# scaled by its width over 1920: "X Y" in the window of the point X, Y of the layout, from its top left.
at() { awk -v x="$1" -v y="$2" -v w="$width" 'BEGIN { s = w / 1920; printf "%d %d", x * s + 0.5, y * s + 0.5 }'; }

# Clicks at "X Y" in the window, then gives the screen $click_pause seconds to answer when the script sets it.
click() {
    # shellcheck disable=SC2086
    xdotool mousemove --window "$wid" $1 click 1
    if [ -n "${click_pause:-}" ]; then
        sleep "$click_pause"
    fi
}

# F12, as the player would; prints the path of the picture once the game says it is written, or fails.
screenshot() {
    local had
    had=$(grep -c "screenshot saved: " "$log")
    xdotool key F12
    within 30 bash -c "[ \$(grep -c 'screenshot saved: ' '$log') -gt $had ]" || return 1
    grep "screenshot saved: " "$log" | tail -1 | sed 's/.*screenshot saved: //'
}

# Takes screenshots for up to $1 seconds until the command after it accepts one (given as its last
# argument); prints that one.
screen_until() {
    local limit=$1 start=$SECONDS png
    shift
    while ((SECONDS - start < limit)); do
        png=$(screenshot) || return 1
        if "$@" "$png"; then
            echo "$png"
            return 0
        fi
        sleep 0.5
    done
    return 1
}

# "WIDTHxHEIGHT COLOURS" of a PNG; a real frame of the field has many colours.
check_picture() {
    local what=$1 png=$2 size=$3 info
    info=$(python3 "$here/png_check.py" "$png") || {
        fail "$what: $info"
        return
    }
    [ "${info% *}" = "$size" ] || fail "$what is ${info% *}, not $size"
    [ "${info#* }" -ge 16 ] || fail "$what is blank or nearly: ${info#* } colours"
}

# Whether the pixel at "X Y" of the PNG is near the colour RRGGBB: colour_at "X Y" RRGGBB PNG.
colour_at() { python3 "$here/png_check.py" "$3" --at "${1% *}" "${1#* }" "$2" >/dev/null; }

# Share of pixels that differ between two pictures, above the share given? Boxes to leave out may follow
# (--except X0 Y0 X1 Y1).
differs() {
    local share
    share=$(python3 "$here/png_check.py" "$1" "$2" "${@:4}") || return 1
    python3 -c "import sys; sys.exit(0 if float('$share') > $3 else 1)"
}
