#pragma once

#include <QStringList>

namespace ductora {

// The renderer's plotter module: a plotter of the 7475A kind on a line (--listen LINE), or a
// file plotted on the same fixed page (--hpgl --paper NAME). It runs the machine behind the
// plotter's buffer and writes a sheet a page. Its entry point takes the whole command line and
// gives the exit code (0 done, 1 a failure, 2 bad arguments).
#define DUCTORA_PLOTTER_RUN_ENTRY "ductoraRunPlotter_1"
using PlotterRunEntry = int(const QStringList& args);

} // namespace ductora
