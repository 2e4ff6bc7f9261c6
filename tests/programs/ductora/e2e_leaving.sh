#!/bin/bash
# The real program under a virtual X server with a window manager and a private sound server:
# with an unsaved sheet, and during a run, the close box, Alt+F4 and the power-off badge ask
# "Continue anyway ?" first. No keeps the program and its window; Yes ends it within 0.3 s of
# the answer (Power OFF writes the settings, the close box and Alt+F4 write nothing). A clean
# sheet is left without a question.
#   e2e_leaving.sh <path of the built ductora>
set -euo pipefail
source "$(dirname "$0")/e2e_common.sh"

program=$1
limit_ms=${LEAVING_LIMIT_MS:-300}

e2e_with_window_manager "$0" "$program"

# --- inside the virtual display -------------------------------------------------------------

# The close box of the window manager's frame around the console: openbox's title bar holds
# it at its right end, 11 pixels in from the frame's edge and 10 down.
click_close_box() {
    local frame width
    frame=$(xwininfo -id "$console" -tree | sed -n 's/.*Parent window id: \(0x[0-9a-f]*\).*/\1/p')
    width=$(xwininfo -id "$frame" | sed -n 's/^ *Width: *//p')
    xdotool mousemove --window "$frame" $((width - 11)) 10 click 1
}

# The way out asked for: the close box, Alt+F4 or the power-off badge (34 x 34 at 888, 202).
ask_to_leave() {
    case $1 in
    "close box") click_close_box ;;
    alt+F4) xdotool windowactivate --sync "$console" key --clearmodifiers alt+F4 ;;
    logo) click 905 219 ;;
    esac
}

# Starts the program past its splash, at `speed` times the machine's pace, with no settings
# file; the sheet then gets `sheet`: "clean", "unsaved" (the test drawing plotted to its end)
# or "run" (the test drawing going on).
start_program() {
    local speed=$1 sheet=$2
    rm -f "$folder/Ductora.ini"
    printf '[Machine]\nSpeed=%s\n' "$speed" >"$folder/state.ini"
    e2e_start_past_splash
    case $sheet in
    clean) ;;
    unsaved) click 945 441; sleep 2 ;; # Test: at fifty times the pace, over in a second
    run) click 945 441; sleep 1.5 ;;   # Test, a second and a half into the run
    esac
}

# Waits up to two seconds for the program to end; `ended_ms` is the milliseconds from $1
# (date +%s%N) to its end. False when it is still running.
wait_for_end() {
    local start=$1
    for _ in $(seq 1 400); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.005
    done
    kill -0 "$pid" 2>/dev/null && return 1
    local end
    end=$(date +%s%N)
    wait "$pid" || fail "the program ended with status $?"
    ended_ms=$(((end - start) / 1000000))
}

# One way out from a sheet to lose: asked, No stays, asked again, Yes ends it in time.
leave_with_question() {
    local way=$1 sheet=$2 speed=$3
    start_program "$speed" "$sheet"
    kill -0 "$pid" 2>/dev/null || fail "the program ended before it was asked to ($way)"

    ask_to_leave "$way"
    sleep 0.5 # the question open for a while: the run goes on under it
    e2e_answer_question Escape || fail "$way with an unsaved sheet ($sheet) asked nothing"
    sleep 1
    kill -0 "$pid" 2>/dev/null || fail "No to the question of $way ($sheet) ended the program"
    xdotool search --onlyvisible --name "^ Ductora ver  1\.05$" 2>/dev/null | grep -qx "$console" ||
        fail "No to the question of $way ($sheet) took the console away"
    [ -f "$folder/Ductora.ini" ] && fail "No to the question of $way ($sheet) wrote the settings"

    ask_to_leave "$way"
    e2e_answer_question Return || fail "$way asked nothing the second time ($sheet)"
    wait_for_end "$answered_at" || fail "Yes to the question of $way ($sheet) did not end the program"
    printf '%-9s  %-8s  Yes ended it in %4d ms\n' "$way" "$sheet" "$ended_ms"
    [ "$ended_ms" -le "$limit_ms" ] || fail "$way ($sheet): $ended_ms ms from Yes to the end"
    if [ "$way" = logo ]; then
        [ -f "$folder/Ductora.ini" ] || fail "Power OFF wrote no settings ($sheet)"
    else
        [ -f "$folder/Ductora.ini" ] && fail "$way wrote the settings ($sheet)"
    fi
    return 0
}

# A clean sheet: no question, the program ends at once.
leave_clean() {
    local way=$1
    start_program 1 clean
    local start
    start=$(date +%s%N)
    ask_to_leave "$way"
    wait_for_end "$start" || fail "$way on a clean sheet did not end the program (a question?)"
    printf '%-9s  %-8s  ended in %4d ms, nothing asked\n' "$way" clean "$ended_ms"
}

for way in "close box" alt+F4 logo; do
    leave_with_question "$way" unsaved 50
    leave_with_question "$way" run 1
    leave_clean "$way"
done
echo "PASS: an unsaved sheet or a run is asked about on every way out; Yes ends within $limit_ms ms"
