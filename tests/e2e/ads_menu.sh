#!/usr/bin/env bash
# The menu's ways to ads and out of the game, in the real window under Xvfb: FREE 500 plays a video and pays
# 500 coins; offline and with no ads to fill it only says why; SHARE puts the invitation on the clipboard;
# RATE and MORE GAMES hand the store's addresses to the desktop (a stub xdg-open first on PATH records them).
# shellcheck source=session.bash
source "$(dirname "${BASH_SOURCE[0]}")/session.bash" "$@"
command -v xclip >/dev/null || die "xclip is not installed"

width=640 height=360
size=${width}x${height}
# Points of the 1920 x 1080 layout, from its top left, in the window.
# FREE 500 (90..420, 218..318) under the settings button (90..200, 78..188) at the top left of the menu.
free_at=$(at 255 268) settings_at=$(at 145 133)
# The settings card is 936 high in the middle; its footer holds RATE US, SHARE and MORE (280 x 100 each).
rate_at=$(at 660 938) share_at=$(at 960 938) more_at=$(at 1260 938)
# The rate-us and more-games dialogs: their first answer, 300 x 110, left of the card's foot.
answer_at=$(at 790 635)

click_pause=0.5
# The menu's first frames come slowly on a busy machine: a press it missed is pressed again, until the log
# shows what the press does (at most three times).
press_until() {
    local point=$1 line=$2 try
    for try in 1 2 3; do
        click "$point"
        within 4 grep -q "$line" "$log" && return 0
    done
    return 1
}
live_coins() {
    python3 -c "import sqlite3
db = sqlite3.connect('file:$save?mode=ro', uri=True)
row = db.execute(\"SELECT value FROM prefs WHERE key = 'Total_Coins'\").fetchone()
print(row[0] if row else '')" 2>/dev/null
}

# The desktop's handler for addresses, as the game finds it on PATH.
mkdir -p "$tmp/bin"
cat >"$tmp/bin/xdg-open" <<STUB
#!/bin/sh
printf '%s\n' "\$*" >>"$tmp/opened"
STUB
chmod +x "$tmp/bin/xdg-open"
export PATH="$tmp/bin:$PATH"

"$bin" play --frames 3 --save "$save" >"$tmp/out" 2>&1 || die "a first start exited $?"

# --- FREE 500 with ads: a one-second video, then 500 more coins.
start_game --size "$size" --ad-video-seconds 1
within 20 grep -q "Banner Show..." "$log" || die "the menu did not start its ads"
sleep 1
coins=$(live_coins)
press_until "$free_at" "ads: rewarded video showing" || die "FREE 500 showed no video"
within 10 grep -q "ads: rewarded video watched to its end" "$log" || die "FREE 500's video never came to its end"
want=$((coins + 500))
within 10 eval '[ "$(live_coins)" = "$want" ]' || fail "Total_Coins is $(live_coins) after FREE 500, not $want"

# --- SHARE: the invitation on the clipboard, and a toast that says so.
click "$settings_at"
click "$share_at"
within 5 grep -q "toast: Invitation copied to the clipboard" "$log" || fail "SHARE showed no toast"
invitation="Download Crop Train from https://play.google.com/store/apps/details?id=org.croptrain.game&hl=en"
clip=$(timeout 5 xclip -selection clipboard -o 2>/dev/null)
[ "$clip" = "$invitation" ] || fail "the clipboard holds \"$clip\", not the invitation"

# --- RATE and MORE GAMES: the two store pages go to the desktop's handler.
click "$rate_at"
click "$answer_at"
within 5 grep -q "details" "$tmp/opened" 2>/dev/null || fail "RATE opened no address"
click "$settings_at"
click "$more_at"
click "$answer_at"
within 5 grep -q "developer" "$tmp/opened" 2>/dev/null || fail "MORE GAMES opened no address"
want_opened="https://play.google.com/store/apps/details?id=org.croptrain.game
https://play.google.com/store/apps/developer?id=CropTrainStudio"
[ "$(cat "$tmp/opened" 2>/dev/null)" = "$want_opened" ] ||
    fail "the addresses opened were: $(cat "$tmp/opened" 2>/dev/null)"

close_game || fail "the game exited $?"
[ "$("$bin" store get RATE_CLICK --save "$save")" = 1 ] || fail "RATE_CLICK is not 1 after RATE"

# --- Offline, then with nothing to fill: FREE 500 only says why.
for mode in "--offline:Connect to internet" "--no-ad-fill:Video Ad Not Available"; do
    flag=${mode%%:*} message=${mode#*:}
    : >"$log"
    start_game --size "$size" "$flag"
    within 20 grep -q "Banner Show..." "$log" || die "$flag: the menu did not start its ads"
    sleep 1
    coins=$(live_coins)
    press_until "$free_at" "toast: $message" || fail "$flag: FREE 500 did not say \"$message\""
    grep -q "ads: rewarded video showing" "$log" && fail "$flag: a video showed"
    sleep 1
    [ "$(live_coins)" = "$coins" ] || fail "$flag: the balance changed to $(live_coins) from $coins"
    closing=$flag close_game || fail "$flag: the game exited $?"
done

[ $failures = 0 ] && echo "free coins, share and store links passed"
exit $failures
