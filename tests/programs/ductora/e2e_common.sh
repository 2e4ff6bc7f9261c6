# Shared by the end-to-end scripts, sourced by them: the run under a virtual X server, the
# program's start and its end by the power-off badge.

# Outside the virtual display: copies the program into a folder of its own, lets the caller's
# function `e2e_prepare WORK PROGRAM` add what it needs there, and runs the calling script
# again inside xvfb-run with that copy. Exits with the inner run's status.
e2e_run_in_xvfb() {
    local script=$1 program=$2
    if ! command -v xvfb-run >/dev/null || ! command -v xdotool >/dev/null; then
        echo "SKIP: xvfb-run and xdotool are needed"
        exit 77
    fi
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
    cp "$program" "$work/"
    e2e_prepare "$work" "$program"
    DUCTORA_E2E_INSIDE=1 xvfb-run -a -s "-screen 0 1280x1024x24" \
        "$script" "$work/$(basename "$program")"
    exit $?
}

# The first visible window that `xdotool search --onlyvisible` finds with the arguments after
# $1, waited for up to $1 seconds. One search can fail outright when a window goes away while
# it looks (the splash closing as the next window opens: BadWindow), so it is asked again.
e2e_wait_window() {
    local seconds=$1 found
    shift
    local deadline=$((SECONDS + seconds))
    while :; do
        found=$(xdotool search --onlyvisible "$@" 2>/dev/null) || found=
        if [ -n "$found" ]; then
            echo "${found%%$'\n'*}"
            return 0
        fi
        [ "$SECONDS" -lt "$deadline" ] || return 1
        sleep 0.05
    done
}

# Inside: `pid` is the running program, its output in `$log`.
fail() {
    echo "FAIL: $*"
    kill "$pid" 2>/dev/null || true
    echo "--- program output"; cat "$log"
    exit 1
}

# A click on the power-off badge (34 x 34 at 888, 202) of the console window $1; the program
# must end, and end well, within ten seconds.
e2e_turn_off() {
    sleep 0.5
    xdotool mousemove --window "$1" 905 219 click 1
    for _ in $(seq 1 100); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$pid" 2>/dev/null && fail "the program is still running 10 s after the logo click"
    wait "$pid" || fail "the program ended with status $?"
}

# The unsaved-sheet question ("Drawing is changed") of the running program: waits up to five
# seconds for it, gives it the keyboard and presses key $1 in it (Return: Yes, the default;
# Escape: No) until it goes, for a key that comes before the program has taken the focus is
# lost. `answered_at` (date +%s%N) is when the key it took was pressed. False when no
# question came or none went.
e2e_answer_question() {
    local question
    question=$(e2e_wait_window 5 --name "^Drawing is changed$") || return 1
    for _ in $(seq 1 10); do
        xdotool windowactivate --sync "$question" 2>/dev/null || true
        sleep 0.2
        answered_at=$(date +%s%N)
        xdotool key --clearmodifiers "$1"
        for _ in $(seq 1 20); do
            xdotool search --onlyvisible --name "^Drawing is changed$" 2>/dev/null |
                grep -qx "$question" || return 0
            sleep 0.025
        done
    done
    return 1
}

# The whole of a script that drives the program under a window manager: outside, the script
# again inside a private sound server and a virtual display (with the program's Drawings
# beside its copy); inside, openbox as the window manager, for as long as the script runs,
# and `folder`, `log` and `click X Y` (on the console window $console). Skips without openbox.
e2e_with_window_manager() {
    local script=$1 program=$2
    if [ -z "${DUCTORA_E2E_INSIDE:-}" ]; then
        e2e_prepare() { cp -r "$(dirname "$2")/Drawings" "$1/" 2>/dev/null || true; }
        command -v openbox >/dev/null || { echo "SKIP: openbox is needed"; exit 77; }
        if [ -z "${DUCTORA_SOUND_MONITOR:-}" ]; then
            exec "$(dirname "$script")/../../gui/sound/with-sound-server.sh" "$script" "$program"
        fi
        e2e_run_in_xvfb "$script" "$program"
    fi
    folder=$(dirname "$program")
    log=$folder/run.log
    openbox >/dev/null 2>&1 &
    wm=$!
    trap 'kill "$wm" 2>/dev/null || true' EXIT
    sleep 0.5
}
click() { xdotool mousemove --window "$console" "$1" "$2" click 1; }

# Inside, under the window manager: starts the program with the arguments given, clicks its
# splash away and waits for the console. `pid` is the program, `console` its window.
e2e_start_past_splash() {
    QT_QPA_PLATFORM=xcb "$program" "$@" >"$log" 2>&1 &
    pid=$!
    local splash
    splash=$(e2e_wait_window 20 --pid "$pid") || fail "no splash window"
    sleep 0.3
    xdotool mousemove --window "$splash" 100 100 click 1
    console=$(e2e_wait_window 20 --name "^ Ductora ver  1\.05$") || fail "no console window"
    sleep 0.5
}
