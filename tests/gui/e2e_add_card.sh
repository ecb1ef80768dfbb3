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
    /usr/bin/python3 "$here/e2e_atspi.py" --dump >"$out/controls.txt" 2>&1 || true
    exit 1
}

# A display number nobody uses (above the demo-safe test's, which may run beside this one).
display=120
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

# A session bus of our own carries the accessibility bus the controls are found on.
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

wait_gone() { # NAME
    for _ in $(seq 100); do
        xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1 || return 0
        sleep 0.1
    done
    return 1
}

click() { # ROLE NAME [BUTTON]: clicks the control in the middle, as a person would
    local point
    point=$(/usr/bin/python3 "$here/e2e_atspi.py" "$1" "$2" 2>>"$out/atspi.log") \
        || fail "no $1 \"$2\" to click"
    # shellcheck disable=SC2086
    xdotool mousemove --sync $point
    sleep 0.2
    xdotool click "${3:-1}"
    sleep 0.4
}

dialog=$(wait_for_window "Open Safe") || fail "no Open Safe dialog"
xdotool windowfocus --sync "$dialog" 2>/dev/null || true
sleep 0.3
xdotool type --delay 50 "demo"
xdotool key Return
wait_gone "Open Safe" || fail "the Open Safe dialog stayed"
main=$(wait_for_window "Coffrel") || fail "no main window"
xdotool windowfocus --sync "$main" 2>/dev/null || true
sleep 1

click "check box" "Enable Editing"
click "table cell" "Internet"
click "table cell" "Internet" 3
# The context menu is not on the accessibility bus; a person at the keyboard goes down
# past Copy (the grayed Paste is passed over) and Add Category to Add Card.
xdotool mousemove --sync 700 650
sleep 0.2
xdotool key Down Down Down Return

dialog=$(wait_for_window "Card adding") || fail "no Card adding dialog"
click "text" "#0"
xdotool type --delay 30 "$card"
click "table cell" "Login"
import -window root "$out/screenshot.png"
click "push button" "OK"
wait_gone "Card adding" || fail "the Card adding dialog stayed"

# The File menu: New..., Open..., Save, ...
click "push button" "File"
xdotool mousemove --sync 700 650
sleep 0.2
xdotool key Down Down Down Return
sleep 0.5

xdotool windowfocus --sync "$main" 2>/dev/null || true
xdotool key ctrl+q
for _ in $(seq 100); do
    kill -0 "$program" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$program" 2>/dev/null && fail "Ctrl+Q did not end the program (unsaved changes?)"
wait "$program" || fail "the program ended with an error"

printf 'demo\n' | "$cli" show "$safe" "Internet/$card" --show-values >"$out/card.txt" 2>&1 \
    || fail "the saved safe has no card \"Internet/$card\" (see card.txt)"
password=$(sed -n 's/^Password: //p' "$out/card.txt")
[ ${#password} -eq 8 ] || fail "the card has no generated password of 8 characters: \"$password\""
grep -qx "ActualPassword: No" "$out/card.txt" || fail "the new password is not marked not actual"
echo "PASS: a Login card with a generated password was added, saved and read back"
