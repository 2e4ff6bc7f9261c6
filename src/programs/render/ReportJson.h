#pragma once

#include "drawing/PlotReport.h"

#include <string>

namespace ductora {

// The plot report as a JSON object: "plotMs", the factors from sheet pixels to drawing
// units and millimetres, and for each pen and for all of them the lengths down and up (in
// sheet pixels, drawing units and millimetres), lifts, exchanges, the milliseconds of
// drawing, travel and exchanges, and the share of the plot time.
void appendPlotReportJson(std::string& out, const PlotReport& report);

} // namespace ductora
