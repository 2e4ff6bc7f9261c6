#pragma once

#include "common/DrawingDocument.h"

#include <cstdint>

namespace ductora {

// The commands of one page: [First, End) in the drawing's list.
struct PageRange {
    std::int64_t First = 0;
    std::int64_t End = 0;

    bool operator==(const PageRange&) const = default;
};

// How many sheets the drawing takes: one more than its page feeds.
int pageCount(const DrawingDocument& drawing);
// Page `page` (1 to pageCount) as a range of commands.
PageRange pageRange(const DrawingDocument& drawing, int page);
// Page `page` as a drawing of its own, to be plotted on a fresh sheet at the whole drawing's
// fit: it begins with the pen held at its start and the pen width in force there, and its
// lines are only its own.
DrawingDocument pageOf(const DrawingDocument& drawing, int page);

// True when a run of the drawing feeds the sheet out between pages: several pages, all plotted.
bool feedsPages(const DrawingDocument& drawing);
// What a run is handed: the page chosen (PlotPage) as a drawing of its own, or the whole drawing,
// between whose pages the run feeds the sheet.
DrawingDocument pagesToPlot(DrawingDocument drawing);

} // namespace ductora
