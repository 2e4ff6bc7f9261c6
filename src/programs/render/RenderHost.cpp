#include "RenderHost.h"

#include <thread>

namespace ductora {

RenderHost::RenderHost(bool paced) : paced_(paced), realStart_(std::chrono::steady_clock::now()) {}

void RenderHost::sleepUntilMicros(std::int64_t deadline)
{
    time_.sleepUntilMicros(deadline);
    keepPace();
}

void RenderHost::keepPace()
{
    // One deadline line for the whole run: a late wake-up is made up by the next sleep.
    if (paced_)
        std::this_thread::sleep_until(realStart_ + std::chrono::microseconds(time_.now));
}

} // namespace ductora
