#include "widgets/FramePanel.h"

#include <QPainter>

namespace ductora {

namespace {
const QColor EtchDark(0xA0, 0xA0, 0xA0);
const QColor EtchLight(0xFF, 0xFF, 0xFF);
constexpr int CaptionLeft = 8; // the caption starts this far in, with a blank either side
constexpr int CaptionPad = 2;
} // namespace

FramePanel::FramePanel(QWidget* parent) : FramePanel(QString(), parent) {}

FramePanel::FramePanel(const QString& title, QWidget* parent) : QGroupBox(title, parent)
{
    // Filled with the face the window gives it, so that a panel laid over another hides it.
    setAutoFillBackground(true);
}

int FramePanel::frameLineY() const
{
    return fontMetrics().height() / 2;
}

void FramePanel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const int top = frameLineY();
    const QRect r = rect();
    // Etched: a dark line with a light one just inside and below it.
    p.setPen(EtchDark);
    p.drawRect(QRect(r.left(), top, r.width() - 2, r.height() - top - 2));
    p.setPen(EtchLight);
    p.drawLine(r.left() + 1, top + 1, r.right() - 2, top + 1);
    p.drawLine(r.left() + 1, top + 1, r.left() + 1, r.bottom() - 2);
    p.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
    p.drawLine(r.right(), top, r.right(), r.bottom());

    if (title().isEmpty())
        return;
    const QFontMetrics fm = fontMetrics();
    const QRect caption(CaptionLeft, 0, fm.horizontalAdvance(title()) + 2 * CaptionPad,
                        fm.height());
    // The window's face behind the caption hides the line under it.
    p.fillRect(caption, palette().color(backgroundRole()));
    p.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    p.drawText(caption, Qt::AlignCenter, title());
}

} // namespace ductora
