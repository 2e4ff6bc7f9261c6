#!/bin/bash
# Starts the real program from a folder of its own under a virtual X server, clicks past the
# splash, turns the machine off with the power-off badge and checks the settings file that
# the program wrote on its way out.
#   e2e_start.sh <path of the built ductora>
set -euo pipefail

program=$1

if [ -z "${DUCTORA_E2E_INSIDE:-}" ]; then
    if ! command -v xvfb-run >/dev/null || ! command -v xdotool >/dev/null; then
        echo "SKIP: xvfb-run and xdotool are needed"
        exit 77
    fi
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
    cp "$program" "$work/"
    if [ -d "$(dirname "$program")/Drawings" ]; then
        cp -r "$(dirname "$program")/Drawings" "$work/"
    fi
    DUCTORA_E2E_INSIDE=1 xvfb-run -a -s "-screen 0 1280x1024x24" \
        "$0" "$work/$(basename "$program")"
    exit $?
fi

# --- inside the virtual display -------------------------------------------------------------
export QT_QPA_PLATFORM=xcb
folder=$(dirname "$program")
"$program" >"$folder/run.log" 2>&1 &
pid=$!

fail() {
    echo "FAIL: $*"
    kill "$pid" 2>/dev/null || true
    echo "--- program output"; cat "$folder/run.log"
    exit 1
}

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

# The power-off badge: 34 x 34 at (888, 202) in the window.
sleep 0.5
xdotool mousemove --window "$console" 905 219 click 1

for _ in $(seq 1 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$pid" 2>/dev/null && fail "the program is still running 10 s after the logo click"
wait "$pid" || fail "the program ended with status $?"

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
