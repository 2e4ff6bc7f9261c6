#pragma once

#include "machine/Machine.h"

#include <QImage>
#include <QStringList>

#include <functional>

namespace ductora {

// The renderer as a virtual plotter: --listen LINE takes a job from a line as a plotter of the
// 7475A kind would, --paper NAME plots a file on the same fixed page. True when the arguments
// ask for either.
bool wantsPlotter(const QStringList& args);
// Writes a sheet to a file, or false with a message.
using SheetWriter = std::function<bool(const QImage&, const QString&, QString*)>;
// Runs it; the exit code (0 done, 1 a failure, 2 bad arguments).
int runPlotter(const QStringList& args, const BoardLayout& layout, const SheetWriter& writeSheet);

} // namespace ductora
