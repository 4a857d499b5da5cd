#!/usr/bin/env bash
# The Debian package as Debian's own checker and a user see it: lintian with no error and no warning, then
# the package unpacked into a scratch root and its game started from there, with the checkout and the build
# tree out of reach, to draw the menu the build tree's game draws.
# Usage: package.sh PACKAGE.deb CHECKOUT BUILD_TREE_GAME
set -uo pipefail
deb=$1
src=$2
built=$3
here=$(cd "$(dirname "$0")" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export XDG_STATE_HOME=$tmp/state XDG_DATA_HOME=$tmp/data XDG_CONFIG_HOME=$tmp/config
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
unset CROPTRAIN_ASSETS
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# lintian's info tags are printed for the reader; errors and warnings fail.
lintian --tag-display-limit 0 --display-info --fail-on error,warning "$deb" 2>&1 | grep -v '^running with root' | tee "$tmp/lintian.out"
status=${PIPESTATUS[0]}
[ "$status" = 0 ] || fail "lintian exited $status"
grep -q '^[EW]: ' "$tmp/lintian.out" && fail "lintian reports errors or warnings"

root=$tmp/root
dpkg -x "$deb" "$root" || { echo "FAIL: dpkg -x could not unpack $deb"; exit 1; }
for file in usr/games/croptrain usr/share/croptrain/levels.json usr/share/man/man6/croptrain.6.gz \
    usr/share/doc/croptrain/copyright usr/share/doc/croptrain/changelog.gz \
    usr/share/applications/org.croptrain.game.desktop usr/share/metainfo/org.croptrain.game.metainfo.xml \
    usr/share/croptrain/music/music_menu.ogg usr/share/croptrain/music/music_hoedown.ogg \
    usr/share/croptrain/music/music_two_step.ogg usr/share/croptrain/music/music_picnic.ogg; do
    [ -f "$root/$file" ] || fail "the package lacks $file"
done
[ -e "$root/usr/share/croptrain/fonts" ] && fail "the package carries its own fonts beside fonts-dejavu-core"
bin=$root/usr/games/croptrain

version=$(dpkg-deb -f "$deb" Version)
[ "$("$bin" --version)" = "$version" ] || fail "the game says it is $("$bin" --version), the package $version"

. "$here/hide.bash"
hide_init "$tmp"
hidden() { hidden_dirs "$(dirname "$built")" "$src" -- "$@"; }

# The menu from the unpacked package, then the same frames from the build tree: one picture.
log=$XDG_STATE_HOME/croptrain/croptrain.log
shot=(play --size 640x360 --frames 30 --screenshot)
hidden "$bin" --seed 3 "${shot[@]}" "$tmp/package.png" >/dev/null 2>"$tmp/err" ||
    fail "the packaged game exited $?: $(cat "$tmp/err")"
grep -q "font: \|no game assets" "$log" 2>/dev/null && fail "the packaged game: $(grep "font: \|no game assets" "$log")"
if [ -s "$tmp/package.png" ] && read -r size colours < <(python3 "$src/tests/e2e/png_check.py" "$tmp/package.png"); then
    [ "$size" = 640x360 ] || fail "the screenshot is $size, not 640x360"
    [ "$colours" -gt 200 ] || fail "the screenshot holds only $colours colours"
    XDG_DATA_HOME=$tmp/data-build "$built" --seed 3 "${shot[@]}" "$tmp/build.png" >/dev/null 2>&1
    differ=$(python3 "$src/tests/e2e/png_check.py" "$tmp/package.png" "$tmp/build.png" 2>&1)
    python3 -c "import sys; sys.exit(0 if float('$differ') < 0.01 else 1)" 2>/dev/null ||
        fail "the packaged game's menu differs from the build tree's: $differ of the pixels"
else
    fail "no readable screenshot from the packaged game"
fi

# What the packaged game plays, recorded through SDL's disk driver: its own music, not silence.
SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=$tmp/sound.f32 hidden "$bin" play --size 320x240 --frames 90 \
    --screenshot "$tmp/sound.png" >/dev/null 2>"$tmp/err" || fail "the packaged game with sound exited $?: $(cat "$tmp/err")"
level=$(python3 -c "
import array, math, sys
a = array.array('f'); a.frombytes(open(sys.argv[1], 'rb').read())
print(round(10 * math.log10(sum(x * x for x in a) / len(a) + 1e-12)) if a else -120)" "$tmp/sound.f32" 2>/dev/null)
[ "${level:--120}" -gt -45 ] || fail "the packaged game's menu is silent (${level:-no recording} dBFS)"

[ $failures = 0 ] && echo "the package is lintian clean and its game runs"
exit $failures
