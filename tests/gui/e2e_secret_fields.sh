#!/usr/bin/env bash
# Starts the real program on an X server of its own with a listener on the accessibility
# bus, as any program of the session could run one; types the safe's password into the
# Open Safe dialog, opens the hidden password value of the Forum card for editing, and
# types a new safe password twice into Change Safe Password, then cancels. Each masked
# field reads as the dots it shows, and no text event carries a character of any of the
# passwords: masked fields send dots.
# Usage: e2e_secret_fields.sh COFFREL DEMO_SAFE OUTPUT_DIR
set -euo pipefail

coffrel=$1
demo=$2
out=$3
here=$(dirname "$0")
stored="Tq7mZp2K" # the demo safe's Forum card
chosen="Zebra-Quartz-93" # typed as a new safe password, then cancelled

# shellcheck source=e2e_common.sh
source "$here/e2e_common.sh"

e2e_on_fail() {
    /usr/bin/python3 "$here/e2e_atspi.py" --dump >"$out/controls.txt" 2>&1 || true
}

e2e_home "$out" "$demo"
trap cleanup EXIT
e2e_display
dbus-update-activation-environment HOME XDG_CONFIG_HOME XDG_RUNTIME_DIR DISPLAY \
    || fail "cannot give the session bus the test's environment"

events="$out/events.log"
/usr/bin/python3 "$here/e2e_text_events.py" "$events" 2>"$out/listener.log" &
pids+=($!)
for _ in $(seq 300); do
    grep -qx ready "$events" 2>/dev/null && break
    sleep 0.1
done
grep -qx ready "$events" || fail "the listener did not start (see listener.log)"

"$coffrel" "$safe" >"$out/coffrel.log" 2>&1 &
program=$!
pids+=("$program")

click() { # ROLE NAME [COUNT]: clicks the control in the middle, COUNT times at once
    local point
    point=$(/usr/bin/python3 "$here/e2e_atspi.py" "$1" "$2" 2>>"$out/atspi.log") \
        || fail "no $1 \"$2\" to click"
    # shellcheck disable=SC2086
    pointer_to $point
    sleep 0.2
    xdotool click --repeat "${3:-1}" --delay 80 1
    sleep 0.4
}

dialog=$(wait_for_window "Open Safe") || fail "no Open Safe dialog"
xdotool windowfocus --sync "$dialog" 2>/dev/null || true
sleep 0.3
xdotool type --delay 50 "demo"
sleep 0.3
# What a screen reader reads of the masked fields shown: the dots each shows, one for each
# character of its text (COUNT), a line a field.
fields_read_as_dots() { # FILE COUNT...
    local file=$1
    shift
    /usr/bin/python3 "$here/e2e_atspi.py" --texts "password text" >"$out/$file" \
        2>>"$out/atspi.log" || fail "no password field on the accessibility bus"
    local expected=""
    for count in "$@"; do
        expected+=$(printf '\xe2\x97\x8f%.0s' $(seq "$count"))$'\n'
    done
    [ "$(cat "$out/$file")"$'\n' = "$expected" ] \
        || fail "the password fields read as \"$(cat "$out/$file")\" (see $file)"
}
fields_read_as_dots field.txt 4
xdotool key Return
wait_gone "Open Safe" || fail "the Open Safe dialog stayed"
main=$(wait_for_window ".*Coffrel") || fail "no main window"
xdotool windowfocus --sync "$main" 2>/dev/null || true
sleep 0.5
click "check box" "Enable Editing"
xdotool key ctrl+f
find=$(wait_for_window "Find") || fail "Ctrl+F opened no Find dialog"
xdotool windowfocus --sync "$find" 2>/dev/null || true
xdotool type --delay 50 "Forum"
xdotool key Return
wait_gone "Find" || fail "the Find dialog stayed"
sleep 0.5
click "table cell" "Password" 2
wait_for_window "Enter Value" >/dev/null || fail "no Enter Value dialog for the password"
sleep 1
import -window root "$out/editing.png"
# The stored password shows as eight dots, and reads so.
fields_read_as_dots value-field.txt "${#stored}"
xdotool key Escape
wait_gone "Enter Value" || fail "the Enter Value dialog stayed"
sleep 0.5

# Change Safe Password: a new password typed into both of its fields.
xdotool windowfocus --sync "$main" 2>/dev/null || true
xdotool key alt+f
sleep 0.5
click "menu item" "Change Safe Password..."
change=$(wait_for_window "Password") || fail "Change Safe Password opened no Password dialog"
xdotool windowfocus --sync "$change" 2>/dev/null || true
sleep 0.3
xdotool type --delay 50 "$chosen"
xdotool key Tab
xdotool type --delay 50 "$chosen"
sleep 0.5
fields_read_as_dots change-fields.txt "${#chosen}" "${#chosen}"
xdotool key Escape
wait_gone "Password" || fail "the Password dialog stayed"
sleep 0.5
quit_program "Ctrl+Q did not end the program"
sleep 0.5

# The listener heard the fields: the four typed characters, the stored password and the
# value's name as the dialog filled its fields, and the new password typed twice.
masked=$(grep -c $'\tpassword text\t' "$events" || true)
[ "$masked" -ge $((5 + 2 * ${#chosen})) ] \
    || fail "the listener heard $masked events of password fields (see events.log)"
grep -q "'Password'" "$events" || fail "the listener did not hear the value's name (see events.log)"
# Each event of a password field carries dots, and no event anywhere a password.
if grep $'\tpassword text\t' "$events" | grep -Pv "\t'[\x{25CF}*]*'\$" >"$out/leaked.txt"; then
    fail "a password field sent its text (see leaked.txt)"
fi
if grep -e demo -e "$stored" -e "$chosen" -e Zebra -e Quartz "$events" >"$out/leaked.txt"; then
    fail "a text event carried a password (see leaked.txt)"
fi
echo "PASS: the password fields sent dots to the accessibility bus, never a password"
