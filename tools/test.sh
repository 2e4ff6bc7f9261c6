#!/usr/bin/env bash
# Sets up everything, builds Ductora and runs the whole test suite three times: in a normal
# build, built with AddressSanitizer and UndefinedBehaviorSanitizer, and built with
# ThreadSanitizer. In between, the fuzzers of the plot-file, number and settings readers run
# for a minute.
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
# single-threaded and minutes long under it; and the real program under a virtual display,
# whose X client libraries ThreadSanitizer cannot see into. The races test and the console's
# tests with the machine's thread run here.
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDUCTORA_TSAN=ON \
  -DDUCTORA_BENCHMARKS=OFF
cmake --build build-tsan -j "$jobs"
(cd build-tsan && ctest --output-on-failure -j "$jobs" -E 'tst_hpglcorpus|tst_hpglwindow|^e2e_')
