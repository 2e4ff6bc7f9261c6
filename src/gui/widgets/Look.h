#pragma once

#include "common/Colors.h"

#include <QFont>
#include <QString>

class QAbstractButton;
class QLabel;
class QWidget;

namespace ductora {

// How every window of the program looks. The layouts were made for a tiny bitmap font
// ("Small Fonts") and a narrow dialog font; the condensed DejaVu face at fixed pixel sizes
// keeps each caption inside its control on every screen.

// The small captions: 9 pixels is the tiny font's 6.75 points.
QFont smallFont(int pixelSize = 9, bool bold = false);
// Every other text.
QFont dialogFont(int pixelSize = 11);

// A control placed at its layout position, carrying its layout name.
template <typename W>
W* place(QWidget* parent, const QString& name, int x, int y, int width, int height)
{
    auto* widget = new W(parent);
    widget->setObjectName(name);
    widget->setGeometry(x, y, width, height);
    return widget;
}

// A caption at its layout position, set from the top left as the layouts measure it.
QLabel* placeLabel(QWidget* parent, const QString& name, const QString& text, int x, int y,
                   int width, int height);

// The face colour of a button (a FaceButton paints exactly this colour).
void setFace(QAbstractButton* button, Color face);
// Back to the style's own button face.
void clearFace(QAbstractButton* button);
// A label or panel filled with a colour: swatches, value fields, the display panel.
void setSwatch(QWidget* widget, Color colour);
// A value field: a label drawn as a sunken box.
void frameAsValue(QLabel* label);

} // namespace ductora
