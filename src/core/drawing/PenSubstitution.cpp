#include "drawing/PenSubstitution.h"

#include "common/Rounding.h"

namespace ductora {

void applyPenSubstitution(std::vector<PlotCommand>& commands, const PenTable<bool>& PensUsed,
                          const PenTable<std::int32_t>& PenMap)
{
    const MnemonicText selectPen("SP");
    for (PlotCommand& command : commands) {
        if (!(command.Mnemonic == selectPen))
            continue;
        const std::int32_t pen = roundToInt32(command.Arg1);
        if (!PenTable<bool>::isPen(pen) || PensUsed[pen])
            continue;
        command.Arg1 = static_cast<float>(PenMap[pen]);
    }
}

} // namespace ductora
