#include "drawing/PlotReport.h"

#include "drawing/PageMillimetres.h"
#include "drawing/PlotTime.h"

#include <algorithm>
#include <cmath>

namespace ductora {
namespace {

// Whole milliseconds for a run of intervals in microseconds, each the difference of the
// running total's whole milliseconds: the parts never lose or gain a millisecond against
// the total, whatever their remainders.
class MsApportioner {
public:
    std::int64_t take(std::int64_t micros)
    {
        const std::int64_t before = sum_ / 1000;
        sum_ += micros;
        return sum_ / 1000 - before;
    }

private:
    std::int64_t sum_ = 0;
};

void addTo(PenReport& total, const PenReport& p)
{
    total.downLength += p.downLength;
    total.upLength += p.upLength;
    total.lifts += p.lifts;
    total.exchanges += p.exchanges;
    total.drawMs += p.drawMs;
    total.travelMs += p.travelMs;
    total.exchangeMs += p.exchangeMs;
    total.feedMs += p.feedMs;
}

// Tenths of a second for the short parts a pen takes; hours, minutes and seconds beyond an
// hour: "0:00.9", "12:34.5", "1:02:03".
QString clockText(std::int64_t ms)
{
    ms = std::max<std::int64_t>(ms, 0);
    const QLatin1Char zero('0');
    if (ms >= 3'600'000) {
        const std::int64_t seconds = ms / 1000;
        return QStringLiteral("%1:%2:%3")
            .arg(seconds / 3600)
            .arg(seconds / 60 % 60, 2, 10, zero)
            .arg(seconds % 60, 2, 10, zero);
    }
    const std::int64_t tenths = ms / 100;
    return QStringLiteral("%1:%2.%3")
        .arg(tenths / 600)
        .arg(tenths / 10 % 60, 2, 10, zero)
        .arg(tenths % 10);
}

QString lengthText(double pixels, const std::optional<double>& factor)
{
    return factor ? QString::number(pixels * *factor, 'f', 1) : QStringLiteral("-");
}

} // namespace

PlotReport plotReport(const std::vector<PlotCommand>& commands, float scale, DrawingReading reading,
                      const MachineState& start, const Settings& settings, int speed,
                      std::span<const std::int64_t> pageStarts)
{
    PlotTimeModel model(start, settings, speed, pageStarts);
    for (const PlotCommand& c : commands)
        model.execute(c, scale);

    PlotReport report;
    report.total.pen = -1;
    MsApportioner ms;
    for (int pen = 0; pen <= PenCount; ++pen) {
        const PlotTimeModel::PenTally& t = model.tallies()[std::size_t(pen)];
        PenReport p;
        p.pen = pen;
        p.downLength = t.downLength;
        p.upLength = t.upLength;
        p.lifts = t.lifts;
        p.exchanges = t.exchanges;
        p.drawMs = ms.take(t.drawMicros);
        p.travelMs = ms.take(t.travelMicros);
        p.exchangeMs = ms.take(t.exchangeMicros);
        p.feedMs = ms.take(t.feedMicros);
        addTo(report.total, p);
        const bool used = t.drawMicros + t.travelMicros + t.exchangeMicros + t.feedMicros > 0 ||
                          t.exchanges > 0 || t.lifts > 0;
        if (used)
            report.pens.push_back(p);
    }
    report.plotMs = model.elapsedMicros() / 1000;
    report.pageFeeds = model.pageFeeds();

    const double s = scale;
    if (std::isfinite(s) && s > 0.0)
        report.unitsPerPixel = 1.0 / s;
    report.mmOfPage = reading == DrawingReading::Hpgl;
    report.mmPerPixel = millimetresPerSheetPixel(reading, scale, start.BoardWidth);
    return report;
}

QString plotReportText(const PlotReport& r)
{
    const QString mm =
        r.mmOfPage ? QStringLiteral("mm of the page") : QStringLiteral("mm of the sheet");
    QString text = QStringLiteral("Lengths down / up in %1 and in drawing units.\n\n").arg(mm);
    text += QStringLiteral("%1  %2  %3  %4  %5  %6  %7  %8\n")
                .arg(QStringLiteral("pen"), -5)
                .arg(QStringLiteral("down mm"), 9)
                .arg(QStringLiteral("up mm"), 9)
                .arg(QStringLiteral("down units"), 11)
                .arg(QStringLiteral("up units"), 11)
                .arg(QStringLiteral("lifts"), 6)
                .arg(QStringLiteral("fetched"), 7)
                .arg(QStringLiteral("time (share)"));
    const auto row = [&](const PenReport& p, const QString& name) {
        return QStringLiteral("%1  %2  %3  %4  %5  %6  %7  %8 (%9%)\n")
            .arg(name, -5)
            .arg(lengthText(p.downLength, r.mmPerPixel), 9)
            .arg(lengthText(p.upLength, r.mmPerPixel), 9)
            .arg(lengthText(p.downLength, r.unitsPerPixel), 11)
            .arg(lengthText(p.upLength, r.unitsPerPixel), 11)
            .arg(p.lifts, 6)
            .arg(p.exchanges, 7)
            .arg(clockText(p.totalMs()))
            .arg(QString::number(r.share(p) * 100.0, 'f', 1));
    };
    for (const PenReport& p : r.pens)
        text += row(p, p.pen == 0 ? QStringLiteral("none") : QStringLiteral("#%1").arg(p.pen));
    text += row(r.total, QStringLiteral("all"));
    text += QStringLiteral("\nDrawing %1, travel %2, pen exchanges %3.")
                .arg(clockText(r.total.drawMs), clockText(r.total.travelMs),
                     clockText(r.total.exchangeMs));
    if (r.pageFeeds > 0) {
        text.chop(1);
        text +=
            QStringLiteral(", %1 %2 %3.")
                .arg(r.pageFeeds)
                .arg(r.pageFeeds == 1 ? QStringLiteral("page feed") : QStringLiteral("page feeds"))
                .arg(clockText(r.total.feedMs));
    }
    return text;
}

} // namespace ductora
