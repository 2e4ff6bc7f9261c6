#include "drawing/PlotterRun.h"

#include "common/Rounding.h"
#include "drawing/PagePlacement.h"
#include "drawing/SheetHandling.h"
#include "machine/Machine.h"

#include <algorithm>

namespace ductora {

PlotterRun::PlotterRun(Machine& machine, PlotterDevice& device, PlotterPage page,
                       std::function<void()> waitForBytes,
                       std::function<void(const QImage&)> sheetDone)
    : machine_(machine), device_(device), page_(std::move(page)),
      waitForBytes_(std::move(waitForBytes)), sheetDone_(std::move(sheetDone)),
      stream_(*this, interpreterPage(page_))
{
    const MachineState& s = machine_.state();
    scale_ = pageScale(page_, s.BoardWidth, s.BoardHeight);
}

void PlotterRun::newSheet()
{
    machine_.clearSheetForRun(machine_.settings().PaperColor);
    drawFromPenTip(machine_);
    inked_ = false;
}

void PlotterRun::endSheet()
{
    ++sheets_;
    if (sheetDone_)
        sheetDone_(machine_.sheet().image());
}

std::unique_lock<std::mutex> PlotterRun::lockDevice() const
{
    return hosting_.deviceLock ? std::unique_lock<std::mutex>(*hosting_.deviceLock)
                               : std::unique_lock<std::mutex>();
}

bool PlotterRun::goOn()
{
    if (aborted_ || !hosting_.goOn || hosting_.goOn())
        return !aborted_;
    aborted_ = true;
    const std::unique_lock lock = lockDevice();
    device_.abortGraphics();
    return false;
}

void PlotterRun::run()
{
    const MachineTimeline::Action paced(machine_.timeline());
    MachineState& s = machine_.state();
    s.SheetChanged = true;
    s.StepDelay = 1;
    s.Drawing = true;
    if (hosting_.ejectSheet) {
        drawFromPenTip(machine_);
        inkDown_ = s.PenIsDown;
    } else {
        newSheet();
    }
    // Lines as wide as their pen at the page's scale, as a drawing read from a file has them.
    setPenWidth(DefaultHpglPenWidth);
    stream_.run();
    // A job that ends with its pen down leaves it lifted, as a drawing's run does where the
    // drawing ends (the next job starts with the pen up). A stopped job stays as it stopped.
    if (!aborted_ && inkDown_) {
        machine_.RaisePen();
        inkDown_ = false;
    }
    machine_.setPenTip(std::nullopt);
    if (!hosting_.ejectSheet && (inked_ || sheets_ == 0))
        endSheet();
    s.Drawing = false;
}

void PlotterRun::setPenWidth(float units)
{
    machine_.setPenTip(PenTip(double(units) * scale_));
}

void PlotterRun::commands(std::vector<PlotCommand>& made, std::vector<PenWidthChange>& widths,
                          HpglPoint pen, bool)
{
    pen_ = pen;
    std::size_t nextWidth = 0;
    for (std::size_t i = 0; i < made.size(); ++i) {
        if (!goOn())
            break;
        for (; nextWidth < widths.size() && widths[nextWidth].Index <= std::int64_t(i); ++nextWidth)
            setPenWidth(widths[nextWidth].Width);
        plot(made[i]);
    }
    made.clear();
    widths.clear();
}

bool PlotterRun::answerOnceCaughtUp()
{
    stream_.flush(true);
    if (aborted_)
        return false;
    const std::unique_lock lock = lockDevice();
    device_.answer({pen_.x, pen_.y});
    return true;
}

std::int64_t PlotterRun::read(char* data, std::int64_t max)
{
    for (;;) {
        if (!goOn())
            return 0;
        PlotterDevice::Taken t;
        {
            const std::unique_lock lock = lockDevice();
            // What the interpreter skipped is the plotter's HP-GL error.
            if (stream_.report().Unrecognised > skipped_) {
                skipped_ = stream_.report().Unrecognised;
                device_.noteHpglError(stream_.report().LastError);
            }
            t = device_.take(data, max);
        }
        switch (t.kind) {
        case PlotterDevice::Taken::Bytes:
            return t.n;
        case PlotterDevice::Taken::Query:
            if (!answerOnceCaughtUp())
                return 0;
            break;
        case PlotterDevice::Taken::Page:
            if (!answerOnceCaughtUp())
                return 0;
            if (hosting_.ejectSheet) {
                if (inked_) {
                    ++sheets_;
                    hosting_.ejectSheet();
                    inked_ = false;
                    // The feed lifts the pen; the fresh sheet holds nothing to lose yet.
                    inkDown_ = machine_.state().PenIsDown;
                    machine_.state().SheetChanged = false;
                }
            } else if (inked_) {
                endSheet();
                newSheet();
            }
            break;
        case PlotterDevice::Taken::Empty:
            stream_.flush(true);
            waitForBytes_();
            break;
        case PlotterDevice::Taken::End:
            return 0;
        }
    }
}

void PlotterRun::machineTo(HpglPoint p)
{
    machine_.Move2XY(pagePixel(scale_, page_.marginX() + p.x),
                     pagePixel(scale_, page_.marginY() + p.y));
}

void PlotterRun::moveTo(HpglPoint p)
{
    at_ = p;
    if (inkDown_) {
        machine_.RaisePen();
        inkDown_ = false;
    }
    // The carriage stops at the hard-clip limits.
    machineTo({std::clamp(p.x, 0.0, page_.clipRight), std::clamp(p.y, 0.0, page_.clipTop)});
}

void PlotterRun::drawTo(HpglPoint p)
{
    HpglPoint a = at_;
    HpglPoint b = p;
    at_ = p;
    if (!clipHpglSegment(a, b, HpglRect{0, 0, page_.clipRight, page_.clipTop})) {
        if (inkDown_) {
            machine_.RaisePen();
            inkDown_ = false;
        }
        return;
    }
    if (!inkDown_) {
        // Coming (back) inside the limits: go to where the line enters and lower there.
        machineTo(a);
        machine_.DownPen();
        machine_.inkWherePenTouches();
        inkDown_ = true;
    }
    machineTo(b);
    inked_ = true;
    machine_.state().SheetChanged = true;
    if (b.x != p.x || b.y != p.y) {
        machine_.RaisePen(); // the line goes on past the limits
        inkDown_ = false;
    }
}

void PlotterRun::plot(const PlotCommand& c)
{
    const HpglPoint p{double(c.Arg1), double(c.Arg2)};
    if (c.Mnemonic == "SP") {
        const std::optional<std::int32_t> pen = tryRoundToInt32(c.Arg1);
        if (pen && PenTable<bool>::isPen(*pen))
            machine_.ChangePen(*pen);
    } else if (c.Mnemonic == "PU") {
        down_ = false;
        moveTo(p);
    } else if (c.Mnemonic == "PD") {
        down_ = true;
        drawTo(p);
    } else if (c.Mnemonic == "PA") {
        if (down_)
            drawTo(p);
        else
            moveTo(p);
    }
}

} // namespace ductora
