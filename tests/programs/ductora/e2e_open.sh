#!/bin/bash
# Starts the real program with a drawing named on its command line under a virtual X server:
# the splash shows for a second and passes by itself, without a click, and the preview of that
# drawing opens; Cancel closes it and the power-off badge ends the program.
#   e2e_open.sh <path of the built ductora>
set -euo pipefail
source "$(dirname "$0")/e2e_common.sh"

program=$1

# The drawing in a folder of its own, away from the program's Drawings.
e2e_prepare() {
    mkdir -p "$1/elsewhere"
    cp "$(dirname "$2")/Drawings/House.plt" "$1/elsewhere/"
}
[ -n "${DUCTORA_E2E_INSIDE:-}" ] || e2e_run_in_xvfb "$0" "$program"

# --- inside the virtual display -------------------------------------------------------------
export QT_QPA_PLATFORM=xcb
folder=$(dirname "$program")
log=$folder/run.log
# A relative path, as a user types it from the folder the drawing is in.
(cd "$folder/elsewhere" && exec "$program" House.plt) >"$log" 2>&1 &
pid=$!

splash=$(e2e_wait_window 20 --pid "$pid") || fail "no splash window"
sleep 0.5
if xdotool search --onlyvisible --name "^Drawing preview" >/dev/null 2>&1; then
    fail "the preview opened before the splash had been seen for a second"
fi
xdotool search --onlyvisible --pid "$pid" 2>/dev/null | grep -qx "$splash" ||
    fail "the splash went before it had been seen for a second"

# No click: the splash passes by itself.
preview=$(e2e_wait_window 20 --name "^Drawing preview: House$") ||
    fail "no window titled \"Drawing preview: House\" after the splash"
eval "$(xdotool getwindowgeometry --shell "$preview")"
[ "$WIDTH" = 340 ] && [ "$HEIGHT" = 365 ] || fail "preview is ${WIDTH}x${HEIGHT}"

# Cancel (83 x 21 at 248, 302): the console stays, with nothing plotted.
sleep 0.5
xdotool mousemove --window "$preview" 289 312 click 1
for _ in $(seq 1 50); do
    xdotool search --onlyvisible --name "^Drawing preview" >/dev/null 2>&1 || break
    sleep 0.1
done
xdotool search --onlyvisible --name "^Drawing preview" >/dev/null 2>&1 &&
    fail "the preview is still open after Cancel"
console=$(e2e_wait_window 0 --name "^ Ductora ver  1\.05$") ||
    fail "no console after the preview"

e2e_turn_off "$console"
echo "PASS: ductora House.plt reached \"Drawing preview: House\""
