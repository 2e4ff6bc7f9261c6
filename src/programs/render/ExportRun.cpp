// The renderer's picture module: --export, the drawing as vectors.
#include "ExportRun.h"

#include "export/DrawingExport.h"

#include <type_traits>

using namespace ductora;

extern "C" Q_DECL_EXPORT bool ductoraWriteExport_1(const ExportRunRequest& run, QString* error)
{
    static_assert(std::is_same_v<decltype(ductoraWriteExport_1), ExportRunEntry>);
    return exportDrawing(run.drawing, run.settings, run.sheet, run.request.path, error,
                         run.request.size);
}
