#!/usr/bin/env bash
# The desktop entry and the AppStream metainfo as desktops and software centres read them, and what they
# promise: the release the build is, the screenshots the README shows, icons of the sizes their folders say.
set -uo pipefail
bin=$1
build=$2
src=$3
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
desktop=$build/dist/org.croptrain.game.desktop
metainfo=$build/dist/org.croptrain.game.metainfo.xml

out=$(desktop-file-validate "$desktop" 2>&1) || fail "desktop-file-validate: ${out:-exit status $?}"
out=$(appstreamcli validate --no-net "$metainfo" 2>&1) || fail "appstreamcli validate: $out"

version=$("$bin" --version)
newest=$(grep -o '<release version="[^"]*"' "$metainfo" | head -1 | cut -d'"' -f2)
[ "$newest" = "$version" ] || fail "the newest release in the metainfo is $newest, the build is $version"

for shot in $(grep -o '/screenshots/[^<]*\.png' "$metainfo" | xargs -n1 basename); do
    [ -f "$src/docs/screenshots/$shot" ] || fail "the metainfo shows $shot, which docs/screenshots lacks"
done

for png in "$src"/dist/icons/org.croptrain.game-*.png; do
    size=${png##*-}
    size=${size%.png}
    read -r got _ < <(python3 "$src/tests/e2e/png_check.py" "$png")
    [ "$got" = "${size}x${size}" ] || fail "$(basename "$png") is $got"
done

[ $failures = 0 ] && echo "desktop entry and metainfo are valid"
exit $failures
