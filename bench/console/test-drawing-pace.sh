#!/usr/bin/env bash
# The test drawing in the real window under a virtual X server, side by side with the time
# its sleeps add up to (ductora-render's plotMs), and the CPU the program spends meanwhile.
# With a private sound server when pulseaudio is installed, so the cues are played too.
#
#   bench/console/test-drawing-pace.sh [BUILD_FOLDER] [ROUNDS]
#
# Goals: the window's wall time at most 1.01 times plotMs; under 10 % of one core.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../../build}
rounds=${2:-3}
bench=$build/bench/console/bench_testdrawing
[ -x "$bench" ] || { echo "no bench_testdrawing in $build" >&2; exit 1; }
command -v xvfb-run >/dev/null || { echo "missing: xvfb-run" >&2; exit 1; }

run=(xvfb-run -a -s "-screen 0 1280x1024x24" env QT_QPA_PLATFORM=xcb
  "$bench" "$here/../../resources/Drawings" "$build/bin/ductora-render" "$rounds")
if command -v pulseaudio >/dev/null; then
  exec "$here/../../tests/gui/sound/with-sound-server.sh" "${run[@]}"
fi
exec "${run[@]}"
