#!/usr/bin/env bash
# The menu's ways to ads and out of the game, in the real window under Xvfb: FREE 500 plays a video and pays
# 500 coins; offline and with no ads to fill it only says why; SHARE puts the invitation on the clipboard;
# RATE and MORE GAMES hand the store's addresses to the desktop (a stub xdg-open first on PATH records them).
# shellcheck source=session.bash
source "$(dirname "${BASH_SOURCE[0]}")/session.bash" "$@"
command -v xclip >/dev/null || die "xclip is not installed"

width=640 height=360
size=${width}x${height}
# Points of the 1920 x 1080 layout: FREE 500 (90..420, 218..318) under the settings button (90..200,
# 78..188) at the top left of the menu; the settings card is 936 high in the middle and its footer holds
# RATE US, SHARE and MORE (280 x 100 each); the rate-us and more-games dialogs have their first answer,
# 300 x 110, left of the card's foot. The presses are input scripts, stamped by frame.

# The desktop's handler for addresses, as the game finds it on PATH.
mkdir -p "$tmp/bin"
cat >"$tmp/bin/xdg-open" <<STUB
#!/bin/sh
printf '%s\n' "\$*" >>"$tmp/opened"
STUB
chmod +x "$tmp/bin/xdg-open"
export PATH="$tmp/bin:$PATH"

"$bin" play --frames 3 --save "$save" >"$tmp/out" 2>&1 || die "a first start exited $?"
coins=$(stored Total_Coins)

# --- FREE 500 with ads: a one-second video, then 500 more coins; SHARE puts the invitation on the
# clipboard with a toast that says so; RATE and MORE GAMES hand the two store pages to the desktop's handler.
{
    echo "0 wait Banner Show..."
    click_line +30 255 268 # FREE 500
    echo "+0 wait ads: rewarded video watched to its end"
    click_line +60 145 133 # the settings
    click_line +30 960 936 # SHARE
    # The clipboard is read while the game still holds it.
    echo "+0 wait toast: Invitation copied to the clipboard"
    click_line +1200 660 936 # RATE US
    click_line +30 790 635 # its first answer
    click_line +60 145 133 # the settings
    click_line +30 1260 936 # MORE GAMES
    click_line +30 790 635 # its first answer
    echo "+60 quit"
} >"$tmp/script"
play_script "$tmp/script" --size "$size" --ad-video-seconds 1 &
game=$!
within 300 grep -q "toast: Invitation copied to the clipboard" "$log" || die "SHARE showed no toast"
invitation="Download Crop Train from https://play.google.com/store/apps/details?id=org.croptrain.game&hl=en"
clip=$(timeout 5 xclip -selection clipboard -o 2>/dev/null)
[ "$clip" = "$invitation" ] || fail "the clipboard holds \"$clip\", not the invitation"
wait "$game" || die "the session exited $?"
game=
grep -q "input script: done" "$log" || die "the session ended before its script: $(grep 'input script' "$log" | tail -1)"
grep -q "ads: rewarded video showing" "$log" || fail "FREE 500 showed no video"
[ "$(stored Total_Coins)" = $((coins + 500)) ] || fail "Total_Coins is $(stored Total_Coins) after FREE 500, not $((coins + 500))"
want_opened="https://play.google.com/store/apps/details?id=org.croptrain.game
https://play.google.com/store/apps/developer?id=CropTrainStudio"
[ "$(cat "$tmp/opened" 2>/dev/null)" = "$want_opened" ] ||
    fail "the addresses opened were: $(cat "$tmp/opened" 2>/dev/null)"
[ "$(stored RATE_CLICK)" = 1 ] || fail "RATE_CLICK is not 1 after RATE"

# --- Offline, then with nothing to fill: FREE 500 only says why.
for mode in "--offline:Connect to internet" "--no-ad-fill:Video Ad Not Available"; do
    flag=${mode%%:*} message=${mode#*:}
    : >"$log"
    coins=$(stored Total_Coins)
    {
        echo "0 wait Banner Show..."
        click_line +30 255 268 # FREE 500
        echo "+0 wait toast: $message"
        echo "+90 quit"
    } >"$tmp/script"
    play_script "$tmp/script" --size "$size" "$flag" || fail "$flag: the game exited $?"
    grep -q "input script: done" "$log" || fail "$flag: FREE 500 did not say \"$message\""
    grep -q "ads: rewarded video showing" "$log" && fail "$flag: a video showed"
    [ "$(stored Total_Coins)" = "$coins" ] || fail "$flag: the balance changed to $(stored Total_Coins) from $coins"
done

[ $failures = 0 ] && echo "free coins, share and store links passed"
exit $failures
