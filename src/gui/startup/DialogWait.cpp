#include "startup/DialogWait.h"

#include <QDialog>

namespace ductora {

int DialogWait(QDialog& dialog)
{
    // The modal loop blocks on the event queue instead of spinning, and ends however the
    // dialog closes.
    return dialog.exec() == QDialog::Accepted ? DialogAccepted : DialogCancelled;
}

} // namespace ductora
