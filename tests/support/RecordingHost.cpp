#include "RecordingHost.h"

#include "drawing/DrawingRun.h"

namespace ductora::test {

void RecordingHost::showTarget(std::int32_t x, std::int32_t y)
{
    targetX = x;
    targetY = y;
    ++targetsShown;
    moments.push_back({time.now, QStringLiteral("→%1,%2").arg(x).arg(y)});
}

void RecordingHost::showCarousel(int picture)
{
    carouselPictures.push_back(picture);
}

void RecordingHost::showPenButton(int picture)
{
    penButtonPictures.push_back(picture);
}

void RecordingHost::showFrame(const SheetFrame& shownFrame, const QImage& shownPaper)
{
    ++refreshes;
    lastRefresh = frameChange(frame, shownFrame).boundingRect();
    frame = shownFrame;
    paper = &shownPaper;
}

QImage RecordingHost::shown() const
{
    return paper ? composedFrame(*paper, frame) : QImage();
}

void RecordingHost::yieldOnce()
{
    ++yields;
    if (onYield)
        onYield();
}

void RecordingHost::sleepUntilMicros(std::int64_t deadline)
{
    const std::int64_t before = time.now;
    time.sleepUntilMicros(deadline);
    sleptMicros += time.now - before;
    sleeps.push_back(int((time.now - before) / 1000));
    moments.push_back({before, QStringLiteral("sleep %1").arg(sleeps.back())});
}

void RecordingHost::waitUntilMicros(std::int64_t deadline)
{
    const std::int64_t before = time.now;
    time.sleepUntilMicros(deadline);
    sleptMicros += time.now - before;
    sleeps.push_back(int((time.now - before) / 1000));
    moments.push_back({before, QStringLiteral("wait %1").arg(sleeps.back())});
}

std::uint32_t RecordingHost::tickCount()
{
    return tickBase + time.tickCount();
}

void RecordingHost::playCue(Cue cue)
{
    cues.push_back(cue);
    moments.push_back({time.now, cueName(cue)});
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

QString RecordingHost::cueName(Cue c)
{
    switch (c) {
    case CueTick:
        return QStringLiteral("tick");
    case CueGrip:
        return QStringLiteral("grip");
    case CueCarousel:
        return QStringLiteral("carousel");
    case CuePenUpDown:
        return QStringLiteral("pen");
    }
    return QStringLiteral("cue %1").arg(int(c));
}

QString RecordingHost::cueNames() const
{
    QStringList names;
    for (Cue c : cues)
        names << cueName(c);
    return names.join(',');
}

QString RecordingHost::paceTrace(std::int64_t since) const
{
    QStringList parts;
    int runLength = 0;
    int runCount = 0;
    std::int64_t runStart = 0;
    auto endRun = [&] {
        if (runCount)
            parts << QStringLiteral("%1 %2×%3")
                         .arg((runStart - since) / 1000)
                         .arg(runCount)
                         .arg(runLength);
        runCount = 0;
    };
    for (const Moment& m : moments) {
        if (m.micros < since)
            continue;
        if (m.what.startsWith(QLatin1String("sleep "))) {
            const int length = m.what.mid(6).toInt();
            if (runCount && length != runLength)
                endRun();
            if (!runCount)
                runStart = m.micros;
            runLength = length;
            ++runCount;
            continue;
        }
        endRun();
        parts << QStringLiteral("%1 %2").arg((m.micros - since) / 1000).arg(m.what);
    }
    endRun();
    parts << QStringLiteral("%1 end").arg((time.now - since) / 1000);
    return parts.join(QStringLiteral(" | "));
}

} // namespace ductora::test
