#pragma once

#include "common/DrawingDocument.h"
#include "common/Settings.h"
#include "machine/MachineState.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace ductora {

// One pen's share of a run: how far it travels down and up (sheet pixels, the machine's own
// unit), how often it is lifted and fetched, and where its time goes. Pen 0 holds what the
// machine does before a pen is mounted.
struct PenReport {
    int pen = 0;
    double downLength = 0;
    double upLength = 0;
    std::int64_t lifts = 0;
    std::int64_t exchanges = 0;
    std::int64_t drawMs = 0;
    std::int64_t travelMs = 0;
    std::int64_t exchangeMs = 0;
    std::int64_t feedMs = 0; // page feeds while the pen was held

    std::int64_t totalMs() const { return drawMs + travelMs + exchangeMs + feedMs; }
};

// What a run will do, pen by pen, from the plot-time model. Every millisecond figure is a
// whole number and together they add up to plotMs, the model's plot time.
struct PlotReport {
    std::vector<PenReport> pens; // by pen number; only pens that move or are fetched
    PenReport total;             // pen -1
    std::int64_t plotMs = 0;
    std::int64_t pageFeeds = 0; // sheets fed out before the pages after the first

    // From sheet pixels to the drawing's own units (plotter units of an HP-GL file, the
    // numbers of a plot file): 1 / scale; none at a scale of 0.
    std::optional<double> unitsPerPixel;
    // From sheet pixels to millimetres: of the HP-GL page (40 plotter units a millimetre),
    // or, for a plot file, of the sheet, an A4 sheet lying across the machine.
    std::optional<double> mmPerPixel;
    bool mmOfPage = false; // true: of the HP-GL page; false: of the sheet

    double share(const PenReport& p) const
    {
        return plotMs > 0 ? double(p.totalMs()) / double(plotMs) : 0.0;
    }
};

// The run of `commands` at `scale` from the machine `start`, at `speed` times its pace, with a
// page feed before each of `pageStarts`.
PlotReport plotReport(const std::vector<PlotCommand>& commands, float scale, DrawingReading reading,
                      const MachineState& start, const Settings& settings, int speed = 1,
                      std::span<const std::int64_t> pageStarts = {});

// The report as a small plain-text table, for the operator.
QString plotReportText(const PlotReport& report);

} // namespace ductora
