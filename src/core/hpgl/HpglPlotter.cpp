#include "hpgl/HpglPlotter.h"

#include "common/CommandRoom.h"
#include "common/Rounding.h"
#include "hpgl/HpglImport.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace ductora {
namespace {

const HpglRect WholeRange{-HpglPlotter::HardLimit, -HpglPlotter::HardLimit, HpglPlotter::HardLimit,
                          HpglPlotter::HardLimit};

} // namespace

HpglPlotter::HpglPlotter(std::int64_t maxCommands, std::int64_t maxWork)
    : window_(WholeRange), maxCommands_(std::max<std::int64_t>(maxCommands, 2)), maxWork_(maxWork),
      room_(maxCommands_ - 1)
{
}

void HpglPlotter::selectPen(int pen)
{
    if (pen < 0)
        return;
    pen_ = carouselPen(pen);
    phase_ = 0.0;
}

void HpglPlotter::setWindow(const HpglRect& w)
{
    // Never beyond the coordinate range; a window outside it leaves nothing to draw.
    window_ = {std::max(w.left, WholeRange.left), std::max(w.bottom, WholeRange.bottom),
               std::min(w.right, WholeRange.right), std::min(w.top, WholeRange.top)};
    drawingOn_ = false;
}

void HpglPlotter::clearWindow()
{
    window_ = WholeRange;
    drawingOn_ = false;
}

void HpglPlotter::setSolid()
{
    lineKind_ = LineKind::Solid;
}

void HpglPlotter::setPattern(const HpglDashPattern& pattern, double length, bool adaptive)
{
    double total = 0.0;
    for (int i = 0; i < pattern.count; ++i)
        total += pattern.elements[static_cast<std::size_t>(i)];
    if (!(total > 0.0) || !(length > 0.0) || !std::isfinite(length)) {
        setSolid();
        return;
    }
    pattern_ = pattern;
    for (int i = 0; i < pattern_.count; ++i)
        pattern_.elements[static_cast<std::size_t>(i)] /= total;
    patternLength_ = length;
    adaptive_ = adaptive;
    phase_ = 0.0;
    lineKind_ = LineKind::Pattern;
}

void HpglPlotter::setDotsOnly()
{
    lineKind_ = LineKind::DotsOnly;
}

void HpglPlotter::moveTo(HpglPoint p)
{
    at_ = p; // a fixed pattern's residue carries over pen-up moves
    drawingOn_ = false;
}

void HpglPlotter::dot()
{
    clipped(at_, at_);
}

void HpglPlotter::strokeAfresh(std::int32_t ax, std::int32_t ay, std::int32_t bx, std::int32_t by)
{
    if (mountedPen_ != pen_) {
        record(Kind::SP, pen_, 0);
        mountedPen_ = pen_;
        pensUsed_[pen_] = true;
        down_ = false;
    }
    // Lift, travel and lower (drawing on from the pen is stroke()'s); travel right after
    // travel only moves its end.
    if (lastIsTravel_) {
        commands_.back().Arg1 = float(ax);
        commands_.back().Arg2 = float(ay);
    } else {
        record(Kind::PU, ax, ay);
    }
    if (width_ != recordedWidth_) {
        widths_.push_back({std::int64_t(commands_.size()), width_});
        recordedWidth_ = width_;
    }
    record(Kind::PD, bx, by);
    down_ = true;
    x_ = bx;
    y_ = by;
    if (!drewAnything_) {
        minX_ = maxX_ = ax;
        minY_ = maxY_ = ay;
        drewAnything_ = true;
    }
    minX_ = std::min(minX_, std::min(ax, bx));
    maxX_ = std::max(maxX_, std::max(ax, bx));
    minY_ = std::min(minY_, std::min(ay, by));
    maxY_ = std::max(maxY_, std::max(ay, by));
}

