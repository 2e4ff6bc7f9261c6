#!/usr/bin/env bash
# Installs what building and running need, builds the two programs and starts Ductora.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/install-deps.sh

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
# Only the two programs: the tests and benchmarks, and what they need, are tools/test.sh's.
cmake --build build -j "$(nproc)" --target ductora ductora-render
exec build/bin/ductora "$@"
