#pragma once

#include "common/DrawingDocument.h"
#include "common/Settings.h"
#include "export/ExportFormat.h"

#include <QSize>
#include <QString>

#include <optional>

namespace ductora {

// Writes the drawing to `path` in the format its extension names: SVG or PDF at the page's
// size in millimetres, one path per pen and width in the pen's colour and width; or a PNG
// drawn from the same paths, `pngSize` pixels (the sheet's size when not given), the page
// fitted into it. `commands` must be the list as read (a run scales the list it plots in
// place) with `scale`, the scale it is plotted at, and `penWidths` the drawing's PenWidths;
// `sheet` is the sheet's size in pixels. The file is
// replaced whole or not at all. False with a plain message naming the file on failure.
bool exportDrawing(const std::vector<PlotCommand>& commands, float scale, DrawingReading reading,
                   const std::vector<PenWidthChange>& penWidths, const Settings& settings,
                   QSize sheet, const QString& path, QString* error,
                   std::optional<QSize> pngSize = std::nullopt);

// The same for a loaded drawing that has not been plotted yet.
bool exportDrawing(const DrawingDocument& drawing, const Settings& settings, QSize sheet,
                   const QString& path, QString* error,
                   std::optional<QSize> pngSize = std::nullopt);

} // namespace ductora
