#pragma once

#include "common/DrawingDocument.h"

#include <QStringList>

#include <vector>

namespace ductora {

// One line for each colour an HP-GL file asked a pen for, in the operator's words: "pen 2: the
// file asks for #FF0000 → pen 2", saying where colours of several pens fall on one pen.
QStringList describePenColorRequests(const std::vector<PenColorRequest>& requests);

} // namespace ductora
