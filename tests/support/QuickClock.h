#pragma once

#include "machine/MachineClock.h"

#include <chrono>
#include <cstdint>
#include <thread>

namespace ductora::test {

// The machine's own pace, `factor` times faster: its sleeps are real sleeps, shortened. A
// run of seconds takes a fraction of one, and still leaves the window moments to act in.
class QuickClock final : public MachineClock {
public:
    explicit QuickClock(int factor) : factor_(factor) {}

    std::int64_t micros() override
    {
        const auto real = std::chrono::steady_clock::now() - start_;
        return std::chrono::duration_cast<std::chrono::microseconds>(real).count() * factor_;
    }
    void sleepUntilMicros(std::int64_t deadline) override
    {
        std::this_thread::sleep_until(start_ + std::chrono::microseconds(deadline / factor_));
    }
    std::uint32_t tickCount() override { return static_cast<std::uint32_t>(micros() / 1000); }

private:
    const int factor_;
    const std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

} // namespace ductora::test
