#pragma once

#include "ExportOptions.h"
#include "common/DrawingDocument.h"
#include "common/Settings.h"

namespace ductora {

// Writes the export asked for, of the drawing as read, on a sheet of `sheet` pixels. This
// part needs Qt Gui and Svg, the writers.
bool writeExport(const ExportRequest& request, const DrawingDocument& drawing,
                 const Settings& settings, QSize sheet, QString* error);

} // namespace ductora
