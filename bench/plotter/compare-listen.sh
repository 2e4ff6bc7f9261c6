#!/usr/bin/env bash
# Headless throughput of the virtual plotter: the same HP-GL bytes plotted from a file
# (ductora-render --hpgl, fitted to the sheet) and sent through a pseudo-terminal to
# ductora-render --listen with no pacing, side by side in one hyperfine run. The listen run
# includes its sender (cat to the link) and ends --idle 0 after the sender closes.
#
#   bench/plotter/compare-listen.sh [path/to/ductora-render] [PAIRS]
#
# Goal: --listen at least half as fast as --hpgl (its time at most twice).
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
render=${1:-$here/../../build/bin/ductora-render}
pairs=${2:-200000}
source "$here/../compare-common.sh"
require_tools hyperfine python3
[ -x "$render" ] || { echo "no ductora-render at $render" >&2; exit 1; }

make_work_folder
file=$work/bench.hpgl
python3 "$here/../hpgl/make-hpgl-bench.py" "$file" "$pairs"
cat >"$work/listen.sh" <<SH
#!/usr/bin/env bash
set -e
rm -f "$work/link"
"$render" --listen "$work/link" -o "$work/listen.png" --idle 0 &
pid=\$!
while [ ! -L "$work/link" ]; do sleep 0.01; done
cat "$file" >"$work/link"
wait \$pid
SH
chmod +x "$work/listen.sh"
echo "input: $(stat -c %s "$file") bytes, $pairs pairs"

hyperfine -w 1 -r 10 --export-json "$work/time.json" \
  "$render --hpgl $file -o $work/file.png" \
  "$work/listen.sh"

python3 - "$work/time.json" <<'PY'
import json, sys
file, listen = json.load(open(sys.argv[1]))["results"]
for name, r in (("--hpgl", file), ("--listen", listen)):
    print(f"{name:9s} median {r['median']*1000:8.1f} ms  min {r['min']*1000:8.1f} ms")
ratio = listen["median"] / file["median"]
print(f"--listen / --hpgl = {ratio:.2f} x  (goal at most 2: {'met' if ratio <= 2 else 'NOT MET'})")
PY
