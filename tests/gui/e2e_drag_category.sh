#!/usr/bin/env bash
# Starts the real program on an X server of its own with a copy of the demo safe, switches
# editing on, drags the "Internet" category with the mouse onto "Finance", undoes and
# redoes the move with Ctrl+Z and Ctrl+Shift+Z, saves, leaves, and checks with the
# command-line tool that the saved safe holds "Internet" inside "Finance" once.
# Usage: e2e_drag_category.sh COFFREL COFFREL_CLI DEMO_SAFE OUTPUT_DIR
# Leaves OUTPUT_DIR/screenshot.png (and the program's output) behind to look at.
set -euo pipefail

coffrel=$1
cli=$2
demo=$3
out=$4
here=$(dirname "$0")

# shellcheck source=e2e_common.sh
source "$here/e2e_common.sh"

e2e_on_fail() {
    /usr/bin/python3 "$here/e2e_atspi.py" --dump >"$out/controls.txt" 2>&1 || true
}

e2e_start "$coffrel" "$demo" "$out"

point_of() { # ROLE NAME: the screen point at the middle of the control
    /usr/bin/python3 "$here/e2e_atspi.py" "$1" "$2" 2>>"$out/atspi.log" \
        || fail "no $1 \"$2\" on the screen"
}

click() { # ROLE NAME: clicks the control in the middle, as a person would
    # shellcheck disable=SC2046
    pointer_to $(point_of "$1" "$2")
    sleep 0.2
    xdotool click 1
    sleep 0.4
}

open_demo_safe
xdotool windowfocus --sync "$main" 2>/dev/null || true
sleep 1

click "check box" "Enable Editing"
read -r from_x from_y <<<"$(point_of "table cell" "Internet")"
read -r to_x to_y <<<"$(point_of "table cell" "Finance")"
# Press, move in small steps past the drag distance and over the target, release.
pointer_to "$from_x" "$from_y"
xdotool mousedown 1
sleep 0.3
steps=8
for step in $(seq 1 $steps); do
    pointer_to "$from_x" $((from_y + (to_y - from_y) * step / steps))
    sleep 0.1
done
pointer_to "$to_x" "$to_y"
sleep 0.3
xdotool mouseup 1
sleep 0.8
import -window root "$out/screenshot.png"

xdotool key ctrl+z
sleep 0.4
xdotool key ctrl+shift+z
sleep 0.4

# File > Save from the menu bar at the top of the window.
click "menu item" "File"
click "menu item" "Save"
sleep 0.5

quit_program "Ctrl+Q did not end the program (unsaved changes?)"

printf 'demo\n' | "$cli" ls "$safe" >"$out/tree.txt" 2>&1 || fail "the saved safe cannot be listed"
grep -qx "  Internet/" "$out/tree.txt" || fail "\"Internet\" is not inside a category (see tree.txt)"
[ "$(grep -c "Internet/" "$out/tree.txt")" -eq 1 ] || fail "\"Internet\" is there twice"
awk '/^Finance\//{inside=1; next} /^[^ ]/{inside=0} inside && /^  Internet\/$/{found=1} END{exit !found}' \
    "$out/tree.txt" || fail "\"Internet\" did not move into \"Finance\" (see tree.txt)"
echo "PASS: the category was dragged into another, undone, redone, saved and read back"
