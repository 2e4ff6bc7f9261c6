#!/usr/bin/env bash
# Regenerates the corpus of real HP-GL files in tests/corpus/hpgl/: plot files written by the
# tools people use (gnuplot, GNU plotutils, pstoedit, fig2dev, Inkscape, Dia, KiCad) from the small
# inputs in tools/hpgl-corpus/, plus the real-world files Debian's hp2xx package ships in its
# documentation. Each file's tool, version and command line go to origins.tsv beside them.
#
#   bash tools/make-hpgl-corpus.sh
#
# The tools are installed by tools/install-deps.sh --corpus; the tests need none of them
# (only hp2xx, to compare with).
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
src="$root/tools/hpgl-corpus"
out="$root/tests/corpus/hpgl"
hp2xx_docs=/usr/share/doc/hp2xx/hp-tests

bash "$root/tools/install-deps.sh" --corpus

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# Inkscape and Dia keep preferences in the home folder; give them a private one.
export HOME="$work/home"
mkdir -p "$HOME"
# The tools write dates or locale-dependent numbers into some outputs; keep them stable.
export LC_ALL=C.UTF-8 TZ=UTC SOURCE_DATE_EPOCH=0

rm -rf "$out"
mkdir -p "$out"
origins="$out/origins.tsv"
printf 'file\ttool\tversion\tcommand\n' >"$origins"

version_of() { dpkg-query -W -f='${Version}' "$1"; }

# record FILE PACKAGE COMMAND...: runs COMMAND in the input folder with its standard output
# going to FILE, and notes the origin.
record() {
  local file="$1" package="$2"
  shift 2
  (cd "$src" && "$@") >"$out/$file" 2>"$work/last.err" || {
    cat "$work/last.err" >&2
    echo "make-hpgl-corpus: $file: $* failed" >&2
    exit 1
  }
  if [ ! -s "$out/$file" ]; then
    echo "make-hpgl-corpus: $file: $* wrote nothing" >&2
    exit 1
  fi
  local command
  printf -v command '%q ' "$@"
  command="${command% }"
  command="${command#to_stdout }"
  printf '%s\t%s\t%s\t%s\n' "$file" "$package" "$(version_of "$package")" \
    "${command//@OUT@/$file}" >>"$origins"
}

# Tools that write only to a named file: run them into a temporary file, then copy to stdout.
to_stdout() {
  # Inkscape chooses its output by the name's extension.
  local tmp="$work/to-stdout.hpgl"
  rm -f "$tmp"
  "${@//@OUT@/$tmp}" >/dev/null 2>&1
  cat "$tmp"
}

# gnuplot: the HP-GL terminal of 7475A-class plotters and the PCL5 (HP-GL/2) terminal.
record gnuplot-waves.hpgl gnuplot-nox gnuplot -e 'set terminal hpgl; set output' waves.gp
record gnuplot-waves.pcl gnuplot-nox gnuplot -e 'set terminal pcl5; set output' waves.gp
record gnuplot-bars.hpgl gnuplot-nox gnuplot -e 'set terminal hpgl 8; set output' bars.gp
record gnuplot-bars.pcl gnuplot-nox gnuplot -e 'set terminal pcl5 landscape; set output' bars.gp
record gnuplot-polar.hpgl gnuplot-nox gnuplot -e 'set terminal hpgl; set output' polar.gp
# Three plots on three pages, each ended by an eject (PG).
record gnuplot-pages.hpgl gnuplot-nox gnuplot -e 'set terminal hpgl eject; set output' pages.gp
# Colour given to pen 1 by PC before each line (the PCL5 terminal's default, named here).
record gnuplot-polar-color.pcl gnuplot-nox gnuplot -e 'set terminal pcl5 color; set output' polar.gp
# Labels with characters above 127 (ö, ß, °, µ, ä, é, à, ñ): the HP-GL terminal shifts to
# HP's alternate set (CA, SO and SI), PCL5 writes ISO 8859-1 under SD's symbol set.
record gnuplot-labels.hpgl gnuplot-nox gnuplot -e 'set terminal hpgl; set output' labels.gp
record gnuplot-labels.pcl gnuplot-nox gnuplot -e 'set terminal pcl5; set output' labels.gp

# GNU plotutils: graph in HP-GL/2 (default), HP-GL of the 7475A (HPGL_VERSION=1), PCL 5;
# pic2plot, tek2plot (of a Tektronix file graph writes) and a font chart of plotfont.
record plotutils-graph.hpgl plotutils graph -T hpgl -X time -Y load -L "Two series" \
  -m 1 -S 3 data.txt -m 2 -S 4 data2.txt
record plotutils-graph-fill.hpgl plotutils env HPGL_VERSION=1 graph -T hpgl -q 0.3 -m 3 data2.txt
record plotutils-graph-hpgl15.hpgl plotutils env HPGL_VERSION=1.5 graph -T hpgl -g 2 -X x -Y y \
  data.txt
