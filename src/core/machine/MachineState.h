#pragma once

#include "common/Colors.h"

#include <cstdint>

namespace ductora {

// A rectangle of sprite pixels; Right and Bottom are inclusive.
struct SpriteRect {
    std::int32_t Left = 0;
    std::int32_t Top = 0;
    std::int32_t Right = 0;
    std::int32_t Bottom = 0;

    std::int64_t width() const { return std::int64_t(Right) - Left + 1; }
    std::int64_t height() const { return std::int64_t(Bottom) - Top + 1; }
    bool operator==(const SpriteRect&) const = default;
};

// The simulated machine's variables. Machine coordinates: one unit per sheet pixel, origin
// at the bottom-left corner, Y upward; sheet column = OriginX + x, row = OriginY - y.
struct MachineState {
    float PenX = 0;
    float PenY = 0;
    std::int32_t ResumeX = 0;
    std::int32_t ResumeY = 0;
    std::int32_t SpriteLeft = 0;
    std::int32_t SpriteTop = 0;
    std::int32_t OriginX = 0;
    std::int32_t OriginY = 0;
    std::int32_t HotX = 0;
    std::int32_t HotY = 0;
    std::int32_t StorageY = 0;
    std::int32_t StorageX = 0;
    Color InkColor = 0;
    std::int32_t CurrentPen = 0;
    bool Drawing = false;
    bool PenIsDown = false;
    bool ResumePenDown = false;
    bool SheetChanged = false;
    std::int16_t JogDirection = 0;
    std::int32_t StepDelay = 0;
    std::int32_t SavedStepDelay = 0;
    SpriteRect HolderRect;
    SpriteRect BarRect;

    // The sheet's inner size, taken from the board widget when the window loads.
    std::int32_t BoardWidth = 0;
    std::int32_t BoardHeight = 0;
};

} // namespace ductora
