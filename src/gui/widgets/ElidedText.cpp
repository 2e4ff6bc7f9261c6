#include "widgets/ElidedText.h"

#include <QLabel>

namespace ductora {

void setElidedText(QLabel* label, const QString& text)
{
    const QString shown =
        label->fontMetrics().elidedText(text, Qt::ElideRight, label->contentsRect().width());
    const QString tip = shown == text ? QString() : text;
    if (label->text() != shown)
        label->setText(shown);
    if (label->toolTip() != tip)
        label->setToolTip(tip);
}

} // namespace ductora
