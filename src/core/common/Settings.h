#pragma once

#include "common/Colors.h"

namespace ductora {

// The preferences: the three simulation switches and the colours. Read from the
// settings file at start-up, edited in the preferences dialog, written at the logo shutdown.
struct Settings {
    bool QuickJump = false;
    bool FastMovement = true;
    bool SoundsEnabled = true;
    Color PaperColor = DefaultPaperColor;
    PenTable<Color> PenColors = DefaultPenColors;

    bool operator==(const Settings&) const = default;
};

} // namespace ductora
