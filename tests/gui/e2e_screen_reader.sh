#!/usr/bin/env bash
# The window as a screen reader follows it: after the Edit menu has been open, the root's
# context menu, walked with the arrow keys, reports each of its items as shown and, in turn,
# focused; moving in the tree speaks of the tree's items only, never of a row of the
# value list, which is filled anew but does not have the focus; the toolbar's switches read
# as checked or not as they are, and the Options dialog's length box reads by its label.
# Usage: e2e_screen_reader.sh COFFREL DEMO_SAFE OUTPUT_DIR
set -euo pipefail

coffrel=$1
demo=$2
out=$3
here=$(dirname "$0")

# shellcheck source=e2e_common.sh
source "$here/e2e_common.sh"

e2e_on_fail() {
    /usr/bin/python3 "$here/e2e_atspi.py" --dump >"$out/controls.txt" 2>&1 || true
}

keys() { # KEY...: presses the keys one after the other, as a person does
    for key in "$@"; do
        xdotool key --clearmodifiers "$key"
        sleep 0.4
    done
}

focused_item_is() { # NAME ITEMS: the last focus event came from the menu item NAME, whose
    # menu reads ITEMS
    local line
    for _ in $(seq 200); do
        line=$(grep -P '^menu item\t' "$out/focus.log" | tail -n 1 || true)
        [ "$(echo "$line" | cut -f 2)" = "$1" ] && break
        sleep 0.1
    done
    [ "$(echo "$line" | cut -f 2)" = "$1" ] || fail "no focus event for $1 (see focus.log)"
    [ "$(echo "$line" | cut -f 4)" = "$2" ] \
        || fail "with $1 focused the menu reads \"$(echo "$line" | cut -f 4)\", not \"$2\""
}

e2e_start "$coffrel" "$demo" "$out"
open_demo_safe
xdotool windowfocus --sync "$main" 2>/dev/null || true
sleep 0.5
: >"$out/focus.log"
/usr/bin/python3 "$here/e2e_menus.py" "$out/focus.log" 2>>"$out/atspi.log" &
pids+=($!)
for _ in $(seq 300); do
    grep -qx listening "$out/focus.log" && break
    sleep 0.1
done
grep -qx listening "$out/focus.log" || fail "the accessibility listener did not start (see atspi.log)"

# Editing on, and a category copied, so the root's menu offers both its items.
keys ctrl+e Home Down ctrl+c Home
# The Edit menu shows the very actions of the root's menu first.
keys alt+e
keys Escape Escape
keys shift+F10 Down
focused_item_is "Add Category" \
    "Add Category: visible showing enabled focused|Paste: visible showing enabled"
keys Down
focused_item_is "Paste" \
    "Add Category: visible showing enabled|Paste: visible showing enabled focused"
keys Escape

# Moving in the tree: the tree's items speak, the list's rows keep still.
heard=$(wc -l <"$out/focus.log")
keys Down Down Down Up
# The last move's item speaks last; then nothing from that move is still on its way.
for _ in $(seq 200); do
    tail -n 1 "$out/focus.log" | cut -f 3 | grep -qx "Categories" && break
    sleep 0.1
done
sleep 0.5
moves=$(tail -n +"$((heard + 1))" "$out/focus.log")
echo "$moves" >"$out/tree_moves.txt"
echo "$moves" | cut -f 3 | grep -qx "Categories" || fail "no focus event from the tree (see tree_moves.txt)"
if echo "$moves" | cut -f 3 | grep -qx "Values"; then
    fail "moving in the tree sent focus events from the value list (see tree_moves.txt)"
fi

# Editing was switched on above, the values were not.
states=$(/usr/bin/python3 "$here/e2e_atspi.py" --states "check box" "Enable Editing" 2>>"$out/atspi.log") \
    || fail "no Enable Editing switch on the accessibility bus"
echo "$states" | grep -qx checked || fail "Enable Editing is on but does not read as checked"
states=$(/usr/bin/python3 "$here/e2e_atspi.py" --states "check box" "Show Values" 2>>"$out/atspi.log") \
    || fail "no Show Values switch on the accessibility bus"
echo "$states" | grep -qx checked && fail "Show Values is off but reads as checked"

# Tools > Options: its last row, reached from the first with Up.
keys alt+t Up Return
/usr/bin/python3 "$here/e2e_atspi.py" "combo box" "Password length" >/dev/null 2>>"$out/atspi.log" \
    || fail "the password length box is not named by its label"
keys Escape

quit_program "Ctrl+Q did not end the program"
echo "PASS: menus, the tree, the switches and the length box read as they are"
