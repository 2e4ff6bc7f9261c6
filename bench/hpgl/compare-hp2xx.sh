#!/usr/bin/env bash
# Imports a generated HP-GL file of a million pairs (about 12 MB, written as tools write it)
# as a user does (ductora-render --hpgl --info) and with hpgl_import (the import alone), and
# converts the same file with hp2xx, side by side in one hyperfine run; then measures the
# import's peak memory above a run on a one-line file.
#
#   bench/hpgl/compare-hp2xx.sh [path/to/hpgl_import] [PAIRS]
#
# Goals: ductora-render at most 0.08 times hp2xx -m png's time (medians); at most 16 bytes of
# memory for every command the import produces. Prints the median and the fastest run of each.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
import=${1:-$here/../../build/bench/hpgl/hpgl_import}
pairs=${2:-1000000}
source "$here/../compare-common.sh"
require_tools hyperfine hp2xx python3 /usr/bin/time
[ -x "$import" ] || { echo "no hpgl_import at $import" >&2; exit 1; }
render=$(dirname "$import")/../../bin/ductora-render
[ -x "$render" ] || { echo "no ductora-render at $render" >&2; exit 1; }

make_work_folder
file=$work/bench.hpgl
python3 "$here/make-hpgl-bench.py" "$file" "$pairs"
printf 'IN;SP1;PU0,0;PD10,10;\r\n' > "$work/small.hpgl"
commands=$("$import" "$file" | awk '/^ok/ {print $3}')
echo "input: $(stat -c %s "$file") bytes, $pairs pairs, $commands machine commands"

echo "load before: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) processors"
hyperfine -N -w 3 -r 30 --export-json "$work/time.json" \
  "$render --hpgl --info $file" \
  "$import $file" \
  "hp2xx -q -m png -f $work/hp2xx.png $file"

echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"

base=$(peak "$import" "$work/small.hpgl")
full=$(peak "$import" "$file")

python3 - "$work/time.json" "$base" "$full" "$commands" <<'PY'
import json, sys
results = json.load(open(sys.argv[1]))["results"]
render, alone, theirs = results
base, full, n = int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])
def verdict(ok): return "met" if ok else "NOT MET"
for name, r in (("ductora-render", render), ("hpgl_import", alone), ("hp2xx", theirs)):
    print(f"{name:15s} median {r['median']*1000:7.1f} ms  min {r['min']*1000:7.1f} ms")
ratio = render["median"] / theirs["median"]
print(f"ductora-render / hp2xx = {ratio:.3f} x (medians), "
      f"{render['min'] / theirs['min']:.3f} x (fastest runs)"
      f"  (goal at most 0.08 x: {verdict(ratio <= 0.08)})")
per = (full - base) * 1024 / n
print(f"memory: {base} KB small, {full} KB full = {per:.1f} bytes a command"
      f"  (goal at most 16: {verdict(per <= 16)})")
PY
