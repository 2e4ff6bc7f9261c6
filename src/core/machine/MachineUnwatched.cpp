// A move that no window watches: the same steps as Move2XY's (advancePen), the same ink
// (Sheet's line), but no frame for the host and no rectangle of what changed at every step,
// and one sleep for the whole move instead of one a step.
#include "machine/Machine.h"

#include "common/Rounding.h"
#include "machine/MotionPlan.h"

#include <QPointF>

namespace ductora {

void Machine::moveUnwatched(const MovePlan& plan)
{
    MachineState& s = state_;
    const Sheet::Pixels pixels = sheet_.pixels();
    const QRgb ink = toQRgb(s.InkColor);
    QPointF at = sheet_.currentPoint();
    Sheet::LineEnds ends;
    std::int64_t steps = 0;
    for (std::int32_t k = 1; k <= plan.steps; ++k) {
        const bool advancing = advancePen(s, plan, k);
        ++steps;
        if (s.PenIsDown) {
            const QPointF to(double(s.PenX) + s.OriginX, double(s.OriginY) - s.PenY);
            Sheet::drawLine(pixels, at, to, ink, ends);
            at = to;
        }
        if (!advancing)
            break;
    }
    if (steps == 0)
        return;
    if (s.PenIsDown)
        sheet_.setCurrentPoint(at);
    // The last step as motionStep makes it: the sprites where the pen ended, the host shown.
    motionSteps_ += std::uint64_t(steps);
    s.SpriteLeft = roundToInt32(double(s.PenX) - s.HotX);
    s.SpriteTop = roundToInt32(double(s.OriginY) - s.PenY - s.HotY);
    holderOnSheet_ = holder_;
    publishFrame(sheet_.image().rect(), true);
    // The sleeps of every step at once: the timeline moves on by the same time.
    std::int64_t ms = steps * s.StepDelay;
    constexpr std::int64_t Longest = 1 << 30;
    for (; ms > Longest; ms -= Longest)
        timeline_.sleep(int(Longest));
    timeline_.sleep(int(ms));
}

} // namespace ductora
