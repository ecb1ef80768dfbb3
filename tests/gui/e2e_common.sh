# shellcheck shell=bash
# Sourced by the end-to-end tests: gives the real program an X server, a session bus and a
# home of its own, and the waits a person's eyes do between steps.
# Usage: e2e_start COFFREL DEMO_SAFE OUTPUT_DIR
# After it: $out, $safe (a copy of DEMO_SAFE), $program (the program's pid), $DISPLAY.
# A test may define e2e_on_fail to leave more behind when it fails.

# The whole test runs on a session bus of its own, which carries the accessibility bus the
# controls are found on; dbus-run-session ends it, and what it started, with the test.
if [ -z "${COFFREL_E2E_OWN_BUS:-}" ]; then
    export COFFREL_E2E_OWN_BUS=1
    exec dbus-run-session -- bash "$0" "$@"
fi

pids=()

cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
}

fail() {
    echo "FAIL: $*" >&2
    import -window root "$out/screenshot.png" 2>/dev/null || true
    # What the program and the X server said, so a failure on a loaded machine explains itself.
    local log
    for log in "$out/coffrel.log" "$out/xvfb.log"; do
        [ -s "$log" ] && { echo "--- $log" >&2; tail -n 20 "$log" >&2; }
    done
    if declare -F e2e_on_fail >/dev/null; then e2e_on_fail; fi
    exit 1
}

e2e_home() { # OUTPUT_DIR DEMO_SAFE: a fresh OUTPUT_DIR holding a home and a copy of the safe
    out=$1
    rm -rf "$out"
    mkdir -p "$out/home/config" "$out/runtime"
    chmod 700 "$out/runtime"
    # Never the user's own settings: the program runs with a home of its own.
    export HOME="$out/home" XDG_CONFIG_HOME="$out/home/config" XDG_RUNTIME_DIR="$out/runtime"
    unset WAYLAND_DISPLAY SESSION_MANAGER
    export QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 NO_AT_BRIDGE=0
    safe="$out/demo.cfl"
    cp "$2" "$safe"
}

e2e_display() { # an X server of this test's own, on a display no other server holds
    # Servers that scan for a free number from 0 at the same moment race for one number; a
    # random number far up seldom meets another server, and one that does is tried again
    # with another number. The server writes its number to fd 3 once it listens.
    local attempt number
    for attempt in $(seq 10); do
        number=$((RANDOM % 9000 + 1000))
        : >"$out/display"
        Xvfb ":$number" -displayfd 3 -screen 0 800x700x24 -nolisten tcp \
            3>"$out/display" >"$out/xvfb.log" 2>&1 &
        local server=$!
        for _ in $(seq 200); do
            [ -s "$out/display" ] && break
            kill -0 "$server" 2>/dev/null || break
            sleep 0.1
        done
        if [ -s "$out/display" ] && kill -0 "$server" 2>/dev/null \
            && DISPLAY=":$number" xdotool getdisplaygeometry >/dev/null 2>&1; then
            pids+=("$server")
            export DISPLAY=":$number"
            return 0
        fi
        kill "$server" 2>/dev/null || true
        wait "$server" 2>/dev/null || true
    done
    fail "Xvfb did not start (see xvfb.log)"
}

e2e_start() { # COFFREL DEMO_SAFE OUTPUT_DIR
    e2e_home "$3" "$2"
    trap cleanup EXIT
    e2e_display
    # The bus started before the home was made: what it starts (the accessibility bus)
    # must see this test's home and display, never the user's or another test's.
    dbus-update-activation-environment HOME XDG_CONFIG_HOME XDG_RUNTIME_DIR DISPLAY \
        || fail "cannot give the session bus the test's environment"

    "$1" "$safe" >"$out/coffrel.log" 2>&1 &
    program=$!
    pids+=("$program")
}

pointer_to() { # X Y: moves the pointer there and waits until it is there, which is at
    # once when it was there already (a --sync move would wait for a motion that never comes)
    xdotool mousemove "$1" "$2"
    for _ in $(seq 100); do
        [ "$(xdotool getmouselocation --shell | head -n 2 | tr '\n' ' ')" = "X=$1 Y=$2 " ] \
            && return 0
        sleep 0.02
    done
    fail "the pointer did not reach $1,$2"
}

wait_for_window() { # NAME: gives the window id once it is mapped
    for _ in $(seq 400); do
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
    for _ in $(seq 300); do
        xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1 || return 0
        sleep 0.1
    done
    return 1
}

open_demo_safe() { # types the demo safe's password into the Open Safe dialog; sets $main
    local dialog
    dialog=$(wait_for_window "Open Safe") || fail "no Open Safe dialog"
    xdotool windowfocus --sync "$dialog" 2>/dev/null || true
    sleep 0.3
    xdotool type --delay 50 "demo"
    xdotool key Return
    wait_gone "Open Safe" || fail "the Open Safe dialog stayed"
    # The title names the open safe: "demo.cfl – Coffrel".
    main=$(wait_for_window ".*Coffrel") || fail "no main window"
}

quit_program() { # MESSAGE: leaves with Ctrl+Q, failing with MESSAGE if the program stays
    xdotool windowfocus --sync "$main" 2>/dev/null || true
    xdotool key ctrl+q
    for _ in $(seq 100); do
        kill -0 "$program" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$program" 2>/dev/null && fail "$1"
    wait "$program" || fail "the program ended with an error"
}
