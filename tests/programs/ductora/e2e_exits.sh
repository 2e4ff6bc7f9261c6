#!/bin/bash
# The real program under a virtual X server with a window manager and a private sound server:
# in each state of the machine (idle, a run, a pen exchange, a full-width move with Fast
# Movement off, the eject slide, listening on a line with a sender connected) it is ended by its close box and by the power-off badge, and
# must be gone within 0.3 s of the request.
#   e2e_exits.sh <path of the built ductora>
# With EXITS_REPORT_ONLY=1 the times are only printed (the benchmark compares two builds).
set -euo pipefail
source "$(dirname "$0")/e2e_common.sh"

program=$1
limit_ms=${EXITS_LIMIT_MS:-300}

e2e_with_window_manager "$0" "$program"

# --- inside the virtual display -------------------------------------------------------------

# One session: start, past the splash, bring the machine into `state`, end it `way`.
session() {
    local way=$1 state=$2
    rm -f "$folder/Ductora.ini"
    if [ "$state" = "full-width move" ]; then
        printf '[GENERAL]\nEnable Fast Movement=False\n' >"$folder/Ductora.ini"
    fi
    local args=() link=$folder/plotter
    [ "$state" = "sender connected" ] && args=(--listen "$link")
    e2e_start_past_splash "${args[@]}"
    case $state in
    idle) ;;
    run) click 945 441; sleep 2 ;;                 # Test, two seconds into the run
    exchange) click 927 552; sleep 0.4 ;;          # pen 5, in the trip and the back-off
    "full-width move")                             # manual to X 792, 150 of its 792 steps
        click 863 177; xdotool type 792; click 904 177; sleep 0.15 ;;
    eject)                                         # Test, Stop, Eject (Yes), into the slide
        click 945 441; sleep 0.5; click 945 417; sleep 2
        click 907 417; sleep 0.5; xdotool key Return; sleep 0.2 ;;
    "sender connected")                            # a long job on the line, the sender stays
        for _ in $(seq 1 100); do [ -L "$link" ] && break; sleep 0.05; done
        [ -L "$link" ] || fail "no link at $link"
        python3 -c "import os, sys, time, tty
fd = os.open(sys.argv[1], os.O_RDWR | os.O_NOCTTY); tty.setraw(fd)
os.write(fd, b'IN;SP1;PD;PA10000,7000,0,7000,10000,0,0,0;'); time.sleep(30)" "$link" &
        sender=$!
        sleep 1.5 ;;
    esac
    kill -0 "$pid" 2>/dev/null || fail "the program ended before it was asked to ($state)"
    local start end
    start=$(date +%s%N)
    if [ "$way" = "logo" ]; then
        click 905 219
    else
        xdotool windowactivate --sync "$console" key --clearmodifiers alt+F4
    fi
    # During a run the program asks first; the time counts from the answer (Yes, the default).
    if [ "$state" = run ]; then
        e2e_answer_question Return || fail "no question before ending a run ($way)"
        start=$answered_at
    fi
    while kill -0 "$pid" 2>/dev/null; do sleep 0.005; done
    end=$(date +%s%N)
    wait "$pid" || fail "the program ended with status $? ($way, $state)"
    local ms=$(((end - start) / 1000000))
    printf '%-9s  %-16s  %5d ms\n' "$way" "$state" "$ms"
    if [ -z "${EXITS_REPORT_ONLY:-}" ] && [ "$ms" -gt "$limit_ms" ]; then
        fail "$way during $state took $ms ms"
    fi
    if [ "$state" = "sender connected" ]; then
        kill "$sender" 2>/dev/null || true
        [ -L "$link" ] && fail "the link outlived the program ($way)"
    fi
    if [ "$way" = "logo" ]; then
        [ -f "$folder/Ductora.ini" ] || fail "Power OFF wrote no settings ($state)"
    fi
}

for way in "close box" logo; do
    for state in idle run exchange "full-width move" eject "sender connected"; do
        session "$way" "$state"
    done
done
[ -n "${EXITS_REPORT_ONLY:-}" ] || echo "PASS: every way out in every state within $limit_ms ms"
