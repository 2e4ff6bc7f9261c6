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
    // Each line starts where the last one ended: its end pixel is worked out once.
    Sheet::LineEnds ends{0, 0, 0, 0};
    bool fromDrawable = Sheet::pixelOf(at, ends.startX, ends.startY);
    std::int64_t steps = 0;
    for (std::int32_t k = 1; k <= plan.steps; ++k) {
        const bool advancing = advancePen(s, plan, k);
        ++steps;
        if (s.PenIsDown) {
            at = QPointF(double(s.PenX) + s.OriginX, double(s.OriginY) - s.PenY);
            const bool toDrawable = Sheet::pixelOf(at, ends.endX, ends.endY);
            if (fromDrawable && toDrawable) {
                // A pen of the drawing's width: the same stamp the watched step lays.
                if (penTip_ && penTip_->diameter() > 1)
                    strokePixels(PixelRows{pixels.bits, pixels.stride, pixels.width, pixels.height},
                                 QPoint(ends.startX, ends.startY), QPoint(ends.endX, ends.endY),
                                 ink, *penTip_);
                else
                    Sheet::drawPixels(pixels, ends, ink);
            }
            ends.startX = ends.endX;
            ends.startY = ends.endY;
            fromDrawable = toDrawable;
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
