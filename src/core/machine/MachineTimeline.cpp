#include "machine/MachineTimeline.h"

#include "machine/MachineHost.h"

namespace ductora {

void MachineTimeline::begin()
{
    deadline_ = host_.clockMicros();
    finishing_ = false; // a request left from before belongs to no action
}

std::int64_t MachineTimeline::advance(int ms)
{
    const std::int64_t now = host_.clockMicros();
    // A sleep outside any action is a timeline of its own. Finishing, the deadline runs
    // ahead of the clock on purpose.
    if (depth_ == 0 || (now - deadline_ > FarBehindMicros && !finishing_))
        deadline_ = now;
    if (ms > 0)
        deadline_ += pacedMicros(ms, speed_);
    return deadline_;
}

std::int64_t MachineTimeline::pacedEndMicros()
{
    const std::int64_t now = host_.clockMicros();
    return depth_ > 0 && deadline_ > now ? deadline_ : now;
}

void MachineTimeline::sleep(int ms)
{
    const std::int64_t deadline = advance(ms);
    if (!finishing_)
        host_.sleepUntilMicros(deadline);
}

void MachineTimeline::pause(int ms)
{
    const std::int64_t deadline = advance(ms);
    if (!finishing_)
        host_.waitUntilMicros(deadline);
}

} // namespace ductora
