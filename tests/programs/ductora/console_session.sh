#!/bin/bash
# Drives one session of the real window program inside an X display: the splash comes first
# and alone, a click opens the console, the power-off badge ends the program, and the
# settings file it wrote on its way out is checked.
#
#   console_session.sh SETTINGS_FILE LOG_FILE COMMAND [ARGUMENT...]
#
# SETTINGS_FILE must hold the fourteen factory lines after the shutdown, or the text of the
# file named by EXPECTED_SETTINGS when that is set. When it does not exist at the start, it
# must not appear before the shutdown.
set -euo pipefail
source "$(dirname "$0")/e2e_common.sh"

settings=$1
log=$2
shift 2

existed=
[ -e "$settings" ] && existed=1

export QT_QPA_PLATFORM=xcb
"$@" >"$log" 2>&1 &
pid=$!

# The splash comes first, alone; the console waits for it.
splash=$(e2e_wait_window 20 --pid "$pid") || fail "no splash window"
eval "$(xdotool getwindowgeometry --shell "$splash")"
[ "$WIDTH" = 372 ] && [ "$HEIGHT" = 279 ] || fail "splash is ${WIDTH}x${HEIGHT}"
sleep 0.5
if xdotool search --onlyvisible --name "Ductora ver" >/dev/null 2>&1; then
    fail "the console opened before the splash was closed"
fi
xdotool mousemove --window "$splash" 100 100 click 1

console=$(e2e_wait_window 20 --name "^ Ductora ver  1\.05$") ||
    fail "no console window after the splash"
eval "$(xdotool getwindowgeometry --shell "$console")"
[ "$WIDTH" = 966 ] && [ "$HEIGHT" = 595 ] || fail "console is ${WIDTH}x${HEIGHT}"
[ -n "$existed" ] || [ ! -e "$settings" ] || fail "settings written before the shutdown"

e2e_turn_off "$console"

if [ -n "${EXPECTED_SETTINGS:-}" ]; then
    expected=$(cat "$EXPECTED_SETTINGS")
else
    expected='[GENERAL]
Enable QuickJump=False
Enable Fast Movement=True
Enable Sounds=True
[COLORS]
Papersheet color=&HF0F0F0
Current Pen #1=&H0
Current Pen #2=&HFF
Current Pen #3=&HFFFF
Current Pen #4=&HFF00
Current Pen #5=&HFFFF00
Current Pen #6=&HFF0000
Current Pen #7=&HFF00FF
Current Pen #8=&HC0C0C0'
fi
[ -f "$settings" ] || fail "no $settings written"
written=$(tr -d '\r' <"$settings")
if [ "$written" != "$expected" ]; then
    diff <(echo "$expected") <(echo "$written") || true
    fail "$settings differs from the lines expected"
fi
[ "$(wc -l <"$settings")" = 14 ] || fail "$settings does not hold exactly 14 lines"
echo "PASS: splash, console, logo shutdown, fourteen lines written to $settings"
