#pragma once

#include <QString>

class QApplication;

namespace ductora {

// The entry point: factory colours, the settings (beside the program, or the user's own for
// an installed program), the splash, then the console until the program ends. Returns the
// program's exit code.
int StartProgram(QApplication& app, const QString& programFolder);

} // namespace ductora
