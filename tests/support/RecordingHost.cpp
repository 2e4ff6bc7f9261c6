#include "RecordingHost.h"

#include "drawing/DrawingRun.h"

#include "drawing/DrawingRun.h"

namespace ductora::test {

void RecordingHost::showTarget(std::int32_t x, std::int32_t y)
{
    targetX = x;
    targetY = y;
    ++targetsShown;
}

void RecordingHost::showCarousel(int picture)
{
    carouselPictures.push_back(picture);
}

void RecordingHost::showPenButton(int picture)
{
    penButtonPictures.push_back(picture);
}

void RecordingHost::refreshSheet(const QRect& sheetRect)
{
    ++refreshes;
    lastRefresh = sheetRect;
}

void RecordingHost::yieldOnce()
{
    ++yields;
    if (onYield)
        onYield();
}

void RecordingHost::sleepMs(int ms)
{
    plainSleeps.push_back(ms);
    const std::int64_t before = time.now;
    time.sleepMs(ms);
    sleptMicros += time.now - before;
}

void RecordingHost::sleepUntilMicros(std::int64_t deadline)
{
    const std::int64_t before = time.now;
    time.sleepUntilMicros(deadline);
    sleptMicros += time.now - before;
}

std::uint32_t RecordingHost::tickCount()
{
    return tickBase + time.tickCount();
}

void RecordingHost::playCue(Cue cue)
{
    cues.push_back(cue);
}

void RecordingHost::showProgress(std::int64_t current, std::int64_t count)
{
    progress << progressText(current, count);
}

void RecordingHost::drawingRunStarted()
{
    ++runsStarted;
    running = true;
}

void RecordingHost::drawingRunEnded()
{
    ++runsEnded;
    running = false;
}

void RecordingHost::slideSheet(int dx)
{
    sheetOffset += dx;
    ++slides;
}

QString RecordingHost::cueNames() const
{
    QStringList names;
    for (Cue c : cues) {
        switch (c) {
        case CueTick:
            names << "tick";
            break;
        case CueGrip:
            names << "grip";
            break;
        case CueCarousel:
            names << "carousel";
            break;
        case CuePenUpDown:
            names << "pen";
            break;
        }
    }
    return names.join(',');
}

} // namespace ductora::test
