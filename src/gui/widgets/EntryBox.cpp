#include "widgets/EntryBox.h"

#include <QMouseEvent>

namespace ductora {

namespace {
// The console selects this many characters from the first; longer entries keep their tail.
constexpr int SelectedOnClick = 20;
} // namespace

EntryBox::EntryBox(QWidget* parent) : QLineEdit(parent)
{
    setAlignment(Qt::AlignCenter);
}

void EntryBox::mouseReleaseEvent(QMouseEvent* event)
{
    QLineEdit::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton)
        setSelection(0, SelectedOnClick);
}

} // namespace ductora
