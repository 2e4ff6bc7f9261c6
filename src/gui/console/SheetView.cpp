#include "console/SheetView.h"

#include "common/Colors.h"

#include <QPaintEvent>
#include <QPainter>

#include <algorithm>

namespace ductora {

namespace {
constexpr int PaintBandRows = 48;
// The sheet's colour before the machine paints it in the paper colour.
constexpr Color DesignTimeBackground = 0xE0E0E0;
constexpr qint64 FrameNanos = 1'000'000'000 / SheetView::FramesPerSecond;

qint64 areaOf(const QRegion& region)
{
    qint64 area = 0;
    for (const QRect& r : region)
        area += qint64(r.width()) * r.height();
    return area;
}
} // namespace

SheetView::SheetView(QWidget* parent) : QFrame(parent)
{
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(2);
    // Every pixel inside the frame comes from the sheet: no background fill first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    frameTimer_.setSingleShot(true);
    frameTimer_.setTimerType(Qt::PreciseTimer);
    connect(&frameTimer_, &QTimer::timeout, this, &SheetView::paintPending);
}

void SheetView::setSheetImage(const QImage* paper)
{
    paper_ = paper;
    update();
}

QRect SheetView::onWidget(const QRect& sheetRect) const
{
    const QRect inner = contentsRect();
    return sheetRect.translated(inner.topLeft()) & inner;
}

QRegion SheetView::onWidget(const QRegion& sheetRegion) const
{
    const QRect inner = contentsRect();
    return sheetRegion.translated(inner.topLeft()) & inner;
}

void SheetView::showFrame(const SheetFrame& frame)
{
    pending_ += frameChange(frame_, frame);
    frame_ = frame;
    if (pending_.isEmpty() || frameTimer_.isActive())
        return;
    // A frame's time after the last frame, or at once when that is past.
    const qint64 wait = sincePaint_.isValid() ? FrameNanos - sincePaint_.nsecsElapsed() : 0;
    frameTimer_.start(int(std::max<qint64>(0, (wait + 999'999) / 1'000'000)));
}

QRegion SheetView::takePending()
{
    frameTimer_.stop();
    // The frame's time counts from here: the paint itself follows when the event loop
    // comes round, and a frame let out meanwhile must wait its turn.
    sincePaint_.start();
    const QRegion changed = onWidget(pending_);
    pending_ = QRegion();
    // The display is sent a frame rectangle by rectangle, and the steps of one frame leave
    // many narrow strips side by side: a region that fills most of its bounding rectangle
    // goes out as that one rectangle.
    const QRect bounds = changed.boundingRect();
    return areaOf(changed) * 2 >= qint64(bounds.width()) * bounds.height() ? QRegion(bounds)
                                                                           : changed;
}

void SheetView::paintPending()
{
    const QRegion r = takePending();
    if (!r.isEmpty())
        update(r);
}

void SheetView::paintPendingNow()
{
    const QRegion r = takePending();
    if (!r.isEmpty())
        repaint(r);
}

void SheetView::paintEvent(QPaintEvent* event)
{
    QPainter p(this);
    const QRect inner = contentsRect();
    // A frame's change lies inside the border; only other exposures redraw the border.
    if (!inner.contains(event->rect()))
        drawFrame(&p);

    const bool havePaper = paper_ && !paper_->isNull();
    if (havePaper && composed_.size() != paper_->size())
        composed_ = QImage(paper_->size(), QImage::Format_RGB32);
    for (const QRect& exposed : event->region()) {
        const QRect r = exposed & inner;
        if (r.isEmpty())
            continue;
        const QRect source = r.translated(-inner.topLeft());
        QRect onPaper;
        if (havePaper) {
            onPaper = source & paper_->rect();
            if (!onPaper.isEmpty()) {
                composeFrame(composed_, *paper_, frame_, onPaper);
                // In bands of a few rows: the raster engine hands a taller copy to a pool
                // of threads, and waking them for every frame costs more than the copy.
                for (int top = onPaper.top(); top <= onPaper.bottom(); top += PaintBandRows) {
                    const QRect band(onPaper.left(), top, onPaper.width(),
                                     std::min(PaintBandRows, onPaper.bottom() + 1 - top));
                    p.drawImage(band.topLeft() + inner.topLeft(), composed_, band);
                }
            }
        }
        // A region beyond the paper (never with a sized sheet) keeps the design colour.
        for (const QRect& gap : QRegion(source) - QRegion(onPaper))
            p.fillRect(gap.translated(inner.topLeft()), toQColor(DesignTimeBackground));
    }
}

} // namespace ductora
