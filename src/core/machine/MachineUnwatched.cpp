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
    if (plan.steps <= 0)
        return;
    // The pen's way in locals: the ink goes through a pointer that may alias the machine's
    // state, which would otherwise be read afresh after every pixel.
    MachineState pen = s;
    const MovePlan way = plan;
    std::int32_t steps = 0;
    if (!pen.PenIsDown) {
        while (steps < way.steps && advancePen(pen, way, ++steps)) {
        }
    } else {
        const Sheet::Pixels pixels = sheet_.pixels();
        const QRgb ink = toQRgb(pen.InkColor);
        // A pen of the drawing's width lays the same stamp as the watched step.
        const PenTip* const wideTip = penTip_ && penTip_->diameter() > 1 ? &*penTip_ : nullptr;
        const double originX = pen.OriginX;
        const double originY = pen.OriginY;
        QPointF at = sheet_.currentPoint();
        // Each line starts where the last one ended: its end pixel is worked out once.
        Sheet::LineEnds ends{0, 0, 0, 0};
        bool fromDrawable = Sheet::pixelOf(at, ends.startX, ends.startY);
        for (;;) {
            const bool advancing = advancePen(pen, way, ++steps);
            at = QPointF(double(pen.PenX) + originX, originY - pen.PenY);
            const bool toDrawable = Sheet::pixelOf(at, ends.endX, ends.endY);
            if (fromDrawable && toDrawable) {
                if (wideTip)
                    strokePixels(PixelRows{pixels.bits, pixels.stride, pixels.width, pixels.height},
                                 QPoint(ends.startX, ends.startY), QPoint(ends.endX, ends.endY),
                                 ink, *wideTip);
                else
                    Sheet::drawPixels(pixels, ends, ink);
            }
            ends.startX = ends.endX;
            ends.startY = ends.endY;
            fromDrawable = toDrawable;
            if (!advancing || steps == way.steps)
                break;
        }
        sheet_.setCurrentPoint(at);
    }
    s.PenX = pen.PenX;
    s.PenY = pen.PenY;
    // The last step as motionStep makes it: the sprites where the pen ended, the host shown.
    motionSteps_ += std::uint64_t(steps);
    holderOnSheet_ = holder_;
    publishFrame(sheet_.rect(), true, roundSmallToInt32(double(pen.PenX) - s.HotX),
                 roundSmallToInt32(double(s.OriginY) - pen.PenY - s.HotY));
    // The sleeps of every step at once: the timeline moves on by the same time.
    std::int64_t ms = std::int64_t(steps) * s.StepDelay;
    constexpr std::int64_t Longest = 1 << 30;
    for (; ms > Longest; ms -= Longest)
        timeline_.sleep(int(Longest));
    timeline_.sleep(int(ms));
}

} // namespace ductora
