#pragma once

#include "common/DrawingDocument.h"

#include <cstdint>
#include <optional>

namespace ductora {

// How long a sheet pixel is on paper, for a drawing read with `reading` and plotted at
// `scale` on a sheet `sheetWidth` pixels wide. A plot file is drawn on the console's sheet,
// an A4 sheet lying across the machine (297 mm wide); an HP-GL drawing keeps its own size,
// 40 plotter units a millimetre, so a pixel is 0.025 mm / scale. None when there is no such
// length (a scale of 0, a sheet of no width).
std::optional<double> millimetresPerSheetPixel(DrawingReading reading, float scale,
                                               std::int32_t sheetWidth);

} // namespace ductora
