#pragma once

#include "common/DrawingDocument.h"
#include "common/Settings.h"

#include <QPainterPath>
#include <QSize>
#include <QSizeF>

#include <vector>

class QPainter;

namespace ductora {

// A drawing as its pens lay it down, without the machine: one path per pen, in sheet pixels
// (x to the right, y downward from the sheet's top edge) on the page the drawing was placed
// on. That page is the sheet at the drawing's fit and scale; in millimetres it is the A4
// sheet of the console for a plot file, and the drawing's own size in plotter units for
// HP-GL.
struct DrawingVectors {
    struct PenPath {
        int pen = 0;
        Color color = 0;
        double width = 1; // sheet pixels
        QPainterPath path;
    };

    QSize sheet;   // sheet pixels
    QSizeF pageMm; // empty when the scale gives no size (0)
    Color background = DefaultPaperColor;
    // Pens that draw, by number; a pen drawn at several widths has a path for each, in the
    // order the widths were first drawn with.
    std::vector<PenPath> pens;

    // Paints the page into `target` of the painter, keeping its proportions.
    void paint(QPainter& painter, const QRectF& target) const;
};

// Follows the list as a run would from a reset machine: a pen draws from SP on, while it is
// down; PU, PD and PA with both coordinates move the pen to the scaled point; a leading BK
// gives the page its colour. A plot file draws one-pixel lines; an HP-GL drawing draws with
// its pens' widths (`penWidths`, the drawing's PenWidths) and leaves a dot wherever a pen goes
// down.
DrawingVectors drawingVectors(const std::vector<PlotCommand>& commands, float scale,
                              DrawingReading reading, const std::vector<PenWidthChange>& penWidths,
                              const Settings& settings, QSize sheet);

} // namespace ductora
