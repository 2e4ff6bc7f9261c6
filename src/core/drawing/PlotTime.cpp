#include "drawing/PlotTime.h"

#include "common/Rounding.h"
#include "drawing/SheetHandling.h"
#include "machine/MachineTimeline.h"
#include "machine/MotionPlan.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace ductora {

PlotTimeModel::PlotTimeModel(const MachineState& start, const Settings& settings, int speed,
                             std::span<const std::int64_t> pageStarts)
    : s_(start), settings_(settings), speed_(std::max(speed, 1)),
      pageStarts_(pageStarts.begin(), pageStarts.end())
{
    s_.StepDelay = 1;
    s_.Drawing = true;
}

void PlotTimeModel::execute(const PlotCommand& c, float scale)
{
    if (nextPage_ < pageStarts_.size() && pageStarts_[nextPage_] == executed_) {
        ++nextPage_;
        feedPage();
    }
    ++executed_;
    const bool up = c.Mnemonic == "PU";
    const bool down = c.Mnemonic == "PD";
    if (up)
        raise();
    else if (down)
        lower();
    if ((up || down || c.Mnemonic == "PA") && c.Arg1 > -1.0f && c.Arg2 > -1.0f) {
        const float x = static_cast<float>(double(scale) * double(c.Arg1));
        const float y = static_cast<float>(double(scale) * double(c.Arg2));
        move(roundToInt32(x), roundToInt32(y));
    } else if (c.Mnemonic == "SP") {
        const std::optional<std::int32_t> pen = tryRoundToInt32(c.Arg1);
        if (pen && PenTable<bool>::isPen(*pen))
            changePen(*pen);
    }
}

void PlotTimeModel::move(std::int32_t x, std::int32_t y)
{
    if (double(s_.PenX) == double(x) && double(s_.PenY) == double(y))
        return;
    const std::optional<MovePlan> plan = planMove(s_, settings_, x, y);
    if (!plan)
        return;
    const std::int64_t stepMicros = MachineTimeline::pacedMicros(s_.StepDelay, speed_);
    const double fromX = s_.PenX;
    const double fromY = s_.PenY;
    const std::int64_t before = micros_;
    for (std::int32_t k = 1; k <= plan->steps; ++k) {
        micros_ += stepMicros;
        if (!advancePen(s_, *plan, k))
            break;
    }
    const std::int64_t spent = micros_ - before;
    if (feeding_)
        return; // the feed's time, counted as a whole
    if (fetching_ >= 0) {
        tallies_[std::size_t(fetching_)].exchangeMicros += spent;
        return;
    }
    PenTally& t = tallies_[std::size_t(s_.CurrentPen)];
    const double length = std::hypot(double(s_.PenX) - fromX, double(s_.PenY) - fromY);
    if (s_.PenIsDown) {
        t.downLength += length;
        t.drawMicros += spent;
    } else {
        t.upLength += length;
        t.travelMicros += spent;
    }
}

void PlotTimeModel::raise()
{
    if (s_.CurrentPen == 0)
        return;
    if (s_.PenIsDown)
        ++tallies_[std::size_t(s_.CurrentPen)].lifts;
    s_.PenIsDown = false;
}

void PlotTimeModel::lower()
{
    if (s_.CurrentPen != 0)
        s_.PenIsDown = true;
}

// The run's page feed: the pen lifted, the sheet out and back at the eject's pace, the pen
// home.
void PlotTimeModel::feedPage()
{
    const std::int64_t before = micros_;
    raise();
    feeding_ = true;
    micros_ += sheetSwapMicros(s_.BoardWidth, speed_);
    s_.StepDelay = 1;
    move(0, 0);
    feeding_ = false;
    tallies_[std::size_t(s_.CurrentPen)].feedMicros += micros_ - before;
    ++feeds_;
}

// The exchange of a run: to the pen store, park, turn the carousel, pick up, and back to
// where the drawing was left, with the pen as it was.
void PlotTimeModel::changePen(std::int32_t pen)
{
    if (pen == s_.CurrentPen)
        return;
    const std::int32_t resumeX = roundToInt32(s_.PenX);
    const std::int32_t resumeY = roundToInt32(s_.PenY);
    const std::int32_t savedStepDelay = s_.StepDelay;
    const bool resumePenDown = s_.PenIsDown;
    s_.StepDelay = 1;
    ++tallies_[std::size_t(pen)].exchanges;

    raise();
    fetching_ = pen;
    move(s_.StorageX, s_.StorageY);
    s_.StepDelay = SlowStepDelay;
    move(s_.StorageX - ParkingOffset, s_.StorageY);

    int turns = pen - s_.CurrentPen;
    if (turns < 0)
        turns += PenCount;
    const std::int64_t pauses =
        std::int64_t(turns) * MachineTimeline::pacedMicros(CarouselPauseMs, speed_);
    micros_ += pauses;
    tallies_[std::size_t(pen)].exchangeMicros += pauses;

    move(s_.StorageX, s_.StorageY);
    s_.CurrentPen = pen;
    s_.StepDelay = 1;
    move(resumeX, resumeY);
    fetching_ = -1;
    if (resumePenDown != s_.PenIsDown) {
        if (resumePenDown)
            lower();
        else
            raise();
    }
    s_.StepDelay = savedStepDelay;
}

std::int64_t plotTimeMs(const std::vector<PlotCommand>& commands, float scale,
                        const MachineState& start, const Settings& settings, int speed,
                        std::span<const std::int64_t> pageStarts)
{
    PlotTimeModel model(start, settings, speed, pageStarts);
    for (const PlotCommand& c : commands)
        model.execute(c, scale);
    return model.elapsedMicros() / 1000;
}

std::vector<std::int64_t> plotTimeline(const std::vector<PlotCommand>& commands, float scale,
                                       const MachineState& start, const Settings& settings,
                                       int speed, std::span<const std::int64_t> pageStarts)
{
    std::vector<std::int64_t> ends;
    ends.reserve(commands.size());
    PlotTimeModel model(start, settings, speed, pageStarts);
    for (const PlotCommand& c : commands) {
        model.execute(c, scale);
        ends.push_back(model.elapsedMicros() / 1000);
    }
    return ends;
}

void RunClock::start(const std::vector<PlotCommand>& commands, float scale, const MachineState& s,
                     const Settings& settings, std::uint32_t tick, int speed,
                     std::span<const std::int64_t> pageStarts)
{
    ends_ = plotTimeline(commands, scale, s, settings, speed, pageStarts);
    running_ = true;
    startTick_ = tick;
    commandTick_ = tick;
    current_ = 0;
}

void RunClock::commandStarted(std::int64_t i, std::uint32_t tick)
{
    current_ = i;
    commandTick_ = tick;
}

std::int64_t RunClock::leftMs(std::uint32_t tick) const
{
    if (ends_.empty())
        return 0;
    const std::size_t n = ends_.size();
    if (current_ < 1)
        return ends_.back();
    if (std::size_t(current_) > n)
        return 0;
    const std::int64_t before = current_ >= 2 ? ends_[std::size_t(current_ - 2)] : 0;
    const std::int64_t own = ends_[std::size_t(current_ - 1)] - before;
    const std::int64_t spent = std::min<std::int64_t>(std::uint32_t(tick - commandTick_), own);
    return ends_.back() - before - spent;
}

} // namespace ductora
