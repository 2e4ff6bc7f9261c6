#include "hpgl/HpglPlotter.h"

#include "common/Rounding.h"
#include "hpgl/HpglImport.h"

#include <algorithm>
#include <cmath>
#include <new>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace ductora {
namespace {

const HpglRect WholeRange{-HpglPlotter::HardLimit, -HpglPlotter::HardLimit, HpglPlotter::HardLimit,
                          HpglPlotter::HardLimit};

// Commands fill the list's room page by page: in large pages a big drawing takes a few
// faults instead of thousands.
void adviseLargePages(void* data, std::size_t bytes)
{
#ifdef __linux__
    constexpr std::uintptr_t Large = std::uintptr_t(2) << 20;
    const auto from = (reinterpret_cast<std::uintptr_t>(data) + Large - 1) & ~(Large - 1);
    const auto to = (reinterpret_cast<std::uintptr_t>(data) + bytes) & ~(Large - 1);
    if (to > from)
        madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
#else
    (void)data;
    (void)bytes;
#endif
}

} // namespace

HpglPlotter::HpglPlotter(std::int64_t maxCommands, std::int64_t maxWork)
    : window_(WholeRange), maxCommands_(std::max<std::int64_t>(maxCommands, 2)), maxWork_(maxWork)
{
}

void HpglPlotter::selectPen(int pen)
{
    if (pen < 0)
        return;
    pen_ = pen == 0 ? 0 : (pen - 1) % PenCount + 1;
    phase_ = 0.0;
}

void HpglPlotter::setWindow(const HpglRect& w)
{
    // Never beyond the coordinate range; a window outside it leaves nothing to draw.
    window_ = {std::max(w.left, WholeRange.left), std::max(w.bottom, WholeRange.bottom),
               std::min(w.right, WholeRange.right), std::min(w.top, WholeRange.top)};
}

void HpglPlotter::clearWindow()
{
    window_ = WholeRange;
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
}

void HpglPlotter::dot()
{
    clipped(at_, at_);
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
    int e = 0;
    while (e < pattern_.count - 1 &&
           position >= pattern_.elements[static_cast<std::size_t>(e)] * unit) {
        position -= pattern_.elements[static_cast<std::size_t>(e)] * unit;
        ++e;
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
    const std::int64_t likely = std::min(maxCommands_, bytes / 4 + 64);
    try {
        commands_.reserve(static_cast<std::size_t>(std::max<std::int64_t>(likely, 0)));
        adviseLargePages(commands_.data(), commands_.capacity() * sizeof(PlotCommand));
    } catch (const std::bad_alloc&) {
        // No room set aside: the list grows as it goes.
    }
}

void HpglPlotter::finish(DrawingDocument& out)
{
    // The run leaves the pen where the drawing ends; lift it there.
    if (drewAnything_ && down_ && !full_)
        record(Kind::PU, x_, y_);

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
    lastIsTravel_ = false;
    out.PensUsed = pensUsed_;
    out.MaxX = drewAnything_ ? static_cast<std::int32_t>(std::int64_t(maxX_) - minX_) : 0;
    out.MaxY = drewAnything_ ? static_cast<std::int32_t>(std::int64_t(maxY_) - minY_) : 0;
}

void HpglPlotter::takeCommands(std::vector<PlotCommand>& out, bool all)
{
    const std::size_t keep = (lastIsTravel_ && !all) ? 1 : 0;
    if (commands_.size() <= keep)
        return;
    const auto end = commands_.end() - std::ptrdiff_t(keep);
    out.insert(out.end(), commands_.begin(), end);
    commands_.erase(commands_.begin(), end);
    if (keep == 0)
        lastIsTravel_ = false;
}

} // namespace ductora
