#!/bin/bash
# What the package ships may load no library under the GNU GPL: the programs and their modules
# read the Hershey fonts from their files, never through libhersheyfont (which only a test links).
# ldd follows the libraries they need in turn.
#   linked-libraries.sh <build folder>
set -euo pipefail

build=$1
command -v ldd >/dev/null || { echo "SKIP: ldd is needed"; exit 77; }
failed=0
checked=0
for f in "$build"/bin/* "$build"/lib/ductora/modules/*; do
    [ -f "$f" ] && [ "$(head -c 4 "$f" | od -An -c | tr -d ' ')" = "177ELF" ] || continue
    checked=$((checked + 1))
    if ldd "$f" | grep -i hersheyfont; then
        echo "FAIL: $f loads libhersheyfont"
        failed=1
    fi
done
[ "$checked" -ge 4 ] || { echo "FAIL: $checked programs and modules found in $build"; exit 1; }
[ "$failed" -eq 0 ] && echo "PASS: none of $checked programs and modules loads libhersheyfont"
exit "$failed"
