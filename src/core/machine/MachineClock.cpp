#include "machine/MachineClock.h"

#include <chrono>
#include <thread>

namespace ductora {

std::int64_t SteadyClock::micros()
{
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void SteadyClock::sleepUntilMicros(std::int64_t deadline)
{
    std::this_thread::sleep_until(
        std::chrono::steady_clock::time_point(std::chrono::microseconds(deadline)));
}

std::uint32_t SteadyClock::tickCount()
{
    return static_cast<std::uint32_t>(micros() / 1000);
}

} // namespace ductora
