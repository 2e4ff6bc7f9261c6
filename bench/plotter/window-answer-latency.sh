#!/bin/bash
# Answer latency of ESC.B and OS in the real window: the console listens on a pseudo-terminal
# under a virtual X server and plots at the machine's own pace while answer-latency.py sends
# a job and asks between its blocks.
#
#   bench/plotter/window-answer-latency.sh [path/to/ductora]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ -z "${DUCTORA_BENCH_INSIDE:-}" ]; then
    program=${1:-$here/../../build/bin/ductora}
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
    cp "$program" "$work/"
    DUCTORA_BENCH_INSIDE=1 DUCTORA_BENCH_WORK=$work xvfb-run -a -s "-screen 0 1280x1024x24" \
        "$0" "$work/ductora"
    exit $?
fi
work=$DUCTORA_BENCH_WORK
link=$work/plotter
PULSE_SERVER=unix:/nonexistent "$1" --listen "$link" >"$work/log" 2>&1 &
pid=$!
trap 'kill "$pid" 2>/dev/null || true' EXIT
splash=$(timeout 20 xdotool search --sync --onlyvisible --pid "$pid" | head -1)
xdotool mousemove --window "$splash" 100 100 click 1
for _ in $(seq 1 200); do
    [ -L "$link" ] && break
    sleep 0.05
done
[ -L "$link" ] || { echo "the window made no link"; cat "$work/log"; exit 1; }
python3 "$here/answer-latency.py" --link "$link"
