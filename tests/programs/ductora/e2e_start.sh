#!/bin/bash
# Starts the real program from a folder of its own under a virtual X server, clicks past the
# splash, turns the machine off with the power-off badge and checks the settings file that
# the program wrote on its way out.
#   e2e_start.sh <path of the built ductora>
set -euo pipefail
source "$(dirname "$0")/e2e_common.sh"

program=$1

e2e_prepare() {
    if [ -d "$(dirname "$2")/Drawings" ]; then
        cp -r "$(dirname "$2")/Drawings" "$1/"
    fi
}
[ -n "${DUCTORA_E2E_INSIDE:-}" ] || e2e_run_in_xvfb "$0" "$program"

# --- inside the virtual display -------------------------------------------------------------
export QT_QPA_PLATFORM=xcb
folder=$(dirname "$program")
"$program" >"$folder/run.log" 2>&1 &
pid=$!

# The splash comes first, alone; the console waits for it.
splash=$(timeout 20 xdotool search --sync --onlyvisible --pid "$pid" 2>/dev/null | head -1) ||
    fail "no splash window"
eval "$(xdotool getwindowgeometry --shell "$splash")"
[ "$WIDTH" = 372 ] && [ "$HEIGHT" = 279 ] || fail "splash is ${WIDTH}x${HEIGHT}"
sleep 0.5
if xdotool search --onlyvisible --name "Ductora ver" >/dev/null 2>&1; then
    fail "the console opened before the splash was closed"
fi
xdotool mousemove --window "$splash" 100 100 click 1

console=$(timeout 20 xdotool search --sync --onlyvisible --name "^ Ductora ver  1\.05$" 2>/dev/null |
    head -1) || fail "no console window after the splash"
eval "$(xdotool getwindowgeometry --shell "$console")"
[ "$WIDTH" = 966 ] && [ "$HEIGHT" = 595 ] || fail "console is ${WIDTH}x${HEIGHT}"
[ ! -e "$folder/Ductora.ini" ] || fail "settings written before the shutdown"

e2e_turn_off "$console"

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
[ -f "$folder/Ductora.ini" ] || fail "no Ductora.ini written"
written=$(tr -d '\r' <"$folder/Ductora.ini")
if [ "$written" != "$expected" ]; then
    diff <(echo "$expected") <(echo "$written") || true
    fail "Ductora.ini differs from the fourteen factory lines"
fi
[ "$(wc -l <"$folder/Ductora.ini")" = 14 ] || fail "Ductora.ini does not hold exactly 14 lines"
echo "PASS: splash, console, logo shutdown, fourteen lines written"
