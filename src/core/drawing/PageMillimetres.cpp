#include "drawing/PageMillimetres.h"

#include <cmath>

namespace ductora {
namespace {

constexpr double MmPerPlotterUnit = 0.025;
constexpr double SheetWidthMm = 297.0;

} // namespace

std::optional<double> millimetresPerSheetPixel(DrawingReading reading, float scale,
                                               std::int32_t sheetWidth)
{
    if (reading == DrawingReading::Hpgl) {
        const double s = scale;
        if (!std::isfinite(s) || !(s > 0.0))
            return std::nullopt;
        return MmPerPlotterUnit / s;
    }
    if (sheetWidth <= 0)
        return std::nullopt;
    return SheetWidthMm / sheetWidth;
}

} // namespace ductora
