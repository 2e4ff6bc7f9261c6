#include "ExportRun.h"

#include "export/DrawingExport.h"

namespace ductora {

bool writeExport(const ExportRequest& request, const DrawingDocument& drawing,
                 const Settings& settings, QSize sheet, QString* error)
{
    if (request.path.isEmpty())
        return true;
    return exportDrawing(drawing, settings, sheet, request.path, error, request.size);
}

} // namespace ductora
