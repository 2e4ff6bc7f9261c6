#pragma once

#include "ExportRun.h"
#include "SheetRun.h"

#include <QStringList>

namespace ductora {

// The program's side of the renderer's modules: each call loads the module installed beside the
// program and runs the request there. A module that cannot be loaded is a failure with a
// message, never a silent skip.

// The drawing run and the final sheet written as a picture (ductora-render-sheet).
SheetRunResult runOnSheet(SheetRunRequest& request);

// --export (ductora-render-sheet); true at once when no export is asked for.
bool writeExport(const ExportRunRequest& run, QString* error);

// --listen and --paper (ductora-render-plotter): the exit code; 1 with a message when the
// module cannot be loaded.
int runPlotter(const QStringList& args);

} // namespace ductora
