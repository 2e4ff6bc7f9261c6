#include "widgets/ClickablePicture.h"

#include <QMouseEvent>

namespace ductora {

ClickablePicture::ClickablePicture(QWidget* parent) : QLabel(parent)
{
    setAlignment(Qt::AlignCenter);
}

void ClickablePicture::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        leftDown_ = true;
    emit pressed(event->button());
    event->accept();
}

void ClickablePicture::mouseReleaseEvent(QMouseEvent* event)
{
    const bool click = event->button() == Qt::LeftButton && leftDown_ &&
                       rect().contains(event->position().toPoint());
    if (event->button() == Qt::LeftButton)
        leftDown_ = false;
    emit released(event->button());
    event->accept();
    if (click)
        emit clicked();
}

} // namespace ductora
