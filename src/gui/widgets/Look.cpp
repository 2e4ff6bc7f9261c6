#include "widgets/Look.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QPalette>

namespace ductora {

QFont smallFont(int pixelSize, bool bold)
{
    QFont f(QStringLiteral("DejaVu Sans Condensed"));
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    return f;
}

QFont dialogFont(int pixelSize)
{
    QFont f(QStringLiteral("DejaVu Sans Condensed"));
    f.setPixelSize(pixelSize);
    return f;
}

QLabel* placeLabel(QWidget* parent, const QString& name, const QString& text, int x, int y,
                   int width, int height)
{
    auto* label = place<QLabel>(parent, name, x, y, width, height);
    label->setText(text);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

void setFace(QAbstractButton* button, Color face)
{
    QPalette p = button->palette();
    p.setColor(QPalette::Button, toQColor(face));
    button->setPalette(p);
}

void clearFace(QAbstractButton* button)
{
    QPalette p = button->palette();
    p.setColor(QPalette::Button, QApplication::palette().color(QPalette::Button));
    button->setPalette(p);
}

void setSwatch(QWidget* widget, Color colour)
{
    QPalette p = widget->palette();
    p.setColor(QPalette::Window, toQColor(colour));
    widget->setPalette(p);
    widget->setAutoFillBackground(true);
}

void frameAsValue(QLabel* label)
{
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    label->setLineWidth(1);
}

} // namespace ductora
