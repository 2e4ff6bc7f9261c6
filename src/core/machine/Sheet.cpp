#include "machine/Sheet.h"

#include "common/Rounding.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace ductora {

Sheet::Sheet(int width, int height)
{
    resize(width, height);
}

void Sheet::resize(int width, int height)
{
    image_ = QImage(width, height, QImage::Format_RGB32);
    width_ = image_.width();
    height_ = image_.height();
    stride_ = image_.bytesPerLine();
    clear();
}

void Sheet::clear()
{
    image_.fill(toQRgb(background_));
    current_ = QPointF(0, 0);
}

Sheet::Pixels Sheet::pixels()
{
    // bits() detaches an image a host still shares; the layout stays as resize() made it.
    return {image_.bits(), stride_, width_, height_};
}

QRect Sheet::strokeTo(QPointF to, Color ink, const PenTip& tip)
{
    if (tip.diameter() == 1)
        return lineTo(to, ink);
    const QPointF from = current_;
    current_ = to;
    LineEnds e;
    if (!pixelOf(from, e.startX, e.startY) || !pixelOf(to, e.endX, e.endY))
        return {};
    const Pixels p = pixels();
    return strokePixels(PixelRows{p.bits, p.stride, p.width, p.height}, QPoint(e.startX, e.startY),
                        QPoint(e.endX, e.endY), toQRgb(ink), tip) &
           rect();
}

QRect Sheet::lineTo(QPointF to, Color ink)
{
    const QPointF from = current_;
    current_ = to;
    LineEnds e;
    if (!drawLine(pixels(), from, to, toQRgb(ink), e))
        return {};
    const QRect touched(QPoint(std::min(e.startX, e.endX), std::min(e.startY, e.endY)),
                        QPoint(std::max(e.startX, e.endX), std::max(e.startY, e.endY)));
    return touched & rect();
}

} // namespace ductora
