#pragma once

#include <atomic>
#include <cstdint>

namespace ductora {

class MachineHost;

// The machine's sense of pace. A drawing run, a pen exchange, an eject or a jog keeps one
// timeline: every sleep the machine asks for moves the deadline on by its length, and the
// machine sleeps until the deadline. The time spent between sleeps (drawing a step, the
// labels, a yield, raising and lowering) is then taken back from the next sleeps, so the
// whole action lasts what its sleeps add up to. When the machine has fallen far behind (a
// modal dialog opened from a yield, the window dragged), it starts a new timeline from now
// instead of racing through the sleeps it missed.
//
// The operator may run the machine faster than its pace: every sleep is divided by the speed
// chosen. And "finish now" ends the waiting of the action under way: its remaining sleeps
// are counted on the timeline but not slept, so the action does everything it would have
// done, at once, and the timeline's deadline still tells when it would have ended.
class MachineTimeline {
public:
    // Behind by more than this, the machine starts a new timeline. A sleep wakes up late by
    // well under a millisecond, and a yield that repaints takes a few; anything longer
    // means the program was held up, and catching up would show as a jump of the carriage.
    static constexpr std::int64_t FarBehindMicros = 50'000;

    explicit MachineTimeline(MachineHost& host) : host_(host) {}

    // What a sleep of `ms` lasts at `speed` times the machine's pace. Every speed offered
    // divides a millisecond into whole microseconds, so the sum of the sleeps is exact.
    static constexpr std::int64_t pacedMicros(int ms, int speed)
    {
        return std::int64_t(ms) * 1000 / (speed > 1 ? speed : 1);
    }

    // One action on the timeline, for as long as the guard lives. An action started inside
    // another (an exchange in a run, a jog in a run's yield) keeps to the outer timeline.
    // Inline: every move of a drawing opens one inside the run's.
    class Action {
    public:
        explicit Action(MachineTimeline& timeline) : timeline_(timeline)
        {
            if (timeline_.depth_++ == 0)
                timeline_.begin();
        }
        ~Action()
        {
            if (--timeline_.depth_ == 0)
                timeline_.finishing_ = false;
        }
        Action(const Action&) = delete;
        Action& operator=(const Action&) = delete;

    private:
        MachineTimeline& timeline_;
    };

    // The machine's pace multiplied by `speed` (1 or more), from the next sleep on. Safe to
    // call from any thread.
    void setSpeed(int speed) { speed_ = speed > 1 ? speed : 1; }
    int speed() const { return speed_; }

    // The action under way sleeps no more; the request ends with it. Any thread may ask.
    void finishNow() { finishing_ = true; }
    bool finishing() const { return finishing_; }
    // When the action under way ends, or would have ended had it kept its pace.
    std::int64_t pacedEndMicros();

    // Sleeps until the deadline moved on by `ms`; the program handles no event meanwhile.
    void sleep(int ms);
    // The same, but pending events are handled while the machine waits (the carousel's
    // pause, the sheet outside the machine), so that the program can be ended at once.
    void pause(int ms);

private:
    // The outermost action starts: a timeline from now.
    void begin();
    std::int64_t advance(int ms);

    MachineHost& host_;
    int depth_ = 0;
    std::int64_t deadline_ = 0;
    std::atomic<int> speed_{1};
    std::atomic<bool> finishing_{false};
};

} // namespace ductora
