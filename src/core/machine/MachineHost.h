#pragma once

#include "machine/Cue.h"
#include "machine/SheetFrame.h"

#include <QImage>
#include <QString>

#include <cstdint>

namespace ductora {

// Everything the machine needs from the world outside it. The main window implements it
// with widgets, real sleeps and sound; the tests with a recorder and a virtual clock; the
// headless renderer with nothing on screen.
class MachineHost {
public:
    virtual ~MachineHost() = default;

    // Position labels: the target of the latest move that was not skipped.
    virtual void showTarget(std::int32_t x, std::int32_t y) = 0;
    // Carousel picture beside the pen store (picture 1 to 8), repainted at once.
    virtual void showCarousel(int picture) = 0;
    // Icon of the pen up/down button: 3 for a raised pen, 4 for a lowered one.
    virtual void showPenButton(int picture) = 0;
    // The sheet after a motion step, and after the paper was cleared: what stands over the
    // paper and which paper pixels changed. Called on the machine's own thread; `paper`
    // holds only ink and keeps these pixels until the next call, so a host that shows it
    // elsewhere copies frame.paperChanged out of it here.
    virtual void showFrame(const SheetFrame& frame, const QImage& paper) = 0;

    // Let pending events run once.
    virtual void yieldOnce() = 0;
    // True once the program is ending: every loop that yields stops at its next look.
    virtual bool isShuttingDown() const = 0;

    // A monotonic clock for pacing the machine against a deadline, in microseconds.
    virtual std::int64_t clockMicros() = 0;
    // Sleep until the deadline; no event is handled meanwhile.
    virtual void sleepUntilMicros(std::int64_t deadline) = 0;
    // Wait until the deadline with pending events handled meanwhile; return at once when
    // the program is ending.
    virtual void waitUntilMicros(std::int64_t deadline) = 0;
    // The millisecond tick counter; it wraps at 2^32.
    virtual std::uint32_t tickCount() = 0;

    virtual void playCue(Cue cue) = 0;

    // Display panel.
    virtual void showTitle(const QString& text) = 0;
    // The command being executed and the list's length (the panel shows "i - n").
    virtual void showProgress(std::int64_t current, std::int64_t count) = 0;
    virtual void showScale(const QString& text) = 0;
    virtual void showElapsed(const QString& text) = 0;

    // Command buttons at the start and the end of a drawing run.
    virtual void drawingRunStarted() = 0;
    virtual void drawingRunEnded() = 0;

    // Eject: move the sheet sideways by dx window pixels.
    virtual void slideSheet(int dx) = 0;
};

} // namespace ductora
