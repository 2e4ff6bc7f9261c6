#include "preview/LayoutPicture.h"

#include "common/Rounding.h"
#include "hpgl/HpglPlotter.h"

#include <QPaintEvent>
#include <QPainter>

#include <algorithm>

namespace ductora {

namespace {

constexpr int BorderWidth = 2;

std::int32_t limited(std::int64_t v)
{
    return static_cast<std::int32_t>(
        std::clamp<std::int64_t>(v, -LayoutCoordinateLimit, LayoutCoordinateLimit));
}

} // namespace

std::int32_t layoutOffset(float scale, double v)
{
    // roundToInt32 is defined on every input (NaN gives 0, overflow takes the limit).
    return limited(roundToInt32(double(scale) * v) / 4);
}

QPoint layoutPoint(float scale, double x, double y, int innerHeight)
{
    return QPoint(layoutOffset(scale, x),
                  limited(std::int64_t(innerHeight) - std::int64_t(layoutOffset(scale, y))));
}

PenTip layoutPenTip(float scale, float widthUnits)
{
    return PenTip(double(widthUnits) * double(scale) / 4.0);
}

LayoutPicture::LayoutPicture(QWidget* parent) : QFrame(parent)
{
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(BorderWidth);
}

void LayoutPicture::setOuterSize(QSize outer)
{
    resize(outer);
    const QSize inner(std::max(0, outer.width() - 2 * BorderWidth),
                      std::max(0, outer.height() - 2 * BorderWidth));
    image_ = QImage(inner, QImage::Format_RGB32);
    clear();
}

void LayoutPicture::clear()
{
    image_.fill(Qt::white);
    current_ = QPoint(0, 0);
    update();
}

void LayoutPicture::lineTo(QPoint p)
{
    if (!image_.isNull()) {
        QPainter painter(&image_);
        painter.setPen(QPen(Qt::black, 0));
        painter.drawLine(current_, p);
    }
    current_ = p;
}

void LayoutPicture::lineTo(QPoint p, const PenTip& tip)
{
    if (!image_.isNull()) {
        const PixelRows rows{image_.bits(), image_.bytesPerLine(), image_.width(), image_.height()};
        // Only the part that can reach the picture is walked: a line of a drawing tried at a
        // huge scale runs far off it, pixel by pixel.
        const double reach = tip.diameter();
        HpglPoint a{double(current_.x()), double(current_.y())};
        HpglPoint b{double(p.x()), double(p.y())};
        if (clipHpglSegment(a, b,
                            {-reach, -reach, image_.width() + reach, image_.height() + reach}))
            strokePixels(rows, QPoint(roundToInt32(a.x), roundToInt32(a.y)),
                         QPoint(roundToInt32(b.x), roundToInt32(b.y)), qRgb(0, 0, 0), tip);
    }
    current_ = p;
}

void LayoutPicture::drawBox(QPoint a, QPoint b)
{
    if (!image_.isNull()) {
        QPainter painter(&image_);
        painter.setPen(QPen(Qt::black, 0));
        const QPoint c(b.x(), a.y());
        const QPoint d(a.x(), b.y());
        painter.drawLine(a, c);
        painter.drawLine(c, b);
        painter.drawLine(b, d);
        painter.drawLine(d, a);
    }
    update();
}

void LayoutPicture::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    QPainter painter(this);
    painter.drawImage(contentsRect().topLeft(), image_);
}

} // namespace ductora
