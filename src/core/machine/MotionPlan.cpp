#include "machine/MotionPlan.h"

#include "common/Rounding.h"

#include <algorithm>
#include <cmath>

namespace ductora {

std::optional<MovePlan> planMove(const MachineState& s, const Settings& settings,
                                 std::int32_t TargetX, std::int32_t TargetY)
{
    // A target within 2^24 is exact in a float, and then the float difference is the double
    // one rounded (as for the step's sums): the same figures, sooner.
    constexpr std::int32_t ExactInFloat = 1 << 24;
    const bool exact = std::abs(std::int64_t(TargetX)) <= ExactInFloat &&
                       std::abs(std::int64_t(TargetY)) <= ExactInFloat;
    const float dx =
        exact ? float(TargetX) - s.PenX : static_cast<float>(double(TargetX) - double(s.PenX));
    const float dy =
        exact ? float(TargetY) - s.PenY : static_cast<float>(double(TargetY) - double(s.PenY));
    // A distance beyond 32 bits is no move the machine can make: it ends without motion.
    const std::optional<std::int32_t> units =
        tryRoundToInt32(std::max(std::abs(double(dx)), std::abs(double(dy))));
    if (!units)
        return std::nullopt;
    std::int32_t g = *units;

    std::int32_t h = 1;
    if (settings.FastMovement) {
        if (g == 0)
            return std::nullopt;
        h = g > 200 ? 20 : g > 100 ? 10 : g > 50 ? 5 : g > 20 ? 2 : 1;
    }
    if (settings.QuickJump && !s.PenIsDown) {
        g = 1;
        h = 1;
    }
    if (g == 0)
        return std::nullopt;

    MovePlan plan;
    // g is exact in a float: below 2^24 as any whole number is, and above as the rounded
    // length of a float, already whole. A float quotient rounded from double is then the float
    // quotient (53 >= 2 x 24 + 2 bits): the same figures from the faster division.
    plan.ux = dx / float(g);
    plan.uy = dy / float(g);
    if (h == 1) { // most moves of a large drawing: no division needed
        plan.steps = g;
        plan.stride = 1.0f;
    } else {
        plan.steps = g / h + (g % h != 0 ? 1 : 0);
        plan.stride =
            g % h == 0 ? static_cast<float>(h) : static_cast<float>(double(g) / plan.steps);
    }
    return plan;
}

} // namespace ductora
