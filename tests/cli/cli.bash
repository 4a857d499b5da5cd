# shellcheck shell=bash disable=SC2034  # the checks use what this sets
# Shared by the command-line checks: sourced, not run (ctest runs the *.sh files). Takes the game binary as
# $1. Gives bin, tmp (removed at exit) with the XDG folders inside it, fail, field and finish.
set -uo pipefail
bin=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export XDG_STATE_HOME=$tmp/state XDG_DATA_HOME=$tmp/data XDG_CONFIG_HOME=$tmp/config
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
# One field of a JSON line: field LINE NAME.
field() { python3 -c "import json,sys; print(json.loads(sys.argv[1])[sys.argv[2]])" "$1" "$2"; }
# The end of a check: says so when all of WHAT passed; the failures are the exit status.
finish() {
    [ $failures = 0 ] && echo "all $1 checks passed"
    exit $failures
}
