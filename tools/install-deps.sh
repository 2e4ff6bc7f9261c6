#!/usr/bin/env bash
# Installs the Debian packages Ductora needs. One list in parts:
#
#   bash tools/install-deps.sh            what building and running the program need
#   bash tools/install-deps.sh --test     that, and what the tests, fuzzers and benchmarks need
#   bash tools/install-deps.sh --package  that, and what building and checking the .deb need
#   bash tools/install-deps.sh --corpus   the tools that write the HP-GL corpus of the tests
#                                         (tools/make-hpgl-corpus.sh); the tests do not need them
#
# Safe to run again: it installs only what is missing.
set -euo pipefail

run_packages=(
  # build
  build-essential cmake ninja-build pkg-config git
  # Qt 6: widgets, images, sound
  qt6-base-dev qt6-base-dev-tools qt6-multimedia-dev libgl-dev
  # the drawing as vectors: Qt's SVG writer
  qt6-svg-dev
  # the plotter's serial lines
  qt6-serialport-dev
  # settings file reader
  libsimpleini-dev
  # fonts used by the console's small labels
  fonts-dejavu-core fonts-dejavu-extra
  # the stroke fonts of HP-GL labels, whose files the programs read at run time
  hershey-fonts-data
)

test_packages=(
  # a virtual X server for the end-to-end runs of the real window
  xvfb xauth xdotool
  # a window manager, so that the window's close box can be used as a person uses it, and
  # xwininfo to find the frame that holds the close box
  openbox x11-utils
  # a private sound server with a null sink, and its recorder, for the cues as heard
  pulseaudio pulseaudio-utils
  # a decimal-comma locale is compiled from these sources for the number-rule tests
  locales
  # sanitizers and fuzzing
  clang libclang-rt-14-dev
  # benchmarks
  libbenchmark-dev hyperfine hp2xx python3 time
  # checks of the installed menu entry and software-centre data
  desktop-file-utils appstream
  # the manual pages rendered as a reader sees them
  groff-base
  # checks of the exported drawing: an XML parser for the SVG, a PDF renderer
  libxml2-utils poppler-utils
  # real senders that plot to the virtual plotter on a pseudo-terminal (Inkscape's Plot
  # extension runs on pyserial, lxml, numpy and cssselect)
  inkscape python3-serial python3-lxml python3-numpy python3-cssselect gnuplot-nox plotutils
  # readelf, for the library search paths of the built and installed programs
  binutils
  # test and build only, never linked into the programs (it is GPL): the Hershey font reader's
  # test compares every glyph with this library's
  libhersheyfont-dev
)

package_packages=(
  # the Debian package: CPack's DEB generator with its library lookup, and its checks
  dpkg-dev fakeroot file lintian
  # a fresh Debian root to try the package in
  debootstrap
)

corpus_packages=(
  # plotting programs that write HP-GL, HP-GL/2 and PCL
  gnuplot-nox plotutils pstoedit ghostscript fig2dev dia
  # Inkscape and the Python modules its HP-GL export extension runs on
  inkscape python3-lxml python3-numpy python3-cssselect
  # the real-world plot files in its documentation
  hp2xx
  # KiCad's board plots through its pcbnew Python module, of the boards of its demos
  kicad kicad-demos
)

packages=("${run_packages[@]}")
case "${1:-}" in
  "") ;;
  --test) packages+=("${test_packages[@]}") ;;
  --package) packages+=("${package_packages[@]}") ;;
  --corpus) packages=("${corpus_packages[@]}") ;;
  *) echo "usage: bash tools/install-deps.sh [--test|--package|--corpus]" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null 2>&1; then
    echo "Missing packages; as root run: apt-get update && apt-get install --no-install-recommends ${missing[*]}" >&2
    exit 1
  fi
  sudo_cmd=(sudo)
fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -q
"${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
