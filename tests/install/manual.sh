#!/usr/bin/env bash
# The manual page and --help say the same: each command's options and subcommands in both, the name line is
# --help's headline, the version the game's. The page is checked as man formats it, without a warning.
set -uo pipefail
bin=$1
page=$2
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# The options a --help lists (-h,--help aside), one a line, sorted.
help_options() { "$bin" "$@" --help | grep -o '^  --[a-z-]*' | sed 's/^ *//' | sort -u; }
help_commands() { "$bin" "$@" --help | sed -n '/^Subcommands:/,$p' | grep -o '^  [a-z]*' | sed 's/^ *//'; }
# The options of one section of the page: from its heading to the next.
page_options() {
    sed -n "/^\.S[HS] \"\{0,1\}$1\"\{0,1\}\$/,/^\.S[HS] /p" "$page" | grep -o '^\.BR* \\-\\-[a-z\\-]*\|^\.BI \\-\\-[a-z\\-]*' |
        sed 's/^\.B[IR]* //; s/\\//g' | grep -v '^--help$' | sort -u
}
while IFS='|' read -r section command; do
    want=$(help_options $command | grep -v '^--help$')
    got=$(page_options "$section")
    [ "$want" = "$got" ] || fail "options of '${command:-croptrain}' in --help and in '$section' differ:
$(diff <(echo "$want") <(echo "$got"))"
done <<SECTIONS
OPTIONS|
Options of play|play
Options of sim|sim
SECTIONS

commands=$(sed -n '/^\.SH COMMANDS/,/^\.SH /p' "$page" | grep '^\.BI\? ' | sed 's/^\.BI\? "\{0,1\}//; s/"//g; s/ *$//')
for top in $(help_commands); do
    subs=$(help_commands "$top")
    for name in ${subs:-""}; do
        entry=$(echo "$top $name" | sed 's/ *$//')
        echo "$commands" | grep -q "^$entry\b" || fail "the page's COMMANDS lack '$entry'"
    done
done

headline=$("$bin" --help | head -1)
name=$(sed -n '/^\.SH NAME/{n;p}' "$page" | sed 's/ \\- /: /')
[ "${headline#*: }" = "${name#*: }" ] || fail "the name line says '${name#*: }', --help '${headline#*: }'"
version=$(grep '^\.TH ' "$page" | awk -F'"' '{print $4}' | cut -d' ' -f2)
[ "$version" = "$("$bin" --version)" ] || fail "the page is of version $version, the game $("$bin" --version)"

warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null)
[ -z "$warnings" ] || fail "man warns: $warnings"

[ $failures = 0 ] && echo "the manual page and --help agree"
exit $failures
