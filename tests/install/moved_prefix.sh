#!/usr/bin/env bash
# The game as a user installs it: `cmake --install` into a scratch prefix, the prefix copied elsewhere and
# the original removed, then run from the copy with the checkout, the build tree and the system's DejaVu
# fonts out of reach, so only what was installed can serve. Also where the assets are looked for, in order.
set -uo pipefail
cmake=$1
build=$2
src=$3
build_type=${4:-}
here=$(cd "$(dirname "$0")" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export XDG_STATE_HOME=$tmp/state XDG_DATA_HOME=$tmp/data XDG_CONFIG_HOME=$tmp/config
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
unset CROPTRAIN_ASSETS
# Under the sanitizers: the GL driver keeps allocations until exit that are not ours to free.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
log=$XDG_STATE_HOME/croptrain/croptrain.log
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
case "$tmp/" in "$src"/* | "$build"/*) echo "the scratch folder $tmp is inside the trees it must hide"; exit 1 ;; esac

"$cmake" --install "$build" --prefix "$tmp/first" >"$tmp/install.out" 2>&1
status=$?
if [ $status != 0 ]; then
    cat "$tmp/install.out"
    echo "FAIL: cmake --install exited $status"
    exit 1
fi
for file in bin/croptrain share/croptrain/levels.json share/croptrain/fonts/DejaVuSans.ttf \
    share/croptrain/fonts/DejaVuSans-Bold.ttf share/applications/org.croptrain.game.desktop \
    share/metainfo/org.croptrain.game.metainfo.xml share/icons/hicolor/scalable/apps/org.croptrain.game.svg \
    share/icons/hicolor/16x16/apps/org.croptrain.game.png share/icons/hicolor/512x512/apps/org.croptrain.game.png \
    share/man/man6/croptrain.6.gz share/doc/croptrain/copyright share/doc/croptrain/changelog.gz \
    share/croptrain/music/music_menu.ogg share/croptrain/music/music_hoedown.ogg \
    share/croptrain/music/music_two_step.ogg share/croptrain/music/music_picnic.ogg \
    share/croptrain/music/jingle_success.ogg; do
    [ -f "$tmp/first/$file" ] || fail "the install lacks $file"
done
appstreamcli validate-tree --no-net "$tmp/first" >"$tmp/tree.out" 2>&1 ||
    fail "the installed tree does not validate: $(cat "$tmp/tree.out")"

cp -a "$tmp/first" "$tmp/moved" && rm -rf "$tmp/first"
bin=$tmp/moved/bin/croptrain
installed=$tmp/moved/share/croptrain

# The checkout, the build tree and the system fonts hidden: only the moved prefix can serve.
. "$here/hide.bash"
hide_init "$tmp"
hidden() { hidden_dirs /usr/share/fonts/truetype/dejavu "$build" "$src" -- "$@"; }
if [ ${#hide[@]} != 0 ]; then
    hidden test -e "$src/CMakeLists.txt" && fail "the checkout is still in reach inside the hidden run"
fi

# From the moved prefix: its own assets and the ten levels.
out=$(hidden "$bin" assets check 2>"$tmp/err") || fail "assets check from the moved prefix exited $?: $(cat "$tmp/err")"
[ "$(echo "$out" | head -1)" = "assets $installed" ] || fail "assets came from elsewhere: $(echo "$out" | head -1)"
[ "$(echo "$out" | grep -c '^level ')" = 10 ] || fail "assets check did not list ten levels: $out"

# A scripted match from the moved prefix draws the game, its text in the shipped font, its window with the
# icon built in.
rm -f "$log"
hidden "$bin" play --scene PlayArea --level 0 --size 640x360 --frames 20 --screenshot "$tmp/shot.png" \
    >/dev/null 2>"$tmp/err" || fail "play from the moved prefix exited $?: $(cat "$tmp/err")"
if read -r size colours < <(python3 "$src/tests/e2e/png_check.py" "$tmp/shot.png" 2>/dev/null); then
    [ "$size" = 640x360 ] || fail "the screenshot is $size, not 640x360"
    [ "$colours" -gt 200 ] || fail "the screenshot holds only $colours colours"
else
    fail "no readable screenshot"
fi
grep -q "font: " "$log" && fail "the font did not load: $(grep "font: " "$log")"
grep -q "window icon: " "$log" && fail "the window has no icon: $(grep "window icon: " "$log")"

# Where the assets are looked for, in order: the flag, then the variable, then beside the executable; a
# folder the player named is the only one tried.
mkdir -p "$tmp/empty" "$tmp/other"
cp "$installed/levels.json" "$tmp/other/"
check_from() {  # WANT_FOLDER ENV... -- ARGS...
    local want=$1
    shift
    local envs=()
    while [ "$1" != -- ]; do envs+=("$1"); shift; done
    shift
    local first
    first=$(env "${envs[@]}" "$bin" assets check "$@" 2>/dev/null | head -1)
    [ "$first" = "assets $want" ] || fail "with ${envs[*]} $*: got \"$first\", wanted assets from $want"
}
check_from "$tmp/other" CROPTRAIN_ASSETS="$tmp/other" -- 
check_from "$installed" CROPTRAIN_ASSETS="$tmp/empty" -- --assets "$installed"
check_from "$installed" CROPTRAIN_ASSETS= --

while IFS='|' read -r what envs args named; do
    env $envs "$bin" assets check $args >/dev/null 2>"$tmp/err"
    status=$?
    [ $status = 2 ] || fail "$what: exited $status, not 2"
    grep -qF -- "$named" "$tmp/err" || fail "$what: the message does not name $named: $(cat "$tmp/err")"
done <<CASES
an empty --assets folder||--assets $tmp/empty|$tmp/empty (--assets)
a missing --assets folder||--assets $tmp/nowhere|$tmp/nowhere (--assets)
an empty folder in the variable|CROPTRAIN_ASSETS=$tmp/empty||$tmp/empty (\$CROPTRAIN_ASSETS)
CASES

# An install whose assets were deleted: with the trees hidden, one line naming every place it looked.
cp -a "$tmp/moved" "$tmp/broken" && rm "$tmp/broken/share/croptrain/levels.json"
if [ ${#hide[@]} != 0 ]; then
    hidden "$tmp/broken/bin/croptrain" play --frames 1 >/dev/null 2>"$tmp/err"
    status=$?
    [ $status = 2 ] || fail "play with the installed assets gone exited $status, not 2"
    for place in "$tmp/broken/share/croptrain (installed beside the executable)" \
        "$tmp/broken/bin/assets (the build's copy)"; do
        grep -qF "$place" "$tmp/err" || fail "the message does not name $place: $(cat "$tmp/err")"
    done
    [ "$(grep -c "no game assets" "$tmp/err")" = 1 ] || fail "not one line: $(cat "$tmp/err")"
fi

# The executable alone, with nothing installed beside it: a development build falls back to its checkout, a
# release build must not know where it was built.
mkdir -p "$tmp/alone" && cp "$bin" "$tmp/alone/"
first=$("$tmp/alone/croptrain" assets check 2>"$tmp/err" | head -1)
if [ "$build_type" = Debug ]; then
    [ "$first" = "assets $src/assets" ] || fail "a lone Debug executable did not fall back to the checkout: $first"
else
    grep -qF "$src" "$tmp/err" && fail "a lone $build_type executable looked in the checkout: $(cat "$tmp/err")"
    [ -z "$first" ] || fail "a lone $build_type executable found assets: $first"
fi

[ $failures = 0 ] && echo "the moved install runs"
exit $failures
