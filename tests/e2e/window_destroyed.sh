#!/usr/bin/env bash
# Another program destroys the game's window outright, with no window manager asking it to close first
# (xdotool windowclose, a task manager): while a match is being driven and drawn, and while the window is
# hidden and nothing is drawn. Each time the game quits with status 0, says why in its log, and its save
# still holds what the session wrote.
# shellcheck source=session.bash
source "$(dirname "${BASH_SOURCE[0]}")/session.bash" "$@"


for when in driving hidden; do
    rm -f "$log"
    start_game --scene PlayArea --level 0 --size 640x360
    if [ $when = driving ]; then
        xdotool keydown w
        sleep 1
    else
        xdotool windowunmap "$wid"
        within 10 grep -q "game paused" "$log" || fail "$when: hiding the window did not pause the game"
    fi
    xdotool windowclose "$wid"
    within 30 bash -c "! kill -0 $game 2>/dev/null" || die "$when: the game went on without its window"
    wait "$game"
    status=$?
    game=
    [ $when = driving ] && xdotool keyup w
    [ $status = 0 ] || fail "$when: the game exited $status when its window was destroyed"
    grep -q "the game window was destroyed by another program" "$log" ||
        fail "$when: the log does not say why the game quit"
    grep -q "X Error" "$tmp/out" && fail "$when: the game died on an X error: $(grep -A2 "X Error" "$tmp/out")"
    [ "$(stored Total_Coins)" = 500 ] || fail "$when: Total_Coins is '$(stored Total_Coins)', not the first-run 500"
done

[ $failures = 0 ] && echo "a window destroyed by another program passed"
exit $failures
