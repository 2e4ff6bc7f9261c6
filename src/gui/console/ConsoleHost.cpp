#include "console/ConsoleHost.h"

#include "drawing/DrawingRun.h"
#include "machine/Machine.h"
#include "machine/MachineRunner.h"
#include "sound/AudioOutput.h"

#include <algorithm>
#include <chrono>
#include <cstring>

namespace ductora {

ConsoleHost::ConsoleHost(MachineRunner& runner, AudioOutput& audio) : runner_(runner), audio_(audio)
{
}

void ConsoleHost::attach(Machine& machine)
{
    machine_ = &machine;
}

void ConsoleHost::setClock(MachineClock* clock)
{
    clock_.store(clock ? clock : &steadyClock_);
}

namespace {

constexpr std::int64_t RunAheadMicros = 8'000;

// The rows of `area` from one picture of RGB32 pixels into another of the same size.
void copyArea(QImage& to, const QImage& from, const QRect& area)
{
    const QRect r = area & from.rect();
    if (r.isEmpty())
        return;
    const std::size_t bytes = std::size_t(r.width()) * 4;
    for (int y = r.top(); y <= r.bottom(); ++y)
        std::memcpy(to.scanLine(y) + r.left() * 4, from.constScanLine(y) + r.left() * 4, bytes);
}

} // namespace

bool ConsoleHost::takeFrame(ConsoleView& view, SheetFrame& frame, QImage& paper)
{
    const std::lock_guard lock(mutex_);
    view = view_;
    if (!framePending_)
        return false;
    framePending_ = false;
    frame = frame_;
    if (paper.size() != paper_.size() || paper.format() != paper_.format()) {
        paper = paper_.copy();
        frame.paperChanged = paper.rect();
    } else {
        copyArea(paper, paper_, frame.paperChanged);
    }
    frame_.paperChanged = QRect();
    return true;
}

void ConsoleHost::look()
{
    if (runner_.takeStop() && machine_)
        machine_->state().Drawing = false;
    runner_.look();
}

void ConsoleHost::showTarget(std::int32_t x, std::int32_t y)
{
    publish([&](ConsoleView& v) {
        v.lposx = QString::number(x);
        v.lposy = QString::number(y);
    });
}

void ConsoleHost::showCarousel(int picture)
{
    publish([&](ConsoleView& v) { v.carousel = picture; });
}

void ConsoleHost::showPenButton(int picture)
{
    publish([&](ConsoleView& v) { v.penButton = picture; });
}

void ConsoleHost::showFrame(const SheetFrame& frame, const QImage& paper)
{
    const std::lock_guard lock(mutex_);
    if (framePending_)
        gatherFrame(frame_, frame);
    else
        frame_ = frame;
    framePending_ = true;
    if (paper_.size() != paper.size() || paper_.format() != QImage::Format_RGB32) {
        paper_ = paper.convertToFormat(QImage::Format_RGB32);
        frame_.paperChanged = paper_.rect();
    } else if (paper.format() == QImage::Format_RGB32) {
        copyArea(paper_, paper, frame.paperChanged);
    } else {
        const QRect r = frame.paperChanged & paper.rect();
        if (!r.isEmpty()) {
            QImage part = paper.copy(r).convertToFormat(QImage::Format_RGB32);
            for (int y = 0; y < part.height(); ++y)
                std::memcpy(paper_.scanLine(r.top() + y) + r.left() * 4, part.constScanLine(y),
                            std::size_t(part.width()) * 4);
        }
    }
}

void ConsoleHost::yieldOnce()
{
    tickRunClock();
    look();
    // Between the commands of a run the operator's hands get their turn, as they always
    // have; inside a pen exchange they wait for its end.
    if (runClock_.running() && machine_ && !machine_->isExchanging())
        runner_.runBetweenCommands();
}

std::int64_t ConsoleHost::clockMicros()
{
    return clock_.load()->micros();
}

void ConsoleHost::sleepOnClock(std::int64_t deadline)
{
    if (ending_.load())
        return;
    MachineClock* clock = clock_.load();
    if (clock != &steadyClock_) {
        clock->sleepUntilMicros(deadline);
        return;
    }
    runner_.sleepUntil(std::chrono::steady_clock::time_point(std::chrono::microseconds(deadline)));
}

void ConsoleHost::sleepUntilMicros(std::int64_t deadline)
{
    look();
    // Finish now, taken at this look, spares this sleep already.
    if (finishing())
        return;
    // Steps a millisecond apart are slept a few at a time: the machine runs ahead of its
    // timeline by less than half a frame (no screen shows a step finer than a frame), then
    // sleeps until its deadline. The pace is the timeline's all the same, and the thread
    // wakes a few hundred times a second instead of a thousand.
    if (clock_.load() == &steadyClock_ && deadline - steadyClock_.micros() < RunAheadMicros)
        return;
    sleepOnClock(deadline);
}

bool ConsoleHost::finishing() const
{
    return machine_ && machine_->timeline().finishing();
}

void ConsoleHost::waitUntilMicros(std::int64_t deadline)
{
    // The carousel's pause and the sheet outside: the clock and the looks go on meanwhile,
    // and finish now, asked at a look, ends the pause too.
    for (;;) {
        look();
        tickRunClock();
        const std::int64_t now = clockMicros();
        if (ending_.load() || now >= deadline || finishing())
            return;
        sleepOnClock(std::min(deadline, now + 10'000));
    }
}

std::uint32_t ConsoleHost::tickCount()
{
    return clock_.load()->tickCount();
}

void ConsoleHost::playCue(Cue cue)
{
    if (!ending_.load())
        audio_.PlayCue(cue);
}

void ConsoleHost::showTitle(const QString& text)
{
    publish([&](ConsoleView& v) { v.title = text; });
}

void ConsoleHost::showProgress(std::int64_t current, std::int64_t count)
{
    publish([&](ConsoleView& v) { v.progress = progressText(current, count); });
    if (runClock_.running()) {
        runClock_.commandStarted(current, tickCount());
        tickRunClock();
    }
}

// During a run the panel's clock counts up each second, and the tooltips of the clock and
// the progress tell the time left at the machine's pace.
void ConsoleHost::tickRunClock()
{
    if (!runClock_.running())
        return;
    const std::uint32_t tick = tickCount();
    const std::uint32_t elapsed = runClock_.elapsedMs(tick);
    if (std::int64_t(elapsed / 1000) == shownSecond_)
        return;
    shownSecond_ = elapsed / 1000;
    const QString left = timeLeftText(runClock_.leftMs(tick));
    publish([&](ConsoleView& v) {
        v.elapsed = elapsedText(elapsed);
        v.timeLeft = left;
    });
}

void ConsoleHost::showScale(const QString& text)
{
    publish([&](ConsoleView& v) { v.scale = text; });
}

void ConsoleHost::showElapsed(const QString& text)
{
    publish([&](ConsoleView& v) { v.elapsed = text; });
}

void ConsoleHost::drawingRunStarted()
{
    if (machine_)
        runClock_.start(machine_->drawing().Commands, machine_->drawing().DrawScale,
                        machine_->state(), machine_->settings(), tickCount(),
                        machine_->timeline().speed(), machine_->drawing().PageStarts);
    shownSecond_ = -1;
    publish([](ConsoleView& v) {
        v.runActive = true;
        ++v.runsStarted;
    });
}

void ConsoleHost::drawingRunEnded()
{
    runClock_.stop();
    publish([](ConsoleView& v) {
        v.runActive = false;
        v.timeLeft.clear();
        ++v.runsEnded;
    });
}

void ConsoleHost::slideSheet(int dx)
{
    publish([&](ConsoleView& v) { v.sheetOffset += dx; });
}

} // namespace ductora
