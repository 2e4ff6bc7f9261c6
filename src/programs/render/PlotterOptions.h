#pragma once

#include <QCommandLineOption>
#include <QList>
#include <QStringList>

namespace ductora {

// The renderer as a virtual plotter: --listen LINE takes a job from a line as a plotter of the
// 7475A kind would, --paper NAME plots a file on the same fixed page. The run itself is in the
// plotter module (Listen.cpp); these need Qt Core alone.

// The options only a plotter on a line (or a file on a plotter's page) takes, as the main
// parser lists them in --help.
QList<QCommandLineOption> plotterOnlyOptions();
// True when the arguments ask for a plotter.
bool wantsPlotter(const QStringList& args);

} // namespace ductora
