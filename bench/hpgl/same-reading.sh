#!/usr/bin/env bash
# Proves that two builds of the HP-GL import read files alike: runs both builds' hpgl_dump
# (everything the import makes of a file, read from memory, in small blocks and as a stream)
# and both builds' ductora-render --hpgl --info and --commands on the corpus, the fuzzer's
# seeds, the generated benchmark file and any further files or folders given (such as the
# files of make-odd-hpgl.py or a fuzzer's corpus), and fails naming every reading that differs.
#
#   bench/hpgl/same-reading.sh OLD_BUILD NEW_BUILD [FILE_OR_FOLDER...]
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
[ $# -ge 2 ] || { echo "usage: same-reading.sh OLD_BUILD NEW_BUILD [FILE_OR_FOLDER...]" >&2; exit 2; }
old=$1
new=$2
shift 2
for build in "$old" "$new"; do
  for tool in bench/hpgl/hpgl_dump bin/ductora-render; do
    [ -x "$build/$tool" ] || { echo "no $tool in $build" >&2; exit 1; }
  done
done
source "$here/../compare-common.sh"
make_work_folder
python3 "$here/make-hpgl-bench.py" "$work/bench.hpgl" 1000000

files=()
while IFS= read -r -d '' f; do files+=("$f"); done < <(
  find "$here/../../tests/corpus/hpgl" "$here/../../fuzz/seeds/hpgl" "$@" -type f -print0 | sort -z)
files+=("$work/bench.hpgl")

differ=0
compare() { # LABEL COMMAND-ARGS... (run under both builds, the build's folder replacing @)
  local label=$1
  shift
  "${@//@/$old}" >"$work/old" 2>&1 || true
  "${@//@/$new}" >"$work/new" 2>&1 || true
  if ! cmp -s "$work/old" "$work/new"; then
    echo "DIFFERENT: $label"
    diff "$work/old" "$work/new" | head -20 || true
    differ=$((differ + 1))
  fi
}
for f in "${files[@]}"; do
  compare "hpgl_dump $f" @/bench/hpgl/hpgl_dump "$f"
  compare "--hpgl --info $f" @/bin/ductora-render --hpgl --info "$f"
  compare "--hpgl --commands $f" @/bin/ductora-render --hpgl --commands "$f"
  compare "--info $f" @/bin/ductora-render --info "$f"
done
echo "${#files[@]} files, 4 readings each: $differ differ"
[ "$differ" -eq 0 ]
