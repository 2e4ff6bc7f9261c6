#!/usr/bin/env bash
# Builds the Debian package of Ductora and checks it with lintian.
#
#   bash tools/make-deb.sh OUTDIR
#
# Writes OUTDIR/ductora_<version>_amd64.deb from a release build in build-deb/ (or
# DEB_BUILD_DIR). Its dependencies come from the libraries the programs link, plus the list
# DUCTORA_DEB_EXTRA_DEPENDS in packaging/Packaging.cmake. Fails when lintian reports an error.
# DEB_JOBS sets the number of compile jobs (default: every processor).
set -euo pipefail

if [ $# -ne 1 ] || [ -z "$1" ]; then
  echo "usage: bash tools/make-deb.sh OUTDIR" >&2
  exit 2
fi
root=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$1"
out=$(cd "$1" && pwd)
build=${DEB_BUILD_DIR:-$root/build-deb}

bash "$root/tools/install-deps.sh" --package

# Debian's own compiler and linker flags, with every hardening feature.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DDUCTORA_TESTS=OFF -DDUCTORA_BENCHMARKS=OFF \
  -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
  -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" >/dev/null
cmake --build "$build" -j "${DEB_JOBS:-$(nproc)}"
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
deb="$out/ductora_${version}_amd64.deb"
rm -f "$deb"
(cd "$build" && cpack -G DEB -B "$build/cpack" >/dev/null)
mv "$build/cpack/ductora_${version}_amd64.deb" "$deb"
echo "$deb"
dpkg-deb --field "$deb" Package Version Architecture Depends

# lintian prints errors (E:) and warnings (W:); only errors make the package unfit.
lintian --fail-on error "$deb"
