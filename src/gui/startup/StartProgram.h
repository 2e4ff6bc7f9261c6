#pragma once

#include "listen/ListenController.h"

#include <QString>

#include <optional>

class QApplication;

namespace ductora {

// The entry point: factory colours, the settings (beside the program, or the user's own for
// an installed program), the splash, then the console until the program ends. A drawing named
// by `drawingToOpen` is opened once the console shows, as Start would after its dialog.
// With `listen` the console listens on that plotter line once it shows.
// Returns the program's exit code.
int StartProgram(QApplication& app, const QString& programFolder,
                 const QString& drawingToOpen = QString(),
                 const std::optional<LineRequest>& listen = std::nullopt);

} // namespace ductora
