#pragma once

#include "common/Colors.h"

#include <QFont>
#include <QString>

class QLabel;
class QPushButton;

namespace ductora {

// Fonts of the preview and pen selection dialogs. The small labels were designed for a
// tiny bitmap font; a condensed face at a few pixels keeps their texts inside their boxes.
QFont previewDialogFont();
QFont smallLabelFont(int pixelSize = 9);

// A push button whose face is a pen colour. A ticked button shows a sunken, darker edge.
void setButtonFace(QPushButton* button, Color face);
// Back to the button's neutral face.
void clearButtonFace(QPushButton* button);

// A label drawn as a sunken box, as the value fields and colour swatches are.
void makeFramedLabel(QLabel* label);
void setLabelFace(QLabel* label, Color face);

} // namespace ductora
