#!/bin/bash
# No program may look for its libraries in a folder the user chooses by where they stand. An
# empty RUNPATH entry ("::") is the current directory, and so is any entry that is not an
# absolute path or $ORIGIN. Checks every ELF file of the build folder, and of an install staged
# with DESTDIR, which is what the Debian package holds: there no RUNPATH is needed at all.
#   runpath.sh <build folder>
set -euo pipefail

build=$1
command -v readelf >/dev/null || { echo "SKIP: readelf (binutils) is needed"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

# The search paths of one ELF file, one a line (nothing when it carries none).
search_paths() {
    readelf -d "$1" | sed -n 's/.*(\(RUNPATH\|RPATH\)).*\[\(.*\)\]$/\2/p' | tr ':' '\n'
    # "a::b" and a trailing ":" split into empty lines above; a lone "[]" gives one empty line.
}

is_elf() {
    [ "$(head -c 4 "$1" | od -An -c | tr -d ' ')" = "177ELF" ]
}

checked=0
# Built programs, test programs and benchmarks; CMake's own probes are left out.
while IFS= read -r -d '' f; do
    is_elf "$f" || continue
    checked=$((checked + 1))
    # Empty entries come out as empty lines, which the pattern does not pass either.
    if search_paths "$f" | grep -qvE '^(/|\$ORIGIN(/|$))'; then
        echo "FAIL: $f looks for libraries relative to the working folder: $(readelf -d "$f" | grep -E '\((RUNPATH|RPATH)\)')"
        failed=1
    fi
done < <(find "$build" -path '*/CMakeFiles' -prune -o -type f \( -perm -u+x -o -name '*.so*' \) -print0)
[ "$checked" -gt 0 ] || { echo "FAIL: no built program found in $build"; exit 1; }

DESTDIR="$work/stage" cmake --install "$build" --prefix /usr >"$work/install.log"
installed=0
while IFS= read -r -d '' f; do
    is_elf "$f" || continue
    installed=$((installed + 1))
    if readelf -d "$f" | grep -E '\((RUNPATH|RPATH)\)'; then
        echo "FAIL: installed ${f#"$work/stage"} carries a library search path it does not need"
        failed=1
    fi
done < <(find "$work/stage" -type f -print0)
[ "$installed" -ge 2 ] || { echo "FAIL: the staged install holds $installed programs"; exit 1; }

[ "$failed" -eq 0 ] && echo "PASS: $checked built and $installed installed ELF files, no unsafe search path"
exit "$failed"
