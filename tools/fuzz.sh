#!/usr/bin/env bash
# Builds the libFuzzer targets into build-fuzz/ and runs each of them for a while.
#
#   bash tools/fuzz.sh [SECONDS] [PROCESSES]
#
# SECONDS (default 60): how long every fuzzer runs. PROCESSES (default 1, or FUZZ_PROCESSES):
# how many processes each fuzzer gets; they share one corpus. The fuzzers run side by side
# (FUZZERS="hpgl settings" runs only those named). The corpus grows in build-fuzz/corpus/
# from one run to the next; a finding is kept in
# build-fuzz/findings/<fuzzer>/ and makes the script fail. Prints the executions per fuzzer.
# FUZZ_BUILD_DIR chooses another build folder.
set -euo pipefail

seconds=${1:-60}
processes=${2:-${FUZZ_PROCESSES:-1}}
if ! [[ $seconds =~ ^[0-9]+$ && $seconds -gt 0 && $processes =~ ^[0-9]+$ && $processes -gt 0 ]]; then
  echo "usage: bash tools/fuzz.sh [SECONDS] [PROCESSES]" >&2
  exit 2
fi

root=$(cd "$(dirname "$0")/.." && pwd)
build=${FUZZ_BUILD_DIR:-$root/build-fuzz}

bash "$root/tools/install-deps.sh" --test
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DDUCTORA_FUZZ=ON -DDUCTORA_TESTS=OFF -DDUCTORA_BENCHMARKS=OFF >/dev/null
cmake --build "$build" --target fuzzers

fuzzers=(plotreader textvalue settings hpgl plotter)
if [ -n "${FUZZERS:-}" ]; then
  read -r -a fuzzers <<<"$FUZZERS"
fi
declare -A maxLength=([plotreader]=4096 [textvalue]=256 [settings]=4096 [hpgl]=1024 [plotter]=2048)
# The plotter device is fed the import's seeds and corpus (the fuzzer mixes escapes in).
declare -A seeds=([plotter]="$root/fuzz/seeds/hpgl $root/tests/corpus/hpgl")

logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
touch "$logs/start" # findings of earlier runs do not count again

# Leaks count as findings; a property check aborts, a sanitizer report stops at the first.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:symbolize=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

pids=()
for f in "${fuzzers[@]}"; do
  corpus="$build/corpus/$f"
  findings="$build/findings/$f"
  mkdir -p "$corpus" "$findings"
  for ((i = 1; i <= processes; i++)); do
    (
      cd "$logs"
      "$build/fuzz/fuzz_$f" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -max_len="${maxLength[$f]}" -dict="$root/fuzz/$f.dict" \
        -artifact_prefix="$findings/" -print_final_stats=1 \
        "$corpus" ${seeds[$f]:-$root/fuzz/seeds/$f} "$root/resources/Drawings" \
        >"$logs/$f.$i.log" 2>&1
    ) &
    pids+=($!)
  done
done

status=0
for pid in "${pids[@]}"; do
  wait "$pid" || status=1
done

total=0
for f in "${fuzzers[@]}"; do
  runs=0
  for ((i = 1; i <= processes; i++)); do
    log="$logs/$f.$i.log"
    n=$(sed -n 's/^Done \([0-9]*\) runs.*/\1/p' "$log" | tail -n 1)
    if [ -z "$n" ]; then
      # No "Done": the process stopped on a finding; its last executions are in the stats.
      n=$(sed -n 's/^stat::number_of_executed_units: *\([0-9]*\).*/\1/p' "$log" | tail -n 1)
      echo "fuzz_$f (process $i) stopped early:" >&2
      grep -E "ERROR|SUMMARY|property violated|Test unit written" "$log" >&2 || tail -n 30 "$log" >&2
      status=1
    fi
    runs=$((runs + ${n:-0}))
  done
  total=$((total + runs))
  echo "fuzz_$f: Done $runs runs in $seconds second(s) ($processes process(es))"
done
echo "all fuzzers: $total runs"

new=$(find "$build/findings" -type f -newer "$logs/start")
if [ -n "$new" ]; then
  echo "findings kept:" >&2
  echo "$new" >&2
  status=1
fi
exit "$status"
