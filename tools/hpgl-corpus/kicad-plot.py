#!/usr/bin/python3
"""Plots one layer of a KiCad board as HP-GL through KiCad's own plotter (the pcbnew module)
and writes the plot file to standard output.

    kicad-plot.py BOARD.kicad_pcb LAYER   (LAYER: F.Cu, B.Cu, F.SilkS, ...)
"""
import os
import sys
import tempfile

import pcbnew


def main():
    board_path, layer_name = sys.argv[1], sys.argv[2]
    board = pcbnew.LoadBoard(board_path)
    layer = board.GetLayerID(layer_name)
    if layer < 0:
        sys.exit(f"kicad-plot: no layer {layer_name} in {board_path}")
    with tempfile.TemporaryDirectory() as out:
        plotter = pcbnew.PLOT_CONTROLLER(board)
        options = plotter.GetPlotOptions()
        options.SetOutputDirectory(out)
        options.SetPlotFrameRef(False)
        options.SetAutoScale(False)
        options.SetScale(1)
        options.SetMirror(False)
        options.SetUseAuxOrigin(False)
        options.SetHPGLPenNum(1)
        plotter.SetLayer(layer)
        plotter.OpenPlotfile(layer_name.replace(".", "_"), pcbnew.PLOT_FORMAT_HPGL, layer_name)
        plotter.PlotLayer()
        name = plotter.GetPlotFileName()
        plotter.ClosePlot()
        with open(name, "rb") as f:
            sys.stdout.buffer.write(f.read())


if __name__ == "__main__":
    main()
