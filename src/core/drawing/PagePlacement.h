#pragma once

#include "common/DrawingDocument.h"
#include "hpgl/HpglPage.h"
#include "plotter/PlotterPage.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace ductora {

// Where an HP-GL drawing goes on the sheet: fitted to it (the loader's fit, what the preview
// opens with), or where a plotter of the 7475A kind puts it on one of its papers.
struct DrawingPlacement {
    std::optional<PlotterPage> page; // none: fitted to the sheet

    static DrawingPlacement fit() { return {}; }
    static DrawingPlacement onPage(PlotterPage p) { return {std::move(p)}; }
    bool isFit() const { return !page.has_value(); }
};

// The page as the HP-GL interpreter takes it: its hard-clip limits and default P1/P2.
HpglPage interpreterPage(const PlotterPage& page);

// The drawing to place on `page` (placedOnPage): an HP-GL drawing is read again from its file
// with the page known, as the plotter reads it: IN and IP; take the page's P1/P2 rather than
// the fitted sheet's, IR its limits, and RO shifts the origin by the page's limits as it turns
// the axes. The dialect comes back as it is. The pen colours are the carousel's, as the first
// reading had them. False with a message naming the file when it cannot be read again.
bool drawingForPage(const DrawingDocument& fitted, const PlotterPage& page,
                    const PenTable<Color>& penColors, DrawingDocument& out, QString* error);

// The scale at which the page's whole paper covers the sheet, as a drawing run holds it.
float pageScale(const PlotterPage& page, std::int32_t boardWidth, std::int32_t boardHeight);

// The sheet pixel of a point `units` plotter units from the paper's edge, at that scale: the
// arithmetic of the drawing run (the coordinate held as a float, scaled and held as a float
// again, then rounded), so that a page placed beforehand and a plotter placing as it goes
// land on the same pixels.
std::int32_t pagePixel(float scale, double units);

// The drawing, read as HP-GL, as a plotter puts it on `page`: at the plotter units the file
// gave, the hard-clip area centred on the paper, strokes cut where they leave the hard-clip
// limits and pen-up travel held inside them, at the page's scale. Commands are in plotter
// units from the paper's lower left corner; MaxX/MaxY are their extents; the pen widths and
// pages follow their commands. A drawing of the dialect comes back as it is.
DrawingDocument placedOnPage(const DrawingDocument& fitted, const PlotterPage& page,
                             std::int32_t boardWidth, std::int32_t boardHeight);

} // namespace ductora
