#!/usr/bin/env bash
# The test drawing in the real window under a virtual X server, side by side with the time
# its sleeps add up to (ductora-render's plotMs), and the CPU the program spends meanwhile
# (all its threads); then how long the program takes to end, by its close box and by the
# power-off badge, in each state of the machine (tests/programs/ductora/e2e_exits.sh).
# With a private sound server when pulseaudio is installed, so the cues are played too.
# Given a second build folder, the same figures for it follow, in the same run.
#
#   bench/console/test-drawing-pace.sh [BUILD_FOLDER] [ROUNDS] [OTHER_BUILD_FOLDER]
#
# Goals: the window's wall time at most 1.01 times plotMs; at most 4 % of one core; every
# way out answered within 0.3 s.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$here/../..
build=${1:-$root/build}
rounds=${2:-3}
other=${3:-}
command -v xvfb-run >/dev/null || { echo "missing: xvfb-run" >&2; exit 1; }

# Inside the sound server's session: each build in turn.
if [ -n "${DUCTORA_PACE_INSIDE:-}" ]; then
  for b in "$build" ${other:+"$other"}; do
    echo "=== $b"
    bench=$b/bench/console/bench_testdrawing
    [ -x "$bench" ] || { echo "no bench_testdrawing in $b" >&2; exit 1; }
    xvfb-run -a -s "-screen 0 1280x1024x24" env QT_QPA_PLATFORM=xcb \
      "$bench" "$root/resources/Drawings" "$b/bin/ductora-render" "$rounds"
    echo "--- the way out, in each state (ms from the request to the program's end)"
    EXITS_REPORT_ONLY=1 "$root/tests/programs/ductora/e2e_exits.sh" "$b/bin/ductora" |
      grep -E ' ms$' || true
  done
  exit 0
fi
export DUCTORA_PACE_INSIDE=1
if command -v pulseaudio >/dev/null; then
  exec "$root/tests/gui/sound/with-sound-server.sh" "$0" "$build" "$rounds" "$other"
fi
exec "$0" "$build" "$rounds" "$other"
