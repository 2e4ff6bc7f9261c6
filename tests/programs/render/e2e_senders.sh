#!/bin/bash
# Real senders plot to ductora-render --listen on a pseudo-terminal: Inkscape's Plot extension
# (XON/XOFF at 9600 baud, the machine at its real pace), gnuplot's hpgl terminal with its
# output set to the link, and plotutils' graph redirected to it. Each sheet must equal the
# same bytes read from a file on the same page (--hpgl --paper A4); gnuplot's and graph's also
# equal what they write to a plain file.
#   e2e_senders.sh <path of the built ductora-render>
set -euo pipefail

render=$1
for tool in gnuplot graph inkscape /usr/bin/python3; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
/usr/bin/python3 -c 'import serial, lxml' 2>/dev/null || { echo "SKIP: python3-serial or python3-lxml is not installed"; exit 77; }
extensions=/usr/share/inkscape/extensions
[ -f "$extensions/plotter.py" ] || { echo "SKIP: no Inkscape Plot extension"; exit 77; }

source "$(dirname "$0")/listen_common.sh"

# finish NAME: the plotter ended, every byte was reported and recorded, and the sheet is the
# recorded bytes read from a file on the same page.
finish() {
    local name=$1
    ended "$name"
    [ ! -e "$work/$name.link" ] || fail "$name: the link was left behind"
    local bytes
    bytes=$(field "$name" bytes)
    [ "$bytes" = "$(stat -c %s "$work/$name.rec")" ] || fail "$name: report says $bytes bytes"
    [ "$bytes" -gt 100 ] || fail "$name: only $bytes bytes arrived"
    "$render" --hpgl --paper A4 "$work/$name.rec" -o "$work/$name.file.png" ||
        fail "$name: the recorded bytes do not render"
    cmp -s "$work/$name.png" "$work/$name.file.png" ||
        fail "$name: the sheet differs from the same bytes read from a file"
    cmp -s "$work/$name.png" "$work/blank.png" && fail "$name: nothing was drawn"
    echo "ok: $name ($bytes bytes) $(cat "$work/$name.json")"
}

printf 'IN;' >"$work/blank.hpgl"
"$render" --hpgl --paper A4 "$work/blank.hpgl" -o "$work/blank.png"

# Inkscape's Plot extension through XON/XOFF at 9600 baud.
cat >"$work/drawing.svg" <<'SVG'
<svg xmlns="http://www.w3.org/2000/svg" width="80mm" height="50mm" viewBox="0 0 80 50">
  <path d="M 5 5 h 40 v 30 h -40 z" fill="none" stroke="black" stroke-width="0.3"/>
  <path d="M 60 17 a 10 10 0 1 0 10 10 a 10 10 0 0 0 -10 -10 z" fill="none" stroke="black"/>
</svg>
SVG
listen inkscape "$work/inkscape.link" --idle 1 --record "$work/inkscape.rec" --paced
(cd "$extensions" && timeout 60 /usr/bin/python3 plotter.py --serialPort="$work/inkscape.link" \
    --serialFlowControl=xonxoff --serialBaudRate=9600 "$work/drawing.svg" >/dev/null) ||
    fail "inkscape: the Plot extension failed"
finish inkscape

# gnuplot, its output set to the link.
plot='set terminal hpgl; set output "%s"; set samples 200; plot sin(x), cos(x) title "cos"'
listen gnuplot "$work/gnuplot.link" --idle 1 --record "$work/gnuplot.rec"
# shellcheck disable=SC2059
timeout 60 gnuplot -e "$(printf "$plot" "$work/gnuplot.link")" || fail "gnuplot failed"
finish gnuplot
# shellcheck disable=SC2059
gnuplot -e "$(printf "$plot" "$work/gnuplot.file.hpgl")"
"$render" --hpgl --paper A4 "$work/gnuplot.file.hpgl" -o "$work/gnuplot.own.png"
cmp -s "$work/gnuplot.png" "$work/gnuplot.own.png" || fail "gnuplot: the sheet differs from its file"

# plotutils' graph, redirected to the link.
seq 0 0.25 12 | awk '{ print $1, sin($1) * $1 }' >"$work/points"
listen graph "$work/graph.link" --idle 1 --record "$work/graph.rec"
timeout 60 graph -T hpgl "$work/points" >"$work/graph.link" || fail "graph failed"
finish graph
graph -T hpgl "$work/points" >"$work/graph.file.hpgl"
"$render" --hpgl --paper A4 "$work/graph.file.hpgl" -o "$work/graph.own.png"
cmp -s "$work/graph.png" "$work/graph.own.png" || fail "graph: the sheet differs from its file"

echo "3 passed, 0 failed"
