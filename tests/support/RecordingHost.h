#pragma once

#include "machine/MachineClock.h"
#include "machine/MachineHost.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <vector>

namespace ductora::test {

// A machine host for tests: nothing is shown, sleeping only advances a virtual clock, and
// every call is written down so a test can assert what the machine did and in which order.
class RecordingHost : public MachineHost {
public:
    void showTarget(std::int32_t x, std::int32_t y) override;
    void showCarousel(int picture) override;
    void showPenButton(int picture) override;
    void showFrame(const SheetFrame& frame, const QImage& paper) override;
    void yieldOnce() override;
    bool isShuttingDown() const override { return shuttingDown; }
    std::int64_t clockMicros() override { return time.micros(); }
    void sleepUntilMicros(std::int64_t deadline) override;
    void waitUntilMicros(std::int64_t deadline) override;
    std::uint32_t tickCount() override;
    void playCue(Cue cue) override;
    void showTitle(const QString& text) override { title = text; }
    void showProgress(std::int64_t current, std::int64_t count) override;
    void showScale(const QString& text) override { scale = text; }
    void showElapsed(const QString& text) override { elapsed = text; }
    void drawingRunStarted() override;
    void drawingRunEnded() override;
    void slideSheet(int dx) override;

    // Virtual time; tickBase shifts the millisecond counter (for wrap tests).
    VirtualClock time;
    std::uint32_t tickBase = 0;
    std::int64_t sleptMicros = 0;
    std::vector<int> sleeps; // every sleep and wait, as long as the clock ran it, in ms

    // What the machine did when, on the virtual clock: targets, cues, sleeps and waits.
    struct Moment {
        std::int64_t micros;
        QString what;
    };
    std::vector<Moment> moments;
    // The moments as text, in ms from `since`; a row of sleeps of one length is written
    // once as "count×length", e.g. "0 →797,27 | 0 25×1 | 25 grip | 25 wait 500".
    QString paceTrace(std::int64_t since = 0) const;

    bool shuttingDown = false;
    // Runs inside every yield, as another handler would.
    std::function<void()> onYield;

    int yields = 0;
    int refreshes = 0; // frames shown
    QRect lastRefresh; // what a screen repainted for the last frame
    SheetFrame frame;  // the last frame
    const QImage* paper = nullptr;
    // The sheet as the window shows it at the last frame: the paper, the carriage and the
    // holder over it. Null before the first frame.
    QImage shown() const;
    std::int32_t targetX = 0;
    std::int32_t targetY = 0;
    int targetsShown = 0;
    std::vector<int> carouselPictures;
    std::vector<int> penButtonPictures;
    std::vector<Cue> cues;
    QString title, scale, elapsed;
    QStringList progress;
    int sheetOffset = 0;
    int slides = 0;
    int runsStarted = 0;
    int runsEnded = 0;
    bool running = false;

    // Cues as text, e.g. "grip,grip,carousel"; handy in data tables.
    QString cueNames() const;
    static QString cueName(Cue cue);
    std::int64_t sleptMs() const { return sleptMicros / 1000; }
};

} // namespace ductora::test
