#pragma once

#include "ExportOptions.h"
#include "common/DrawingDocument.h"
#include "common/Settings.h"

#include <QSize>
#include <QString>

namespace ductora {

// The export asked for, of the drawing as read, on a sheet of `sheet` pixels. The writers need
// Qt Gui and Svg, so they live in the picture module beside the machine run.
struct ExportRunRequest {
    const ExportRequest& request;
    const DrawingDocument& drawing;
    const Settings& settings;
    QSize sheet;
};

// The module's entry point for it: true when written, or false with a message. The name
// carries the layout of the structure above, as the sheet run's does.
#define DUCTORA_EXPORT_RUN_ENTRY "ductoraWriteExport_1"
using ExportRunEntry = bool(const ExportRunRequest& run, QString* error);

} // namespace ductora
