#include "drawing/DrawingPages.h"

#include <algorithm>

namespace ductora {

int pageCount(const DrawingDocument& drawing)
{
    return static_cast<int>(drawing.PageStarts.size()) + 1;
}

PageRange pageRange(const DrawingDocument& drawing, int page)
{
    const std::int64_t count = drawing.commandCount();
    const auto startOf = [&](int p) -> std::int64_t {
        if (p <= 1)
            return 0;
        if (p > pageCount(drawing))
            return count;
        return std::clamp<std::int64_t>(drawing.PageStarts[std::size_t(p - 2)], 0, count);
    };
    return {startOf(page), std::max(startOf(page), startOf(page + 1))};
}

DrawingDocument pageOf(const DrawingDocument& drawing, int page)
{
    const PageRange range = pageRange(drawing, page);
    DrawingDocument out;
    out.PensUsed = drawing.PensUsed;
    out.MaxX = drawing.MaxX;
    out.MaxY = drawing.MaxY;
    out.DrawScale = drawing.DrawScale;
    out.DrawingTitle = drawing.DrawingTitle;
    out.DrawingPath = drawing.DrawingPath;
    out.Reading = drawing.Reading;
    out.ReadingNote = drawing.ReadingNote;
    out.Report = drawing.Report;
    out.PenColorRequests = drawing.PenColorRequests;
    out.HpglOriginX = drawing.HpglOriginX;
    out.HpglOriginY = drawing.HpglOriginY;
    out.HpglTurned = drawing.HpglTurned;

    const auto first = drawing.Commands.begin() + std::ptrdiff_t(range.First);
    const auto end = drawing.Commands.begin() + std::ptrdiff_t(range.End);
    // A page feed does not change the pen in the holder: the page goes on with it.
    if (range.First > 0 && first != end && !(first->Mnemonic == "SP")) {
        const auto held = std::find_if(std::make_reverse_iterator(first), drawing.Commands.rend(),
                                       [](const PlotCommand& c) { return c.Mnemonic == "SP"; });
        if (held != drawing.Commands.rend())
            out.Commands.push_back(*held);
    }
    const std::int64_t shift = std::int64_t(out.Commands.size()) - range.First;
    out.Commands.insert(out.Commands.end(), first, end);

    // The width in force where the page begins, then the page's own changes.
    const PenWidthChange* inForce = nullptr;
    for (const PenWidthChange& w : drawing.PenWidths) {
        if (w.Index <= range.First)
            inForce = &w;
        else if (w.Index < range.End)
            out.PenWidths.push_back({w.Index + shift, w.Width});
    }
    if (inForce)
        out.PenWidths.insert(out.PenWidths.begin(), {0, inForce->Width});
    return out;
}

bool feedsPages(const DrawingDocument& drawing)
{
    return drawing.PlotPage == 0 && pageCount(drawing) > 1;
}

DrawingDocument pagesToPlot(DrawingDocument drawing)
{
    if (drawing.PlotPage > 0 && pageCount(drawing) > 1)
        return pageOf(drawing, drawing.PlotPage);
    drawing.PlotPage = 0;
    return drawing;
}

} // namespace ductora
