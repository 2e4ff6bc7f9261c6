#pragma once

#include "common/DrawingDocument.h"
#include "common/Settings.h"
#include "machine/MachineState.h"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace ductora {

// The time a drawing run takes at the machine's pace, worked out by the machine's own
// motion rules without drawing anything: every step of every move sleeps StepDelay ms, and
// every position the carousel turns through pauses it. Starting from the machine as it
// stands (pen position, mounted pen, the switches), it follows the run command by command,
// pen exchanges included, so its figure is the run's elapsed time on a machine that keeps
// its pace. A speed above 1 divides every sleep, as the machine's timeline does.
//
// On the way it keeps a tally for each pen (0 for moves made before a pen was mounted):
// how far it travels with the pen down and up, in sheet pixels, how often the pen is lifted
// and fetched, and how the time splits into drawing, travel and exchanges. An exchange
// counts for the pen it fetches.
//
// A drawing of several pages, plotted whole, feeds the sheet out before each page after the
// first (`pageStarts`, the index of each such page's first command): the pen is lifted, the
// sheet goes out and a fresh one comes in at the eject's pace, and the pen travels home. That
// time counts for the pen in the holder.
class PlotTimeModel {
public:
    struct PenTally {
        double downLength = 0; // sheet pixels
        double upLength = 0;
        std::int64_t lifts = 0;
        std::int64_t exchanges = 0;
        std::int64_t drawMicros = 0;
        std::int64_t travelMicros = 0;
        std::int64_t exchangeMicros = 0;
        std::int64_t feedMicros = 0;
    };

    // The machine as a run finds it; the run's own settings (StepDelay 1, Drawing) are
    // applied here.
    PlotTimeModel(const MachineState& start, const Settings& settings, int speed = 1,
                  std::span<const std::int64_t> pageStarts = {});

    // The run's next command, its coordinates scaled by `scale` as the run scales them; the
    // page feed first where a page begins.
    void execute(const PlotCommand& c, float scale);

    std::int64_t elapsedMicros() const { return micros_; }
    std::int64_t pageFeeds() const { return feeds_; }
    const MachineState& state() const { return s_; }
    // Indexed by pen, 0 to PenCount.
    const std::array<PenTally, PenCount + 1>& tallies() const { return tallies_; }

private:
    void move(std::int32_t x, std::int32_t y);
    void changePen(std::int32_t pen);
    void raise();
    void lower();
    void feedPage();

    MachineState s_;
    Settings settings_;
    int speed_ = 1;
    std::int64_t micros_ = 0;
    std::array<PenTally, PenCount + 1> tallies_{};
    std::int32_t fetching_ = -1; // the pen an exchange under way fetches; -1 outside one
    bool feeding_ = false;
    std::vector<std::int64_t> pageStarts_;
    std::size_t nextPage_ = 0;
    std::int64_t executed_ = 0;
    std::int64_t feeds_ = 0;
};

// The whole run, in milliseconds.
std::int64_t plotTimeMs(const std::vector<PlotCommand>& commands, float scale,
                        const MachineState& start, const Settings& settings, int speed = 1,
                        std::span<const std::int64_t> pageStarts = {});

// The milliseconds from the run's start to the end of each command, in list order.
std::vector<std::int64_t> plotTimeline(const std::vector<PlotCommand>& commands, float scale,
                                       const MachineState& start, const Settings& settings,
                                       int speed = 1,
                                       std::span<const std::int64_t> pageStarts = {});

// Where a run stands against the model, for the console's clock: the time since the run
// began, and the time left at the machine's pace, from the command being executed and the
// time it has had so far (capped at what the model gives it, so a run that falls behind
// shows no time left going negative). Ticks are the machine's millisecond counter.
class RunClock {
public:
    void start(const std::vector<PlotCommand>& commands, float scale, const MachineState& s,
               const Settings& settings, std::uint32_t tick, int speed = 1,
               std::span<const std::int64_t> pageStarts = {});
    void stop() { running_ = false; }
    bool running() const { return running_; }

    // Command i (1 to the list's length) begins.
    void commandStarted(std::int64_t i, std::uint32_t tick);

    std::uint32_t elapsedMs(std::uint32_t tick) const { return tick - startTick_; }
    std::int64_t leftMs(std::uint32_t tick) const;
    std::int64_t totalMs() const { return ends_.empty() ? 0 : ends_.back(); }

private:
    std::vector<std::int64_t> ends_;
    bool running_ = false;
    std::uint32_t startTick_ = 0;
    std::int64_t current_ = 0; // the command being executed, from 1; 0 before the first
    std::uint32_t commandTick_ = 0;
};

} // namespace ductora
