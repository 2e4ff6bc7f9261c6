#include "machine/MachineTimeline.h"

#include "machine/MachineHost.h"

namespace ductora {

MachineTimeline::Action::Action(MachineTimeline& timeline) : timeline_(timeline)
{
    if (timeline_.depth_++ == 0)
        timeline_.deadline_ = timeline_.host_.clockMicros();
}

MachineTimeline::Action::~Action()
{
    --timeline_.depth_;
}

std::int64_t MachineTimeline::advance(int ms)
{
    const std::int64_t now = host_.clockMicros();
    // A sleep outside any action is a timeline of its own.
    if (depth_ == 0 || now - deadline_ > FarBehindMicros)
        deadline_ = now;
    if (ms > 0)
        deadline_ += std::int64_t(ms) * 1000;
    return deadline_;
}

void MachineTimeline::sleep(int ms)
{
    host_.sleepUntilMicros(advance(ms));
}

void MachineTimeline::pause(int ms)
{
    host_.waitUntilMicros(advance(ms));
}

} // namespace ductora