void HpglPlotter::dashed(HpglPoint a, HpglPoint b)
{
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const double length = std::hypot(dx, dy);
    if (!(length > 0.0) || !std::isfinite(length))
        return;
    double unit = patternLength_;
    if (adaptive_) {
        unit = length / std::max(1.0, std::round(length / patternLength_));
        phase_ = 0.0;
    }
    // A pattern far shorter than the line would make an absurd number of dashes.
    const double most = double(HpglLimits::MaxDashesPerLine) / std::max(1, pattern_.count);
    if (length / unit > most) {
        unit = length / most;
        phase_ = 0.0;
    }
    const double endPhase = std::fmod(phase_ + length / unit, 1.0);

    // Only the part inside the window is walked: dashes outside would be clipped anyway.
    HpglPoint va = a;
    HpglPoint vb = b;
    if (!clipHpglSegment(va, vb, window_)) {
        phase_ = endPhase;
        return;
    }
    const double from = std::hypot(va.x - a.x, va.y - a.y);
    const double to = std::hypot(vb.x - a.x, vb.y - a.y);

    // Where in the pattern the visible part starts: element e, `into` along it.
    double position = std::fmod(phase_ + from / unit, 1.0) * unit;
    // An element ending where the part starts is behind it, but a dot there is not: LT1
    // starts every line at a pattern's start with its dot.
    int e = 0;
    for (; e < pattern_.count - 1; ++e) {
        const double length = pattern_.elements[static_cast<std::size_t>(e)] * unit;
        if (position < length || (length == 0.0 && position == 0.0))
            break;
        position -= length;
    }
    double into = position;
    double done = from;
    const auto at = [&](double s) {
        return HpglPoint{a.x + dx * s / length, a.y + dy * s / length};
    };
    // Each pass ends an element or the line; a pattern has at least one element of length > 0.
    for (int guard = 0; done < to && guard < 4 * HpglLimits::MaxDashesPerLine; ++guard) {
        if (!spend(1))
            return;
        const double elementLength = pattern_.elements[static_cast<std::size_t>(e)] * unit;
        const double step = std::max(0.0, std::min(elementLength - into, to - done));
        if (e % 2 == 0) {
            if (elementLength == 0.0)
                clipped(at(done), at(done));
            else if (step > 0.0)
                clipped(at(done), at(done + step));
        }
        done += step;
        into += step;
        if (into >= elementLength - 1e-9 * unit) {
            into = 0.0;
            if (++e == pattern_.count)
                e = 0;
        }
    }
    phase_ = endPhase >= 0.0 && endPhase < 1.0 ? endPhase : 0.0;
}

void HpglPlotter::expectBytes(std::int64_t bytes)
{
    // A pair takes four bytes at the least ("1,2,"); more than that is from arcs, fills and
    // labels, and the list then grows as it must.
    reserveCommandRoom(commands_,
                       std::min(static_cast<std::size_t>(maxCommands_), likelyCommandCount(bytes)));
}

void HpglPlotter::pageBreak()
{
    // The commands since the last PG, each looked at once: a page ends only with a line on it.
    const bool drawn =
        std::any_of(commands_.begin() + std::ptrdiff_t(pageScanned_), commands_.end(),
                    [](const PlotCommand& c) { return !(c.Mnemonic == "SP"); });
    pageScanned_ = commands_.size();
    if (!drawn)
        return;
    pageStarts_.push_back(std::int64_t(commands_.size()));
    lastIsTravel_ = false; // the next page's travel is its own
}

void HpglPlotter::finish(DrawingDocument& out)
{
    // A page begun by the last PG that got no line is no page.
    if (!pageStarts_.empty() &&
        std::none_of(commands_.begin() + std::ptrdiff_t(pageStarts_.back()), commands_.end(),
                     [](const PlotCommand& c) { return !(c.Mnemonic == "SP"); }))
        pageStarts_.pop_back();
    out.PageStarts = std::move(pageStarts_);
    pageStarts_ = {};

    // The run leaves the pen where the drawing ends; lift it there.
    if (drewAnything_ && down_ && !full_)
        commands_.push_back({"PU", float(x_), float(y_)}); // the room record() kept back

    // Every coordinate is whole and within 2^24 of the others, so floats hold them exactly
    // before and after the move.
    const float shiftX = drewAnything_ ? -float(minX_) : 0.0f;
    const float shiftY = drewAnything_ ? -float(minY_) : 0.0f;
    for (PlotCommand& c : commands_) {
        if (c.Mnemonic == "SP")
            continue;
        c.Arg1 += shiftX;
        c.Arg2 += shiftY;
    }
    out.Commands = std::move(commands_);
    commands_ = {};
    room_ = maxCommands_ - 1;
    lastIsTravel_ = false;
    out.PensUsed = pensUsed_;
    out.PenWidths = std::move(widths_);
    widths_ = {};
    recordedWidth_ = DefaultHpglPenWidth;
    out.HpglOriginX = drewAnything_ ? minX_ : 0;
    out.HpglOriginY = drewAnything_ ? minY_ : 0;
    out.MaxX = drewAnything_ ? static_cast<std::int32_t>(std::int64_t(maxX_) - minX_) : 0;
    out.MaxY = drewAnything_ ? static_cast<std::int32_t>(std::int64_t(maxY_) - minY_) : 0;
}

void HpglPlotter::takeCommands(std::vector<PlotCommand>& out, std::vector<PenWidthChange>& widths,
                               bool all)
{
    const std::size_t keep = (lastIsTravel_ && !all) ? 1 : 0;
    if (commands_.size() <= keep)
        return;
    const auto end = commands_.end() - std::ptrdiff_t(keep);
    const std::int64_t taken = end - commands_.begin();
    const std::int64_t base = std::int64_t(out.size());
    out.insert(out.end(), commands_.begin(), end);
    commands_.erase(commands_.begin(), end);
    // The width changes go with their commands, counted from where those now stand.
    auto w = widths_.begin();
    for (; w != widths_.end() && w->Index < taken; ++w)
        widths.push_back({base + w->Index, w->Width});
    widths_.erase(widths_.begin(), w);
    for (PenWidthChange& later : widths_)
        later.Index -= taken;
    room_ = maxCommands_ - 1 - std::int64_t(commands_.size());
    if (keep == 0)
        lastIsTravel_ = false;
}

} // namespace ductora
