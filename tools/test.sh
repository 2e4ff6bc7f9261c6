#!/usr/bin/env bash
# Sets up everything, builds Ductora and runs the whole test suite twice: once in a normal
# build and once built with AddressSanitizer and UndefinedBehaviorSanitizer. In between, the
# fuzzers of the plot-file, number and settings readers run for a minute.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/install-deps.sh --test

jobs=$(nproc)
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$jobs"
(cd build && ctest --output-on-failure -j "$jobs")

# The readers of outside input under coverage-guided fuzzing, a minute each, side by side.
bash tools/fuzz.sh 60

cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DDUCTORA_SANITIZE=ON \
  -DDUCTORA_BENCHMARKS=OFF
cmake --build build-sanitize -j "$jobs"
(cd build-sanitize && ctest --output-on-failure -j "$jobs")

# The machine runs on a thread of its own beside the window's: the suite once more under
# ThreadSanitizer (0 reports, or the test fails). The whole-corpus plots are left out here:
# single-threaded and minutes long under it; the races test and the console's run.
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDUCTORA_TSAN=ON \
  -DDUCTORA_BENCHMARKS=OFF
cmake --build build-tsan -j "$jobs"
(cd build-tsan && ctest --output-on-failure -j "$jobs" -E 'tst_hpglcorpus|tst_hpglwindow')
