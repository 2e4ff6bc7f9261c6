#!/usr/bin/env bash
# Loads and renders a generated plot file of about a million commands with ductora-render and
# with hp2xx side by side, and measures ductora-render's peak memory above its baseline.
#
#   bench/drawing/compare-hp2xx.sh [path/to/ductora-render] [COMMANDS]
#
# Goals: loading (--info) at most 1/10 of hp2xx -m png's time; rendering (-o out.bmp) at most
# hp2xx's time; peak memory at most 16 bytes a command above the run on an empty file.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
render=${1:-$here/../../build/bin/ductora-render}
commands=${2:-1000000}
source "$here/../compare-common.sh"
require_tools hyperfine hp2xx python3 /usr/bin/time
[ -x "$render" ] || { echo "no ductora-render at $render" >&2; exit 1; }

make_work_folder
plot=$work/bench.plt
python3 "$here/make-bench-plot.py" "$plot" "$commands"
: > "$work/empty.plt"
echo "input: $(stat -c %s "$plot") bytes, $commands commands"

mean() { python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["results"][int(sys.argv[2])]["mean"])' "$@"; }

hyperfine -N -w 3 -r 20 --export-json "$work/load.json" \
  "$render --info $plot" \
  "hp2xx -q -m png -f $work/hp2xx.png $plot"
hyperfine -N -w 2 -r 10 --export-json "$work/render.json" \
  "$render -o $work/out.bmp $plot" \
  "hp2xx -q -m png -f $work/hp2xx.png $plot"

base_info=$(peak "$render" --info "$work/empty.plt")
full_info=$(peak "$render" --info "$plot")
base_run=$(peak "$render" -o "$work/e.bmp" "$work/empty.plt")
full_run=$(peak "$render" -o "$work/out.bmp" "$plot")

python3 - "$(mean "$work/load.json" 0)" "$(mean "$work/load.json" 1)" \
  "$(mean "$work/render.json" 0)" "$(mean "$work/render.json" 1)" \
  "$base_info" "$full_info" "$base_run" "$full_run" "$commands" <<'PY'
import sys
load, hp_load, run, hp_run = map(float, sys.argv[1:5])
base_info, full_info, base_run, full_run, n = map(int, sys.argv[5:10])
def verdict(ok): return "met" if ok else "NOT MET"
print(f"loading:   {load*1000:7.1f} ms vs hp2xx {hp_load*1000:7.1f} ms = 1/{hp_load/load:.1f}"
      f"  (goal at most 1/10: {verdict(load * 10 <= hp_load)})")
print(f"rendering: {run*1000:7.1f} ms vs hp2xx {hp_run*1000:7.1f} ms = {run/hp_run:.2f} x"
      f"  (goal at most 1 x: {verdict(run <= hp_run)})")
for name, base, full in (("--info", base_info, full_info), ("-o", base_run, full_run)):
    per = (full - base) * 1024 / n
    print(f"memory {name:6}: {base} KB empty, {full} KB full = {per:.1f} bytes a command"
          f"  (goal at most 16: {verdict(per <= 16)})")
PY
