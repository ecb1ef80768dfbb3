#!/usr/bin/env bash
# One whole task from the keyboard alone, as a user without a mouse does it: the program
# starts on a copy of the demo safe, the password goes into Open Safe, Ctrl+K and "Forum"
# in the search field and Enter go to that card, whose password Ctrl+Shift+P copies with
# the values hidden; Ctrl+H shows the values, Ctrl+F finds the card "Forum", Tab and the arrows reach its Password row, Ctrl+C
# copies it, Ctrl+L locks the safe, its password unlocks it; with the values hidden again
# the search finds the card again, Ctrl+Shift+P copies its password and Ctrl+Shift+U opens its URL in a test browser
# that writes down the address it was given; Ctrl+Q leaves. The clipboard must hold the
# password, marked as a secret, until the lock takes it off.
# Usage: e2e_keyboard.sh COFFREL CLIPBOARD_PROBE DEMO_SAFE OUTPUT_DIR [openbox]
# With "openbox" a window manager runs, as on a desktop. Leaves OUTPUT_DIR/*.png behind.
set -euo pipefail

coffrel=$1
probe=$2
demo=$3
out=$4
window_manager=${5:-}
here=$(dirname "$0")
password="Tq7mZp2K" # the demo safe's Forum card

# shellcheck source=e2e_common.sh
source "$here/e2e_common.sh"

e2e_on_fail() {
    /usr/bin/python3 "$here/e2e_atspi.py" --dump >"$out/controls.txt" 2>&1 || true
}

# As e2e_start, with the window manager up before the program, as on a desktop.
e2e_home "$out" "$demo"
trap cleanup EXIT
e2e_display
dbus-update-activation-environment HOME XDG_CONFIG_HOME XDG_RUNTIME_DIR DISPLAY \
    || fail "cannot give the session bus the test's environment"
if [ "$window_manager" = openbox ]; then
    openbox >"$out/openbox.log" 2>&1 &
    pids+=($!)
    sleep 1
fi
# The browser the program opens addresses with: it writes down what it was given.
printf '#!/bin/sh\nprintf %%s "$1" > "%s/opened-url.txt"\n' "$out" >"$out/browser"
chmod +x "$out/browser"
rm -f "$out/opened-url.txt"
COFFREL_BROWSER="$out/browser" "$coffrel" "$safe" >"$out/coffrel.log" 2>&1 &
program=$!
pids+=("$program")

keys() { # KEY...: presses the keys one after the other, as a person does
    for key in "$@"; do
        xdotool key --clearmodifiers "$key"
        sleep 0.3
    done
}

copied_password_is() { # PNG WHAT: the clipboard holds the card's password, marked as a
    # secret; PNG is the screenshot left behind, WHAT says which copy it was
    sleep 0.5
    import -window root "$out/$1"
    "$probe" >"$out/clipboard.txt" 2>>"$out/clipboard.log" \
        || fail "could not read the clipboard after $2 (see clipboard.log)"
    [ "$(sed -n 1p "$out/clipboard.txt")" = "$password" ] \
        || fail "$2 copied \"$(sed -n 1p "$out/clipboard.txt")\", not the card's password"
    [ "$(sed -n 2p "$out/clipboard.txt")" = "secret" ] \
        || fail "the password copied by $2 is not marked as a secret"
}

open_demo_safe
sleep 0.5

# Right after opening, with nothing clicked (and, without a window manager, nobody to make
# the window active): Ctrl+K reaches the search field, Enter goes to the first card found,
# and with the values hidden Copy Password copies it.
keys ctrl+k
xdotool type --delay 50 "Forum"
keys Return ctrl+shift+p
copied_password_is searched.png "Copy Password after the search"

keys ctrl+h
keys ctrl+f
find=$(wait_for_window "Find") || fail "Ctrl+F opened no Find dialog"
xdotool windowfocus --sync "$find" 2>/dev/null || true
xdotool type --delay 50 "Forum"
keys Return
wait_gone "Find" || fail "the Find dialog stayed"
sleep 0.5
# From the tree to the value list, then down from URL and Login to Password.
keys Tab Down Down
import -window root "$out/shown.png"
keys ctrl+c
copied_password_is copied.png "Ctrl+C on the Password row"

# File > Lock Safe: the copied password leaves the clipboard; the safe's password, typed
# into the lock view, brings the window back.
keys ctrl+l
sleep 0.5
import -window root "$out/locked.png"
"$probe" >"$out/locked-clipboard.txt" 2>>"$out/clipboard.log" \
    || fail "could not read the clipboard after the lock (see clipboard.log)"
[ "$(sed -n 1p "$out/locked-clipboard.txt")" != "$password" ] \
    || fail "the lock left the copied password on the clipboard"
xdotool type --delay 50 "demo"
keys Return
sleep 0.5
import -window root "$out/unlocked.png"
/usr/bin/python3 "$here/e2e_atspi.py" "table cell" "Internet" >/dev/null 2>>"$out/atspi.log" \
    || fail "the safe's password did not unlock the window"

# Values hidden again: the search finds the card once more, its password is copied and its
# URL opened all the same, neither ever shown.
keys ctrl+h ctrl+k
xdotool type --delay 50 "Forum"
keys Return ctrl+shift+p
copied_password_is hidden-copied.png "Copy Password with values hidden"
keys ctrl+shift+u
for _ in $(seq 50); do
    [ -s "$out/opened-url.txt" ] && break
    sleep 0.1
done
[ "$(cat "$out/opened-url.txt" 2>/dev/null)" = "https://forum.example.org" ] \
    || fail "Open URL gave the browser \"$(cat "$out/opened-url.txt" 2>/dev/null)\", not the card's URL"

quit_program "Ctrl+Q did not end the program"
echo "PASS: opened, showed the values, found a card, copied its password, locked and unlocked, copied the password and opened the URL with values hidden, from the keyboard"
