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
folder=$(dirname "$program")
exec "$(dirname "$0")/console_session.sh" "$folder/Ductora.ini" "$folder/run.log" "$program"
