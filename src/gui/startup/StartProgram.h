#pragma once

#include <QString>

#include <optional>

class QApplication;

namespace ductora {

// The entry point: factory colours, the settings (beside the program, or the user's own for
// an installed program), the splash, then the console until the program ends. A drawing named
// by `drawingToOpen` is opened once the console shows, as Start would after its dialog.
// With `listenLine` the console listens on that plotter line (empty: the default link) once
// it shows, keeping every byte received in `recordPath` when one is given.
// Returns the program's exit code.
int StartProgram(QApplication& app, const QString& programFolder,
                 const QString& drawingToOpen = QString(),
                 const std::optional<QString>& listenLine = std::nullopt,
                 const QString& recordPath = QString());

} // namespace ductora
