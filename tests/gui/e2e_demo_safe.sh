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

rm -rf "$out"
mkdir -p "$out/home/config" "$out/runtime"
chmod 700 "$out/runtime"
# Never the user's own settings: the program runs with a home of its own.
export HOME="$out/home" XDG_CONFIG_HOME="$out/home/config" XDG_RUNTIME_DIR="$out/runtime"
unset WAYLAND_DISPLAY SESSION_MANAGER
export QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 NO_AT_BRIDGE=0
safe="$out/demo.cfl"
cp "$demo" "$safe"

pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    import -window root "$out/screenshot.png" 2>/dev/null || true
    exit 1
}

# A display number nobody uses.
display=99
while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do
    display=$((display + 1))
done
Xvfb ":$display" -screen 0 800x700x24 -nolisten tcp >"$out/xvfb.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do
    [ -e "/tmp/.X11-unix/X$display" ] && break
    sleep 0.1
done
export DISPLAY=":$display"
xdotool getdisplaygeometry >/dev/null 2>&1 || fail "Xvfb did not start"

# A session bus of our own carries the accessibility bus the check reads.
eval "$(dbus-launch --sh-syntax)"
pids+=("$DBUS_SESSION_BUS_PID")

"$coffrel" "$safe" >"$out/coffrel.log" 2>&1 &
program=$!
pids+=("$program")

wait_for_window() { # NAME: gives the window id once it is mapped
    for _ in $(seq 150); do
        local id
        id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1 || true)
        if [ -n "$id" ]; then
            echo "$id"
            return 0
        fi
        kill -0 "$program" 2>/dev/null || return 1
        sleep 0.1
    done
    return 1
}

dialog=$(wait_for_window "Open Safe") || fail "no Open Safe dialog"
xdotool windowfocus --sync "$dialog" 2>/dev/null || true
sleep 0.3
xdotool type --delay 50 "demo"
xdotool key Return

for _ in $(seq 100); do
    xdotool search --onlyvisible --name "^Open Safe\$" >/dev/null 2>&1 || break
    sleep 0.1
done
main=$(wait_for_window "Coffrel") || fail "no main window"
sleep 1
import -window root "$out/screenshot.png"

/usr/bin/python3 "$(dirname "$0")/e2e_tree_items.py" >"$out/tree.txt" 2>"$out/atspi.log" \
    || fail "could not read the tree through the accessibility bus (see atspi.log)"
for item in Safe Internet Finance Notes; do
    grep -qx "$item" "$out/tree.txt" || fail "the tree does not show \"$item\""
done

xdotool windowfocus --sync "$main" 2>/dev/null || true
xdotool key ctrl+q
for _ in $(seq 100); do
    kill -0 "$program" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$program" 2>/dev/null && fail "Ctrl+Q did not end the program"
wait "$program" || fail "the program ended with an error"

grep -q "^FileName=$safe\$" "$out/home/config/Cfl.conf" \
    || fail "the safe was not remembered in the settings"
echo "PASS: the demo safe opened, showed its categories and was remembered"
