#pragma once

#include "common/Colors.h"
#include "common/DrawingDocument.h"

#include <cstdint>
#include <vector>

namespace ductora {

// Makes the drawing select the substitute pens chosen in the preview. Every SP entry is
// looked at once and read with the drawing's own pen number (Arg1 rounded), so two pens
// can trade places and a substitute is never substituted again. A pen n counts as replaced
// while PensUsed[n] is false; its substitute is PenMap[n]. An entry whose pen number is
// not 1 to 8 is left as it stands.
void applyPenSubstitution(std::vector<PlotCommand>& commands, const PenTable<bool>& PensUsed,
                          const PenTable<std::int32_t>& PenMap);

} // namespace ductora
