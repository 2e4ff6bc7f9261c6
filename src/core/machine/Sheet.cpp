#include "machine/Sheet.h"

#include "common/Rounding.h"

#include <cmath>
#include <cstdlib>

namespace ductora {

namespace {
// Segments come from clamped pen positions; anything this far off the sheet is not a line
// the machine could draw, so it only moves the drawing point.
constexpr double FarOff = 65536.0;

bool drawable(QPointF p)
{
    return std::abs(p.x()) <= FarOff && std::abs(p.y()) <= FarOff; // false for NaN
}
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
    const QPointF from = current_;
    current_ = to;
    if (!std::isfinite(from.x()) || !std::isfinite(from.y()) || !std::isfinite(to.x()) ||
        !std::isfinite(to.y()) || std::abs(from.x()) > FarOff || std::abs(from.y()) > FarOff ||
        std::abs(to.x()) > FarOff || std::abs(to.y()) > FarOff)
        return {};

    const int startX = roundToInt32(from.x());
    const int startY = roundToInt32(from.y());
    const int x1 = roundToInt32(to.x());
    const int y1 = roundToInt32(to.y());
    int x0 = startX;
    int y0 = startY;
    const QRgb colour = toQRgb(ink);
    const int w = image_.width();
    const int h = image_.height();

    // Bresenham, both end pixels painted; a pixel off the sheet is skipped.
    const int dx = std::abs(x1 - x0);
    const int dy = -std::abs(y1 - y0);
    const int sx = x0 < x1 ? 1 : -1;
    const int sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    for (;;) {
        if (x0 >= 0 && x0 < w && y0 >= 0 && y0 < h)
            reinterpret_cast<QRgb*>(image_.scanLine(y0))[x0] = colour;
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
        }
    }
    const QRect touched(QPoint(std::min(startX, x1), std::min(startY, y1)),
                        QPoint(std::max(startX, x1), std::max(startY, y1)));
    return touched & image_.rect();
}

QRect Sheet::strokeTo(QPointF to, Color ink, const PenTip& tip)
{
    const QPointF from = current_;
    current_ = to;
    if (!drawable(from) || !drawable(to))
        return {};
    const QPoint a(roundToInt32(from.x()), roundToInt32(from.y()));
    const QPoint b(roundToInt32(to.x()), roundToInt32(to.y()));
    uchar* const bits = image_.bits(); // first: it detaches a shared image
    const PixelRows rows{bits, image_.bytesPerLine(), image_.width(), image_.height()};
    return strokePixels(rows, a, b, toQRgb(ink), tip) & image_.rect();
}

} // namespace ductora