record plotutils-graph.pcl plotutils graph -T pcl -X time -Y load data.txt
record plotutils-pic.hpgl plotutils pic2plot -T hpgl figure.pic
record plotutils-pic.pcl plotutils pic2plot -T pcl figure.pic
record plotutils-pic-hpgl1.hpgl plotutils env HPGL_VERSION=1 pic2plot -T hpgl figure.pic
record plotutils-tek.hpgl plotutils bash -c 'graph -T tek -X time -Y load data.txt | tek2plot -T hpgl'
record plotutils-font-stick.hpgl plotutils plotfont -T hpgl Stick
record plotutils-graph-serif.hpgl plotutils graph -T hpgl -F HersheySerif -X time -Y load \
  -L "Serif labels" data.txt
# The plotter's own Stick font: labels as LB text, ISO 8859-1 input written in Roman-8.
record plotutils-labels-roman8.hpgl plotutils graph -T hpgl -F Stick \
  -X "$(printf 'L\xe4nge (\xb5m)')" -Y "$(printf 'Temperatur (\xb0C)')" \
  -L "$(printf 'Gr\xf6\xdfe bei 20 \xb0C')" data.txt

# pstoedit from a PostScript figure: its HP-GL driver, in HP-GL and HP-GL/2, one rotated;
# and the HP-GL of GNU libplot through pstoedit.
record pstoedit-shapes.hpgl pstoedit to_stdout pstoedit -f hpgl shapes.ps @OUT@
record pstoedit-shapes-hpgl2.hpgl pstoedit to_stdout pstoedit -f 'hpgl:-hpgl2' shapes.ps @OUT@
record pstoedit-shapes-rot90.hpgl pstoedit to_stdout pstoedit -f 'hpgl:-hpgl2 -rot90' shapes.ps @OUT@
record pstoedit-shapes-libplot.hpgl pstoedit to_stdout pstoedit -f plot-hpgl shapes.ps @OUT@

# fig2dev (xfig's converter): its IBM-GL (HP-GL) output, landscape and portrait on A4.
record fig2dev-figure.hpgl fig2dev fig2dev -L ibmgl figure.fig
record fig2dev-figure-a4.hpgl fig2dev fig2dev -L ibmgl -P -a figure.fig

# Inkscape's HP-GL export (the output extension of its cutter-plotter support).
record inkscape-house.hpgl inkscape to_stdout inkscape --export-type=hpgl \
  --export-filename=@OUT@ house.svg
record inkscape-curves.hpgl inkscape to_stdout inkscape --export-type=hpgl \
  --export-filename=@OUT@ curves.svg

# KiCad's HP-GL plots of a demo board (kicad-demos), copper and silkscreen, through the
# pcbnew module: pads and tracks as filled polygons (PM, FP) one pen thickness (PT) apart.
kicad_demos=/usr/share/kicad/demos
record kicad-pic-programmer-copper.plt kicad /usr/bin/python3 kicad-plot.py \
  "$kicad_demos/pic_programmer/pic_programmer.kicad_pcb" F.Cu
record kicad-pic-programmer-silkscreen.plt kicad /usr/bin/python3 kicad-plot.py \
  "$kicad_demos/pic_programmer/pic_programmer.kicad_pcb" F.SilkS

# Dia's HP-GL export, under both of its names.
record dia-diagram.hpgl dia to_stdout dia -n -t hpgl -e @OUT@ diagram.dia
record dia-network.plt dia to_stdout dia -n -t plt -e @OUT@ network.dia

# Real-world files from hp2xx's documentation: AutoCAD, a GKS program on VAX/VMS, MS-Windows,
# a multi-plot file, the examples of the HP 7550A manual and hp2xx's own test plots.
# hp2xx_file NAME DESCRIPTION [CORPUS NAME]: the corpus name is hp2xx-NAME without .gz unless given.
hp2xx_file() {
  local name="$1" description="$2" file="${3:-hp2xx-${1%.gz}}"
  if [[ "$name" == *.gz ]]; then
    gzip -dc "$hp2xx_docs/$name" >"$out/$file"
  else
    cp "$hp2xx_docs/$name" "$out/$file"
  fi
  printf '%s\t%s\t%s\t%s\n' "$file" hp2xx "$(version_of hp2xx)" \
    "$hp2xx_docs/$name ($description)" >>"$origins"
}
hp2xx_file acad.hp.gz "generated by AutoCAD"
hp2xx_file inter.hp.gz "scientific data from a GKS application on VAX/VMS"
hp2xx_file win_1.hp.gz "generated by MS-Windows"
hp2xx_file spectrum.plt.gz "several subplots at different scales and rotations" hp2xx-subplots.plt
hp2xx_file cp.hp "HP 7550A manual: CP character plot"
hp2xx_file di.hp "HP 7550A manual: DI label direction"
hp2xx_file lo.hp "HP 7550A manual: LO label origin"
hp2xx_file lt.hp "HP 7550A manual: LT line types"
hp2xx_file arcs.hp "arcs and circles"
hp2xx_file ci.hp "circles"
hp2xx_file colors.hp "seven concentric boxes, one pen each"
hp2xx_file iw.hp "IW window: the top right box is not drawn"
hp2xx_file ew.hpg "EW edge wedges"
hp2xx_file fill.plt "polygon fills"
hp2xx_file fwedges.plt "filled wedges"

echo "make-hpgl-corpus: $(($(wc -l <"$origins") - 1)) files in $out"
