#pragma once

#include <cstdint>

namespace ductora {

// The machine's sense of time: the steady clock and real sleeps in the window, a virtual
// clock that sleeping only moves on in tests and in the headless renderer, so a whole plot
// runs in moments and its plot time is still known.
class MachineClock {
public:
    virtual ~MachineClock() = default;
    virtual std::int64_t micros() = 0;
    virtual void sleepUntilMicros(std::int64_t deadline) = 0;
    // Milliseconds, wrapping at 2^32.
    virtual std::uint32_t tickCount() = 0;
};

class SteadyClock final : public MachineClock {
public:
    std::int64_t micros() override;
    void sleepUntilMicros(std::int64_t deadline) override;
    std::uint32_t tickCount() override;
};

class VirtualClock final : public MachineClock {
public:
    std::int64_t micros() override { return now; }
    void sleepUntilMicros(std::int64_t deadline) override
    {
        if (deadline > now)
            now = deadline;
    }
    std::uint32_t tickCount() override { return static_cast<std::uint32_t>(now / 1000); }

    std::int64_t now = 0; // microseconds slept so far
};

} // namespace ductora
