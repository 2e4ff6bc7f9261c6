#pragma once

#include "machine/MachineClock.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace ductora::test {

// A virtual clock for a machine on its own thread that a test can hold. Sleeping moves the
// clock on, as on any virtual clock, up to the moment the test holds it at; a sleep that
// would pass that moment waits there until the test moves the hold or lets go. So a test
// looks at the console at an exact moment of an action, with the machine standing still.
class HeldClock final : public MachineClock {
public:
    std::int64_t micros() override
    {
        const std::lock_guard lock(mutex_);
        return now_;
    }
    void sleepUntilMicros(std::int64_t deadline) override
    {
        std::unique_lock lock(mutex_);
        while (holdAt_ >= 0 && deadline > holdAt_) {
            now_ = std::max(now_, holdAt_);
            held_ = true;
            changed_.notify_all();
            changed_.wait(lock);
        }
        held_ = false;
        now_ = std::max(now_, deadline);
    }
    std::uint32_t tickCount() override { return static_cast<std::uint32_t>(micros() / 1000); }

    // The machine stops at this moment (microseconds), until the hold moves or goes.
    void holdAt(std::int64_t moment)
    {
        const std::lock_guard lock(mutex_);
        holdAt_ = moment;
        held_ = false;
        changed_.notify_all();
    }
    void release() { holdAt(-1); }
    // True once the machine waits at the hold.
    bool waitHeld(std::chrono::milliseconds timeout = std::chrono::seconds(30))
    {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, timeout, [this] { return held_; });
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::int64_t now_ = 0;
    std::int64_t holdAt_ = -1;
    bool held_ = false;
};

} // namespace ductora::test
