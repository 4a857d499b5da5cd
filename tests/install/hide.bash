# Runs commands with folders hidden under empty ones, so an installed game can only use what was installed.
# `hide_init SCRATCH` sees whether mount namespaces can be had (a locked-down container has none: then the
# commands run as they are and it says so once); `hidden_dirs DIR... -- COMMAND...` runs one command.
hide=()
hide_init() {
    hide=(unshare -m)
    [ "$(id -u)" -eq 0 ] || hide=(unshare -r -m)
    if ! "${hide[@]}" mount -t tmpfs none "$1" 2>"$1/unshare.err"; then
        echo "note: cannot hide the checkout here ($(head -1 "$1/unshare.err")); the install is still checked"
        hide=()
    fi
}
hidden_dirs() {
    if [ ${#hide[@]} = 0 ]; then
        while [ "$1" != -- ]; do shift; done
        shift
        "$@"
        return
    fi
    "${hide[@]}" bash -c '
        set -e
        while [ "$1" != -- ]; do
            [ -d "$1" ] && mount -t tmpfs none "$1"
            shift
        done
        shift
        exec "$@"' hidden "$@"
}
