#!/usr/bin/env bash
# Starts the real program on an X server of its own, types the demo safe's password into
# its Open Safe dialog, checks through the accessibility tree that the demo's categories
# are shown, leaves with Ctrl+Q and checks that the safe is remembered in the settings.
# Usage: e2e_demo_safe.sh COFFREL DEMO_SAFE OUTPUT_DIR
# Leaves OUTPUT_DIR/screenshot.png (and the program's output) behind to look at.
set -euo pipefail

coffrel=$1
demo=$2
out=$3

here=$(dirname "$0")

# shellcheck source=e2e_common.sh
source "$here/e2e_common.sh"

e2e_start "$coffrel" "$demo" "$out"

open_demo_safe
sleep 1
import -window root "$out/screenshot.png"

/usr/bin/python3 "$here/e2e_tree_items.py" >"$out/tree.txt" 2>"$out/atspi.log" \
    || fail "could not read the tree through the accessibility bus (see atspi.log)"
for item in Safe Internet Finance Notes; do
    grep -qx "$item" "$out/tree.txt" || fail "the tree does not show \"$item\""
done

quit_program "Ctrl+Q did not end the program"

grep -q "^FileName=$safe\$" "$out/home/config/Cfl.conf" \
    || fail "the safe was not remembered in the settings"
echo "PASS: the demo safe opened, showed its categories and was remembered"
