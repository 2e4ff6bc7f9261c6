#!/usr/bin/env bash
# Imports a generated HP-GL file of a million pairs (about 12 MB, written as tools write it)
# with hpgl_import and converts the same file with hp2xx, side by side in one hyperfine run,
# and measures the import's peak memory above a run on a one-line file.
#
#   bench/hpgl/compare-hp2xx.sh [path/to/hpgl_import] [PAIRS]
#
# Goals: the import at most 0.10 times hp2xx -m png's time; at most 16 bytes of memory for
# every command the import produces.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
import=${1:-$here/../../build/bench/hpgl/hpgl_import}
pairs=${2:-1000000}
source "$here/../compare-common.sh"
require_tools hyperfine hp2xx python3 /usr/bin/time
[ -x "$import" ] || { echo "no hpgl_import at $import" >&2; exit 1; }

make_work_folder
file=$work/bench.hpgl
python3 "$here/make-hpgl-bench.py" "$file" "$pairs"
printf 'IN;SP1;PU0,0;PD10,10;\r\n' > "$work/small.hpgl"
commands=$("$import" "$file" | awk '/^ok/ {print $3}')
echo "input: $(stat -c %s "$file") bytes, $pairs pairs, $commands machine commands"

hyperfine -N -w 3 -r 20 --export-json "$work/time.json" \
  "$import $file" \
  "hp2xx -q -m png -f $work/hp2xx.png $file"

base=$(peak "$import" "$work/small.hpgl")
full=$(peak "$import" "$file")

python3 - "$work/time.json" "$base" "$full" "$commands" <<'PY'
import json, sys
results = json.load(open(sys.argv[1]))["results"]
ours, theirs = results[0]["mean"], results[1]["mean"]
base, full, n = int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])
def verdict(ok): return "met" if ok else "NOT MET"
print(f"import: {ours*1000:7.1f} ms vs hp2xx {theirs*1000:7.1f} ms = {ours/theirs:.3f} x"
      f"  (goal at most 0.10 x: {verdict(ours <= 0.10 * theirs)})")
per = (full - base) * 1024 / n
print(f"memory: {base} KB small, {full} KB full = {per:.1f} bytes a command"
      f"  (goal at most 16: {verdict(per <= 16)})")
PY
