#!/usr/bin/env bash
# Starts the real program on an X server of its own with a copy of the demo safe, switches
# editing on, adds a card from the "Login" template to the "Internet" category through the
# tree's context menu and the Card adding dialog, saves, leaves, and checks with the
# command-line tool that the saved file holds the card with a generated password.
# Usage: e2e_add_card.sh COFFREL COFFREL_CLI DEMO_SAFE OUTPUT_DIR
# Leaves OUTPUT_DIR/screenshot.png (and the program's output) behind to look at.
set -euo pipefail

coffrel=$1
cli=$2
demo=$3
out=$4
here=$(dirname "$0")
card="Web Login"

# shellcheck source=e2e_common.sh
source "$here/e2e_common.sh"

e2e_on_fail() {
    /usr/bin/python3 "$here/e2e_atspi.py" --dump >"$out/controls.txt" 2>&1 || true
}

e2e_start "$coffrel" "$demo" "$out"

click() { # ROLE NAME [BUTTON]: clicks the control in the middle, as a person would
    local point
    point=$(/usr/bin/python3 "$here/e2e_atspi.py" "$1" "$2" 2>>"$out/atspi.log") \
        || fail "no $1 \"$2\" to click"
    # shellcheck disable=SC2086
    pointer_to $point
    sleep 0.2
    xdotool click "${3:-1}"
    sleep 0.4
}

open_demo_safe
xdotool windowfocus --sync "$main" 2>/dev/null || true
sleep 1

click "check box" "Enable Editing"
click "table cell" "Internet"
click "table cell" "Internet" 3
# The context menu is not on the accessibility bus; a person at the keyboard goes down
# past Cut, Copy (the grayed Paste is passed over) and Add Category to Add Card.
pointer_to 700 650
sleep 0.2
xdotool key Down Down Down Down Return

dialog=$(wait_for_window "Card adding") || fail "no Card adding dialog"
click "text" "#0"
xdotool type --delay 30 "$card"
click "table cell" "Login"
import -window root "$out/screenshot.png"
click "push button" "OK"
wait_gone "Card adding" || fail "the Card adding dialog stayed"

# File > Save from the menu bar at the top of the window.
click "menu item" "File"
click "menu item" "Save"
sleep 0.5

quit_program "Ctrl+Q did not end the program (unsaved changes?)"

printf 'demo\n' | "$cli" show "$safe" "Internet/$card" --show-values >"$out/card.txt" 2>&1 \
    || fail "the saved safe has no card \"Internet/$card\" (see card.txt)"
password=$(sed -n 's/^Password: //p' "$out/card.txt")
[ ${#password} -eq 8 ] || fail "the card has no generated password of 8 characters: \"$password\""
grep -qx "ActualPassword: No" "$out/card.txt" || fail "the new password is not marked not actual"
echo "PASS: a Login card with a generated password was added, saved and read back"
