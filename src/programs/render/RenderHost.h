#pragma once

#include "machine/MachineClock.h"
#include "machine/MachineHost.h"

#include <chrono>
#include <cstdint>

namespace ductora {

// A machine host with nothing on screen. Time is a virtual clock that sleeping advances, so
// a run costs only its drawing; when paced, every sleep also waits until the real clock
// catches up with the virtual one, so the run keeps the machine's own pace.
class RenderHost : public MachineHost {
public:
    explicit RenderHost(bool paced);

    void showTarget(std::int32_t, std::int32_t) override {}
    void showCarousel(int) override {}
    void showPenButton(int) override {}
    void showFrame(const SheetFrame&, const QImage&) override {}
    void yieldOnce() override {}
    bool isShuttingDown() const override { return false; }
    std::int64_t clockMicros() override { return time_.micros(); }
    void sleepUntilMicros(std::int64_t deadline) override;
    void waitUntilMicros(std::int64_t deadline) override { sleepUntilMicros(deadline); }
    std::uint32_t tickCount() override { return time_.tickCount(); }
    void playCue(Cue) override {}
    void showTitle(const QString&) override {}
    void showProgress(std::int64_t, std::int64_t) override {}
    void showScale(const QString&) override {}
    void showElapsed(const QString&) override {}
    void drawingRunStarted() override {}
    void drawingRunEnded() override {}
    void slideSheet(int) override {}

    // Everything slept so far at the machine's pace.
    std::int64_t sleptMicros() const { return time_.now; }

private:
    void keepPace();

    bool paced_;
    VirtualClock time_;
    std::chrono::steady_clock::time_point realStart_;
};

} // namespace ductora
