#!/bin/bash
# Starts the real program from a folder of its own under a virtual X server, clicks past the
# splash, turns the machine off with the power-off badge and checks the settings file that
# the program wrote on its way out.
#   e2e_start.sh <path of the built ductora>
set -euo pipefail
source "$(dirname "$0")/e2e_common.sh"

program=$1

# The program's Drawings go with it into its folder of its own.
e2e_prepare() {
    if [ -d "$(dirname "$2")/Drawings" ]; then
        cp -r "$(dirname "$2")/Drawings" "$1/"
    fi
}
[ -n "${DUCTORA_E2E_INSIDE:-}" ] || e2e_run_in_xvfb "$0" "$program"

# --- inside the virtual display -------------------------------------------------------------
folder=$(dirname "$program")
exec "$(dirname "$0")/console_session.sh" "$folder/Ductora.ini" "$folder/run.log" "$program"
