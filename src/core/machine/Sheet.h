#pragma once

#include "common/Colors.h"
#include "common/Rounding.h"
#include "machine/PenStroke.h"
#include "machine/PixelLine.h"

#include <QImage>
#include <QPointF>
#include <QRect>

#include <cmath>
#include <cstdlib>

namespace ductora {

// The paper sheet: a persistent image that the machine draws into and the window shows.
// It keeps a background (paper) colour and a current drawing point for its lines.
class Sheet {
public:
    Sheet() = default;
    Sheet(int width, int height);

    void resize(int width, int height);
    int width() const { return width_; }
    int height() const { return height_; }
    QRect rect() const { return QRect(0, 0, width_, height_); }
    // Read only: the sheet keeps its size and layout from resize() to the next.
    const QImage& image() const { return image_; }

    Color backgroundColor() const { return background_; }
    void setBackgroundColor(Color c) { background_ = c; }

    // Fills the whole sheet with the background colour; the drawing point goes to (0, 0).
    void clear();

    QPointF currentPoint() const { return current_; }
    void setCurrentPoint(QPointF p) { current_ = p; }

    // A solid line one pixel wide from the current point to `to`, end pixels included;
    // `to` becomes the current point. Returns the sheet pixels it may have changed.
    QRect lineTo(QPointF to, Color ink);
    // The same line drawn with a pen tip: as wide as the tip, with round ends; a line of no
    // length is one disc of the tip.
    QRect strokeTo(QPointF to, Color ink, const PenTip& tip);

    // The sheet's pixels for drawing many lines at once (a move nobody watches): valid until
    // the image is next replaced or resized.
    struct Pixels {
        uchar* bits = nullptr;
        qsizetype stride = 0;
        int width = 0;
        int height = 0;
    };
    Pixels pixels();

    struct LineEnds {
        int startX, startY, endX, endY;
    };
    // The line of lineTo from `from` to `to` in `colour`, its rounded ends in `ends`; false
    // when it lies too far off the sheet to be drawn (then nothing is drawn).
    static bool drawLine(const Pixels& sheet, QPointF from, QPointF to, QRgb colour, LineEnds& ends)
    {
        if (!pixelOf(from, ends.startX, ends.startY) || !pixelOf(to, ends.endX, ends.endY))
            return false;
        drawPixels(sheet, ends, colour);
        return true;
    }
    // The two halves of drawLine, for a caller that goes on from the end of its last line:
    // the pixel a point rounds to, false when the point is too far off the sheet for a line;
    // and the line between two such pixels.
    static inline bool pixelOf(QPointF p, int& x, int& y);
    static inline void drawPixels(const Pixels& sheet, const LineEnds& ends, QRgb colour);

private:
    QImage image_;
    int width_ = 0;
    int height_ = 0;
    qsizetype stride_ = 0;
    Color background_ = DefaultPaperColor;
    QPointF current_;
};

inline bool Sheet::pixelOf(QPointF p, int& x, int& y)
{
    // Segments come from clamped pen positions; anything this far off the sheet is not a line
    // the machine could draw, so it only moves the drawing point.
    constexpr double FarOff = 65536.0;
    if (!(std::abs(p.x()) <= FarOff && std::abs(p.y()) <= FarOff)) // NaN included
        return false;
    // Within FarOff, the one-addition rounding is exact.
    x = roundSmallToInt32(p.x());
    y = roundSmallToInt32(p.y());
    return true;
}

inline void Sheet::drawPixels(const Pixels& sheet, const LineEnds& ends, QRgb colour)
{
    const unsigned w = unsigned(sheet.width);
    const unsigned h = unsigned(sheet.height);
    // A pixel off the sheet is skipped.
    walkLine(ends.startX, ends.startY, ends.endX, ends.endY, [&](int x, int y) {
        if (unsigned(x) < w && unsigned(y) < h)
            reinterpret_cast<QRgb*>(sheet.bits + y * sheet.stride)[x] = colour;
    });
}

} // namespace ductora
