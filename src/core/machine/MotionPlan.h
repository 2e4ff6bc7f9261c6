#pragma once

#include "common/Settings.h"
#include "machine/MachineState.h"

#include <cstdint>
#include <optional>

namespace ductora {

// The pace of a pen exchange: the holder creeps at SlowStepDelay ms a step between the
// pick-up point and the parking point ParkingOffset units to its left, and the carousel
// pauses CarouselPauseMs at every position it turns through.
constexpr int CarouselPauseMs = 500;
constexpr int SlowStepDelay = 10;
constexpr int ParkingOffset = 16;

// How a move to a target is cut into steps: `steps` strides of `stride` units along the unit
// vector (ux, uy). The window's moves and the plot-time model both follow it, so the time a
// drawing takes is known before it is plotted.
struct MovePlan {
    std::int32_t steps = 0;
    float stride = 1.0f;
    float ux = 0.0f;
    float uy = 0.0f;
};

// The steps of a move from the pen's position to the target, or nothing when the move makes
// no step (no distance, or a distance no machine can travel).
std::optional<MovePlan> planMove(const MachineState& s, const Settings& settings,
                                 std::int32_t TargetX, std::int32_t TargetY);

// Step k (1 to plan.steps) of the plan: moves PenX and PenY one stride, held on the sheet.
// False when the move ends after this step because the pen no longer advances: a step that
// left the pen where it was (held at the sheet's edge, or too small to register) means every
// later step does the same, and a target far off the sheet would otherwise keep the machine
// standing still for hours; it waits no longer than a move across the sheet.
// Inline: every motion step of the window and of the renderer takes it.
inline bool advancePen(MachineState& s, const MovePlan& plan, std::int32_t k)
{
    const float fromX = s.PenX, fromY = s.PenY;
    if (plan.stride == 1.0f) {
        // The same sums in single precision: a sum of two floats worked out in double and
        // rounded to float equals the float sum (53 >= 2 x 24 + 2 bits, so the second rounding
        // never changes the first), and the shorter chain matters, every move waiting on the
        // last one's pen position.
        s.PenX = s.PenX + plan.ux;
        s.PenY = s.PenY + plan.uy;
    } else {
        s.PenX = static_cast<float>(double(s.PenX) + double(plan.stride) * plan.ux);
        s.PenY = static_cast<float>(double(s.PenY) + double(plan.stride) * plan.uy);
    }
    if (s.PenX > s.BoardWidth)
        s.PenX = static_cast<float>(s.BoardWidth);
    if (s.PenY >= s.BoardHeight - 1)
        s.PenY = static_cast<float>(s.BoardHeight - 1);
    if (s.PenX < 0)
        s.PenX = 0;
    if (s.PenY < 0)
        s.PenY = 0;
    return !(s.PenX == fromX && s.PenY == fromY && plan.steps - k > s.BoardWidth);
}

} // namespace ductora
