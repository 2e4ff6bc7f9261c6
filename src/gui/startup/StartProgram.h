#pragma once

#include <QString>

class QApplication;

namespace ductora {

// The entry point: factory colours, the settings from the program's folder, the splash,
// then the console until the program ends. Returns the program's exit code.
int StartProgram(QApplication& app, const QString& programFolder);

} // namespace ductora
