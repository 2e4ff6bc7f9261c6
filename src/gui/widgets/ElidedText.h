#pragma once

#include <QString>

class QLabel;

namespace ductora {

// Shows `text` in a label of fixed width: cut short with "…" where it does not fit, the whole
// text then in the label's tooltip (none when it fits). Does nothing when the label already
// shows it so.
void setElidedText(QLabel* label, const QString& text);

} // namespace ductora
