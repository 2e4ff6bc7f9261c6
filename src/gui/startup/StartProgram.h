#pragma once

#include <QString>

class QApplication;

namespace ductora {

// The entry point: factory colours, the settings from the program's folder, the splash,
// then the console until the program ends. A drawing named by `drawingToOpen` is opened
// once the console shows, as Start would after its dialog. Returns the exit code.
int StartProgram(QApplication& app, const QString& programFolder,
                 const QString& drawingToOpen = QString());

} // namespace ductora
