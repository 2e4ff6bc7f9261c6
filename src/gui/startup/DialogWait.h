#pragma once

class QDialog;

namespace ductora {

// The answer of a dialog the program waits for.
constexpr int DialogAccepted = 1;
constexpr int DialogCancelled = -1;

// Shows the dialog and waits until it closes: DialogAccepted when it was accepted,
// DialogCancelled for Cancel, its close box, or its being closed because the program ends.
int DialogWait(QDialog& dialog);

} // namespace ductora
