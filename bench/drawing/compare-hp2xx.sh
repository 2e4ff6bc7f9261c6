#!/usr/bin/env bash
# Loads and renders a generated plot file of about a million commands (12 MB) with
# ductora-render and converts it with hp2xx, side by side in one hyperfine run, together with
# the floors the renderer is held against: a one-pass parser of the same file (floor_parser)
# and a C main(){} linked to Qt Core alone (qtcore_main), against which ductora-render --info
# of a one-line file is timed. Then measures ductora-render's peak memory above its baseline.
#
#   bench/drawing/compare-hp2xx.sh [path/to/ductora-render] [COMMANDS]
#
# Goals (medians): --info at most 0.07 x hp2xx -m png; -o out.png at most 0.40 x hp2xx;
# --info of a one-line file at most 1.5 x qtcore_main; --info of the large file at most 1.5 x
# floor_parser; peak memory at most 16 bytes a command above the run on an empty file.
# Prints the median and the fastest run of every command, and the machine's load before and
# after, since the figures mean little on a busy machine.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
render=${1:-$here/../../build/bin/ductora-render}
commands=${2:-1000000}
source "$here/../compare-common.sh"
require_tools hyperfine hp2xx python3 /usr/bin/time
[ -x "$render" ] || { echo "no ductora-render at $render" >&2; exit 1; }
build=$(cd "$(dirname "$render")/.." && pwd)
floor=$build/bench/drawing/floor_parser
qtcore=$build/bench/qtcore_main
for program in "$floor" "$qtcore"; do
  [ -x "$program" ] || { echo "no $program (build the benchmarks)" >&2; exit 1; }
done

make_work_folder
plot=$work/bench.plt
python3 "$here/make-bench-plot.py" "$plot" "$commands"
: > "$work/empty.plt"
printf 'PA100,100;' > "$work/one.plt"
echo "input: $(stat -c %s "$plot") bytes, $commands commands"
echo "load before: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) processors"

hyperfine -N -w 3 -r 20 --export-json "$work/time.json" \
  "$render --info $plot" \
  "$render -o $work/out.png $plot" \
  "$render -o $work/out.bmp $plot" \
  "hp2xx -q -m png -f $work/hp2xx.png $plot" \
  "$floor $plot" \
  "$render --info $work/one.plt" \
  "$qtcore"
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"

base_info=$(peak "$render" --info "$work/empty.plt")
full_info=$(peak "$render" --info "$plot")
base_run=$(peak "$render" -o "$work/e.bmp" "$work/empty.plt")
full_run=$(peak "$render" -o "$work/out.bmp" "$plot")

python3 - "$work/time.json" "$base_info" "$full_info" "$base_run" "$full_run" "$commands" <<'PY'
import json, sys
results = json.load(open(sys.argv[1]))["results"]
info, png, bmp, hp2xx, floor, one, qtcore = results
base_info, full_info, base_run, full_run, n = map(int, sys.argv[2:7])
names = ("--info", "-o out.png", "-o out.bmp", "hp2xx -m png", "floor_parser",
         "--info one line", "qtcore_main")
for name, r in zip(names, results):
    print(f"{name:16s} median {r['median']*1000:7.1f} ms  min {r['min']*1000:7.1f} ms")
def verdict(ok): return "met" if ok else "NOT MET"
def ratio(name, ours, theirs, goal, against):
    r = ours["median"] / theirs["median"]
    print(f"{name:16s} {r:6.3f} x {against} (medians), {ours['min'] / theirs['min']:6.3f} x"
          f" (fastest runs)  (goal at most {goal} x: {verdict(r <= goal)})")
ratio("--info", info, hp2xx, 0.07, "hp2xx")
ratio("-o out.png", png, hp2xx, 0.40, "hp2xx")
ratio("-o out.bmp", bmp, hp2xx, 0.40, "hp2xx")
ratio("--info one line", one, qtcore, 1.5, "qtcore_main")
ratio("load", info, floor, 1.5, "floor_parser")
for name, base, full in (("--info", base_info, full_info), ("-o", base_run, full_run)):
    per = (full - base) * 1024 / n
    print(f"memory {name:6}: {base} KB empty, {full} KB full = {per:.1f} bytes a command"
          f"  (goal at most 16: {verdict(per <= 16)})")
PY
