#pragma once

#include "drawing/PlotTime.h"
#include "machine/MachineClock.h"
#include "machine/MachineHost.h"

#include <QImage>
#include <QRect>
#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>

namespace ductora {

class AudioOutput;
class Machine;
class MachineRunner;

// What the console shows of the machine: the position labels, the display panel, the
// carousel, the pen button, the sheet's place while it slides and whether a run goes on.
struct ConsoleView {
    QString lposx = QStringLiteral("000");
    QString lposy = QStringLiteral("000");
    QString title;
    QString progress;
    QString scale;
    QString elapsed;
    QString timeLeft; // the tooltip of the clock and the progress during a run
    int carousel = 1;
    int penButton = 3;
    int sheetOffset = 0; // window pixels the eject has moved the sheet by
    bool runActive = false;
    std::uint64_t runsStarted = 0;
    std::uint64_t runsEnded = 0;
};

// The machine's host in the window. The machine calls it on its own thread; the host only
// writes down what is to be shown (and copies the changed sheet pixels into a picture of its
// own), and the window's frame timer takes it from there on the GUI thread. Cues go straight
// to the sound output, which feeds its own audio thread. Sleeps are real sleeps on the
// machine thread that end at once when the program ends.
class ConsoleHost final : public MachineHost {
public:
    ConsoleHost(MachineRunner& runner, AudioOutput& audio);

    // Set once the machine exists, before its first action.
    void attach(Machine& machine);
    // Tests keep time themselves; null restores the steady clock. Only while the machine
    // is idle.
    void setClock(MachineClock* clock);

    // --- on the GUI thread ---------------------------------------------------------------
    // The published view; and when the machine has shown a frame since the last call, that
    // frame (gathered with the ones before it) with the paper it changed copied into
    // `paper` (sized like the machine's paper). True when there was a frame.
    bool takeFrame(ConsoleView& view, SheetFrame& frame, QImage& paper);
    // The program ends: sleeps end, cues stop, loops end at their next look.
    void beginEnd() { ending_.store(true); }

    // --- MachineHost, on the machine thread -------------------------------------------------
    void showTarget(std::int32_t x, std::int32_t y) override;
    void showCarousel(int picture) override;
    void showPenButton(int picture) override;
    void showFrame(const SheetFrame& frame, const QImage& paper) override;
    void yieldOnce() override;
    bool isShuttingDown() const override { return ending_.load(); }
    std::int64_t clockMicros() override;
    void sleepUntilMicros(std::int64_t deadline) override;
    void waitUntilMicros(std::int64_t deadline) override;
    std::uint32_t tickCount() override;
    void playCue(Cue cue) override;
    void showTitle(const QString& text) override;
    void showProgress(std::int64_t current, std::int64_t count) override;
    void showScale(const QString& text) override;
    void showElapsed(const QString& text) override;
    void drawingRunStarted() override;
    void drawingRunEnded() override;
    void slideSheet(int dx) override;

private:
    // The machine's look: Stop, then the changes waiting for it.
    void look();
    void tickRunClock();
    // Finish now was asked of the action under way.
    bool finishing() const;
    void sleepOnClock(std::int64_t deadline);
    template <typename F> void publish(F&& change)
    {
        const std::lock_guard lock(mutex_);
        change(view_);
    }

    MachineRunner& runner_;
    AudioOutput& audio_;
    Machine* machine_ = nullptr;
    SteadyClock steadyClock_;
    std::atomic<MachineClock*> clock_{&steadyClock_};
    std::atomic<bool> ending_{false};

    // Machine thread only.
    RunClock runClock_;
    std::int64_t shownSecond_ = -1;

    std::mutex mutex_; // guards what follows
    ConsoleView view_;
    QImage paper_; // the paper as the last frame left it
    SheetFrame frame_;
    bool framePending_ = false;
};

} // namespace ductora
