#pragma once

#include <cstdint>

namespace ductora {

// The console's sense of time: real sleeps in the program; tests put a virtual clock in its
// place so that a whole plot runs in moments.
class ConsoleClock {
public:
    virtual ~ConsoleClock() = default;
    virtual std::int64_t micros() = 0;
    virtual void sleepUntilMicros(std::int64_t deadline) = 0;
    virtual void sleepMs(int ms) = 0;
    // Milliseconds, wrapping at 2^32.
    virtual std::uint32_t tickCount() = 0;
};

class SteadyClock final : public ConsoleClock {
public:
    std::int64_t micros() override;
    void sleepUntilMicros(std::int64_t deadline) override;
    void sleepMs(int ms) override;
    std::uint32_t tickCount() override;
};

} // namespace ductora
