#include "drawing/DrawingRun.h"

#include "common/PenWidthCursor.h"
#include "common/Rounding.h"
#include "drawing/SheetHandling.h"
#include "machine/Machine.h"

#include <QPointF>

#include <algorithm>
#include <climits>
#include <cmath>
#include <optional>

namespace ductora {
namespace {

bool isCoordinateCommand(const MnemonicText& m)
{
    return m == "PA" || m == "PU" || m == "PD";
}

// The colour a leading BK gives the sheet, if its value is one.
std::optional<Color> backgroundOf(const PlotCommand& c)
{
    if (!(c.Mnemonic == "BK"))
        return std::nullopt;
    const std::optional<std::int32_t> v = tryRoundToInt32(c.Arg1);
    if (!v || *v < 0 || *v > 0xFFFFFF)
        return std::nullopt;
    return static_cast<Color>(*v);
}

bool stopRequested(Machine& machine)
{
    return !machine.state().Drawing || machine.host().isShuttingDown();
}

} // namespace

void DrawIt(Machine& machine)
{
    MachineState& s = machine.state();
    MachineHost& host = machine.host();
    DrawingDocument& d = machine.drawing();
    if (s.Drawing || machine.isExchanging())
        return;

    const MachineTimeline::Action paced(machine.timeline());
    s.SheetChanged = true;
    s.StepDelay = 1;
    s.Drawing = true;
    host.drawingRunStarted();
    host.showScale(scaleText(d.DrawScale));
    host.showTitle(d.DrawingTitle);

    Color background = machine.settings().PaperColor;
    if (!d.Commands.empty())
        background = backgroundOf(d.Commands.front()).value_or(background);
    machine.clearSheetForRun(background);
    // A pen still lowered from an earlier run or by hand would draw a stray line from the
    // corner.
    drawFromPenTip(machine);

    // An HP-GL drawing is drawn with its pens' widths at the drawing's scale; the dialect
    // with one-pixel lines.
    const bool hpgl = d.Reading == DrawingReading::Hpgl;
    PenWidthCursor widths(d.PenWidths);
    float tipWidth = DefaultHpglPenWidth;
    const auto penTipOf = [&](float width) { return PenTip(double(width) * d.DrawScale); };
    if (hpgl)
        machine.setPenTip(penTipOf(tipWidth));

    const std::uint32_t start = host.tickCount();
    const std::int64_t startMicros = host.clockMicros();
    const std::int64_t n = d.commandCount();
    std::size_t nextPage = 0;
    for (std::int64_t i = 1; i <= n; ++i) {
        // The list can only shrink under us (an eject resets the machine); never read past it.
        if (i > d.commandCount())
            break;
        host.showProgress(i, d.commandCount());
        // Every page on a sheet of its own: the one before goes out as the next begins.
        if (nextPage < d.PageStarts.size() && d.PageStarts[nextPage] == i - 1) {
            ++nextPage;
            feedPage(machine);
            if (stopRequested(machine))
                break;
        }
        const PlotCommand c = d.Commands[static_cast<std::size_t>(i - 1)];
        if (hpgl && widths.widthAt(i - 1) != tipWidth) {
            tipWidth = widths.widthAt(i - 1);
            machine.setPenTip(penTipOf(tipWidth));
        }

        if (c.Mnemonic == "PU")
            machine.RaisePen();
        else if (c.Mnemonic == "PD") {
            machine.DownPen();
            machine.inkWherePenTouches();
        }
        // Raising and lowering yield; a program told to end there makes no further move.
        // (Stop still lets the command finish its move.)
        if (host.isShuttingDown())
            break;

        if (isCoordinateCommand(c.Mnemonic) && c.Arg1 > -1.0f && c.Arg2 > -1.0f) {
            const float x = static_cast<float>(double(d.DrawScale) * double(c.Arg1));
            const float y = static_cast<float>(double(d.DrawScale) * double(c.Arg2));
            // Raising or lowering yields; write back only into the list we read from.
            if (i <= d.commandCount()) {
                PlotCommand& stored = d.Commands[static_cast<std::size_t>(i - 1)];
                stored.Arg1 = x;
                stored.Arg2 = y;
            }
            machine.Move2XY(roundToInt32(x), roundToInt32(y));
        } else if (c.Mnemonic == "SP") {
            // An SP that names no pen leaves the mounted pen alone.
            const std::optional<std::int32_t> pen = tryRoundToInt32(c.Arg1);
            if (pen && PenTable<bool>::isPen(*pen))
                machine.ChangePen(*pen);
        }

        host.yieldOnce();
        if (stopRequested(machine))
            break;
    }
    machine.setPenTip(std::nullopt);
    std::uint32_t elapsed = host.tickCount() - start; // modulo 2^32 by unsigned arithmetic
    // Finished at once: the time the run would have taken at its pace.
    if (machine.timeline().finishing())
        elapsed = std::uint32_t((machine.timeline().pacedEndMicros() - startMicros) / 1000);
    host.showElapsed(elapsedText(elapsed));

    s.Drawing = false;
    host.drawingRunEnded();
}

QString scaleText(float scale)
{
    const double v = scale;
    if (!std::isfinite(v))
        return QString::number(v);
    if (v == 0.0)
        return QStringLiteral("0");

    // Seven significant digits, correctly rounded, then written out without an exponent.
    const QString e = QString::number(std::fabs(v), 'e', 6); // d.dddddde[+-]xx
    const qsizetype ePos = e.indexOf(QLatin1Char('e'));
    QString digits = e.left(ePos).remove(QLatin1Char('.'));
    const int exponent = e.mid(ePos + 1).toInt();
    while (digits.size() > 1 && digits.endsWith(QLatin1Char('0')))
        digits.chop(1);

    QString text;
    if (exponent < 0) {
        text = QStringLiteral("0.") + QString(-exponent - 1, QLatin1Char('0')) + digits;
    } else if (digits.size() <= exponent + 1) {
        text = digits + QString(exponent + 1 - digits.size(), QLatin1Char('0'));
    } else {
        text = digits.left(exponent + 1) + QLatin1Char('.') + digits.mid(exponent + 1);
    }
    return v < 0 ? QLatin1Char('-') + text : text;
}

QString elapsedText(std::uint32_t elapsedMs)
{
    const std::uint32_t seconds = elapsedMs / 1000;
    const std::uint32_t hours = (seconds / 3600) % 24;
    const std::uint32_t minutes = (seconds / 60) % 60;
    return QStringLiteral("%1:%2:%3")
        .arg(hours, 2, 10, QLatin1Char('0'))
        .arg(minutes, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

QString timeLeftText(std::int64_t leftMs)
{
    const std::int64_t ms = std::clamp<std::int64_t>(leftMs, 0, std::int64_t(UINT32_MAX) - 999);
    return QStringLiteral("Time left: ") + elapsedText(std::uint32_t((ms + 999) / 1000 * 1000));
}

QString progressText(std::int64_t current, std::int64_t count)
{
    return QStringLiteral("%1 - %2").arg(current).arg(count);
}

} // namespace ductora
