#!/usr/bin/env bash
# Installs every Debian package Ductora needs to build, run, test and benchmark.
# Safe to run again: it installs only what is missing.
set -euo pipefail

packages=(
  # build
  build-essential cmake ninja-build pkg-config git
  # Qt 6: widgets, images, sound
  qt6-base-dev qt6-base-dev-tools qt6-multimedia-dev libgl-dev
  # settings file reader
  libsimpleini-dev
  # fonts used by the console's small labels
  fonts-dejavu-core fonts-dejavu-extra
  # tests: a virtual X server for the end-to-end start of the real window
  xvfb xauth xdotool
  # a decimal-comma locale is compiled from these sources for the number-rule tests
  locales
  # sanitizers and fuzzing
  clang libclang-rt-14-dev
  # benchmarks
  libbenchmark-dev hyperfine hp2xx python3 time
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  sudo_cmd=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -q
"${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
