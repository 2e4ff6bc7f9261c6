#include "machine/Sheet.h"

#include "common/Rounding.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace ductora {

namespace {
// Segments come from clamped pen positions; anything this far off the sheet is not a line
// the machine could draw, so it only moves the drawing point.
constexpr double FarOff = 65536.0;
} // namespace

Sheet::Sheet(int width, int height)
{
    resize(width, height);
}

void Sheet::resize(int width, int height)
{
    image_ = QImage(width, height, QImage::Format_RGB32);
    clear();
}

void Sheet::clear()
{
    image_.fill(toQRgb(background_));
    current_ = QPointF(0, 0);
}

QRect Sheet::lineTo(QPointF to, Color ink)
{
    LineEnds e;
    if (!drawLine(to, ink, e))
        return {};
    const QRect touched(QPoint(std::min(e.startX, e.endX), std::min(e.startY, e.endY)),
                        QPoint(std::max(e.startX, e.endX), std::max(e.startY, e.endY)));
    return touched & image_.rect();
}

bool Sheet::drawLine(QPointF to, Color ink, LineEnds& ends)
{
    const QPointF from = current_;
    current_ = to;
    if (!std::isfinite(from.x()) || !std::isfinite(from.y()) || !std::isfinite(to.x()) ||
        !std::isfinite(to.y()) || std::abs(from.x()) > FarOff || std::abs(from.y()) > FarOff ||
        std::abs(to.x()) > FarOff || std::abs(to.y()) > FarOff)
        return false;

    // Within FarOff, the one-addition rounding is exact.
    ends = {roundSmallToInt32(from.x()), roundSmallToInt32(from.y()), roundSmallToInt32(to.x()),
            roundSmallToInt32(to.y())};
    const int x1 = ends.endX;
    const int y1 = ends.endY;
    int x0 = ends.startX;
    int y0 = ends.startY;
    const QRgb colour = toQRgb(ink);
    const int w = image_.width();
    const int h = image_.height();
    // The pixels once, and a row pointer for each row the line enters: scanLine() would
    // check the image's sharing at every pixel.
    uchar* const bits = image_.bits();
    const qsizetype stride = image_.bytesPerLine();
    QRgb* row = y0 >= 0 && y0 < h ? reinterpret_cast<QRgb*>(bits + y0 * stride) : nullptr;

    // Bresenham, both end pixels painted; a pixel off the sheet is skipped.
    const int dx = std::abs(x1 - x0);
    const int dy = -std::abs(y1 - y0);
    const int sx = x0 < x1 ? 1 : -1;
    const int sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    for (;;) {
        if (row && x0 >= 0 && x0 < w)
            row[x0] = colour;
        if (x0 == x1 && y0 == y1)
            break;
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y0 += sy;
            row = y0 >= 0 && y0 < h ? reinterpret_cast<QRgb*>(bits + y0 * stride) : nullptr;
        }
    }
    return true;
}

} // namespace ductora
