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
    static const PenTip onePixel;
    return strokeTo(to, ink, onePixel);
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
