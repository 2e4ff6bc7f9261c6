#!/usr/bin/env bash
# Sets up everything, builds Ductora and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/install-deps.sh

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$(nproc)" --target ductora ductora-render
exec build/bin/ductora "$@"
