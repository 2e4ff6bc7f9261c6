#include "widgets/FaceButton.h"

#include <QPainter>
#include <qdrawutil.h>

namespace ductora {

FaceButton::FaceButton(QWidget* parent) : QPushButton(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void FaceButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const bool sunken = isDown() || isChecked();
    const QColor face = palette().color(QPalette::Button);

    // The bevel is the same grey light and shadow whatever the face colour.
    QPalette bevel = palette();
    bevel.setColor(QPalette::Light, Qt::white);
    bevel.setColor(QPalette::Midlight, QColor(0xE3, 0xE3, 0xE3));
    bevel.setColor(QPalette::Dark, QColor(0xA0, 0xA0, 0xA0));
    bevel.setColor(QPalette::Shadow, QColor(0x40, 0x40, 0x40));
    const QBrush fill(face);
    qDrawWinButton(&p, rect(), bevel, sunken, &fill);

    const QRect inside = rect().adjusted(2, 2, -2, -2).translated(sunken ? 1 : 0, sunken ? 1 : 0);
    if (!icon().isNull()) {
        const QIcon::Mode mode = isEnabled() ? QIcon::Normal : QIcon::Disabled;
        icon().paint(&p, inside, Qt::AlignCenter, mode);
        return;
    }
    if (text().isEmpty())
        return;
    p.setFont(font());
    if (isEnabled()) {
        p.setPen(palette().color(QPalette::ButtonText));
        p.drawText(inside, Qt::AlignCenter, text());
    } else {
        // Greyed and engraved, as a disabled caption is on a classic console.
        p.setPen(Qt::white);
        p.drawText(inside.translated(1, 1), Qt::AlignCenter, text());
        p.setPen(QColor(0x80, 0x80, 0x80));
        p.drawText(inside, Qt::AlignCenter, text());
    }
}

} // namespace ductora
