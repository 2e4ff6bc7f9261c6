#include "console/SheetView.h"

#include "common/Colors.h"

#include <QPaintEvent>
#include <QPainter>

namespace ductora {

namespace {
// The sheet's colour before the machine paints it in the paper colour.
constexpr Color DesignTimeBackground = 0xE0E0E0;
} // namespace

SheetView::SheetView(QWidget* parent) : QFrame(parent)
{
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(2);
    // Every pixel inside the frame comes from the sheet image: no background fill first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void SheetView::setSheetImage(const QImage* image)
{
    image_ = image;
    update();
}

QRect SheetView::onWidget(const QRect& sheetRect) const
{
    const QRect inner = contentsRect();
    return sheetRect.translated(inner.topLeft()) & inner;
}

void SheetView::repaintSheet(const QRect& sheetRect)
{
    const QRect r = onWidget(sheetRect);
    if (!r.isEmpty())
        repaint(r);
}

void SheetView::updateSheet(const QRect& sheetRect)
{
    const QRect r = onWidget(sheetRect);
    if (!r.isEmpty())
        update(r);
}

void SheetView::paintEvent(QPaintEvent* event)
{
    QPainter p(this);
    const QRect inner = contentsRect();
    // A refresh of sheet pixels lies inside the frame; only other exposures redraw the edge.
    if (!inner.contains(event->rect()))
        drawFrame(&p);

    for (const QRect& exposed : event->region()) {
        const QRect r = exposed & inner;
        if (r.isEmpty())
            continue;
        const QRect source = r.translated(-inner.topLeft());
        if (image_ && !image_->isNull()) {
            const QRect onImage = source & image_->rect();
            if (!onImage.isEmpty())
                p.drawImage(onImage.topLeft() + inner.topLeft(), *image_, onImage);
            // A region beyond the image (never with a sized sheet) keeps the design colour.
            const QRegion rest = QRegion(source) - QRegion(onImage);
            for (const QRect& gap : rest)
                p.fillRect(gap.translated(inner.topLeft()), toQColor(DesignTimeBackground));
        } else {
            p.fillRect(r, toQColor(DesignTimeBackground));
        }
    }
}

} // namespace ductora
