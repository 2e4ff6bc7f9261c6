#include "preview/DialogLook.h"

#include <QFrame>
#include <QLabel>
#include <QPalette>
#include <QPushButton>

namespace ductora {

QFont previewDialogFont()
{
    QFont font(QStringLiteral("DejaVu Sans Condensed"));
    font.setPixelSize(11);
    return font;
}

QFont smallLabelFont(int pixelSize)
{
    QFont font(QStringLiteral("DejaVu Sans Condensed"));
    font.setPixelSize(pixelSize);
    return font;
}

void setButtonFace(QPushButton* button, Color face)
{
    const QString colour = toQColor(face).name();
    button->setStyleSheet(
        QStringLiteral("QPushButton { background-color: %1; border: 1px solid #808080; }"
                       "QPushButton:checked { border: 2px inset #404040; }"
                       "QPushButton:disabled { border: 1px solid #c0c0c0; }")
            .arg(colour));
}

void clearButtonFace(QPushButton* button)
{
    button->setStyleSheet(QString());
}

void makeFramedLabel(QLabel* label)
{
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    label->setLineWidth(1);
}

void setLabelFace(QLabel* label, Color face)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, toQColor(face));
    label->setPalette(palette);
    label->setAutoFillBackground(true);
}

} // namespace ductora
