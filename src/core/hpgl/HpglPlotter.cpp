#include "hpgl/HpglPlotter.h"

#include "common/Rounding.h"
#include "hpgl/HpglImport.h"

#include <algorithm>
#include <cmath>

namespace ductora {
namespace {

// Liang-Barsky: clips the segment a-b to the rectangle; false when nothing is left.
bool clipSegment(HpglPoint& a, HpglPoint& b, const HpglRect& r)
{
    double t0 = 0.0;
    double t1 = 1.0;
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x - r.left, r.right - a.x, a.y - r.bottom, r.top - a.y};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0.0) {
            if (q[i] < 0.0)
                return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0.0) {
            if (t > t1)
                return false;
            t0 = std::max(t0, t);
        } else {
            if (t < t0)
                return false;
            t1 = std::min(t1, t);
        }
    }
    const HpglPoint start = a;
    if (t1 < 1.0)
        b = {start.x + t1 * dx, start.y + t1 * dy};
    if (t0 > 0.0)
        a = {start.x + t0 * dx, start.y + t0 * dy};
    return true;
}

const HpglRect WholeRange{-HpglPlotter::HardLimit, -HpglPlotter::HardLimit, HpglPlotter::HardLimit,
                          HpglPlotter::HardLimit};

} // namespace

HpglPlotter::HpglPlotter(std::int64_t maxCommands)
    : window_(WholeRange), maxCommands_(std::max<std::int64_t>(maxCommands, 2))
{
}

void HpglPlotter::selectPen(int pen)
{
    if (pen < 0)
        return;
    pen_ = pen == 0 ? 0 : (pen - 1) % PenCount + 1;
    phase_ = 0.0;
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

void HpglPlotter::lineTo(HpglPoint p, bool patterned)
{
    const HpglPoint from = at_;
    at_ = p;
    if (!patterned || lineKind_ == LineKind::Solid)
        clipped(from, p);
    else if (lineKind_ == LineKind::DotsOnly)
        clipped(p, p);
    else
        dashed(from, p);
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

    // Find where in the pattern the line starts.
    int e = 0;
    double into = phase_ * unit; // distance into element e
    while (into >= pattern_.elements[static_cast<std::size_t>(e)] * unit &&
           e < pattern_.count - 1) {
        into -= pattern_.elements[static_cast<std::size_t>(e)] * unit;
        ++e;
    }
    double done = 0.0;      // distance along the line
    double patternAt = 0.0; // distance into the pattern at the line's start of element e
    for (int i = 0; i < e; ++i)
        patternAt += pattern_.elements[static_cast<std::size_t>(i)] * unit;

    const auto at = [&](double s) {
        return HpglPoint{a.x + dx * s / length, a.y + dy * s / length};
    };
    // Each pass ends an element or the line; a pattern has at least one element of length > 0.
    for (int guard = 0; done < length && guard < 4 * HpglLimits::MaxDashesPerLine; ++guard) {
        const double elementLength = pattern_.elements[static_cast<std::size_t>(e)] * unit;
        const double step = std::min(elementLength - into, length - done);
        if (e % 2 == 0) {
            if (elementLength == 0.0)
                clipped(at(done), at(done));
            else if (step > 0.0)
                clipped(at(done), at(done + step));
        }
        done += step;
        into += step;
        if (into >= elementLength - 1e-9 * unit) {
            patternAt += elementLength;
            into = 0.0;
            if (++e == pattern_.count) {
                e = 0;
                patternAt = 0.0;
            }
        }
    }
    phase_ = (patternAt + into) / unit;
    if (!(phase_ >= 0.0 && phase_ < 1.0))
        phase_ = 0.0;
}

void HpglPlotter::clipped(HpglPoint a, HpglPoint b)
{
    if (pen_ == 0 || full_)
        return;
    if (!clipSegment(a, b, window_) || !clipSegment(a, b, WholeRange))
        return;
    const auto [ax, ay] = turned(a);
    const auto [bx, by] = turned(b);
    stroke(ax, ay, bx, by);
}

std::array<std::int32_t, 2> HpglPlotter::turned(HpglPoint p) const
{
    const std::int32_t x = roundToInt32(p.x);
    const std::int32_t y = roundToInt32(p.y);
    switch (rotation_) {
    case 90:
        return {-y, x};
    case 180:
        return {-x, -y};
    case 270:
        return {y, -x};
    default:
        return {x, y};
    }
}

void HpglPlotter::stroke(std::int32_t ax, std::int32_t ay, std::int32_t bx, std::int32_t by)
{
    if (mountedPen_ != pen_) {
        record(Kind::SP, pen_, 0);
        mountedPen_ = pen_;
        pensUsed_[pen_] = true;
        down_ = false;
    }
    if (!down_ || ax != x_ || ay != y_) {
        Recorded* previous = last();
        if (previous && previous->kind == Kind::PU) {
            previous->x = ax;
            previous->y = ay;
        } else {
            record(Kind::PU, ax, ay);
        }
        record(Kind::PD, bx, by);
        down_ = true;
    } else if (bx != x_ || by != y_) {
        record(Kind::PA, bx, by);
    }
    x_ = bx;
    y_ = by;
    if (!drewAnything_) {
        minX_ = maxX_ = ax;
        minY_ = maxY_ = ay;
        drewAnything_ = true;
    }
    minX_ = std::min({minX_, ax, bx});
    maxX_ = std::max({maxX_, ax, bx});
    minY_ = std::min({minY_, ay, by});
    maxY_ = std::max({maxY_, ay, by});
}

HpglPlotter::Recorded* HpglPlotter::last()
{
    if (count_ == 0)
        return nullptr;
    const std::int64_t i = count_ - 1;
    return &chunks_[static_cast<std::size_t>(i) / ChunkSize]
                   [static_cast<std::size_t>(i) % ChunkSize];
}

void HpglPlotter::record(Kind kind, std::int32_t x, std::int32_t y)
{
    // One command is kept back for the PU that lifts the pen at the end.
    if (count_ >= maxCommands_ - 1) {
        full_ = true;
        return;
    }
    const std::size_t at = static_cast<std::size_t>(count_) % ChunkSize;
    if (at == 0)
        chunks_.push_back(std::make_unique_for_overwrite<Recorded[]>(ChunkSize));
    chunks_.back()[at] = {x, y, kind};
    ++count_;
}

void HpglPlotter::finish(DrawingDocument& out)
{
    // The run leaves the pen where the drawing ends; lift it there.
    if (drewAnything_ && down_ && !full_)
        record(Kind::PU, x_, y_);

    out.Commands.clear();
    out.Commands.shrink_to_fit();
    out.Commands.reserve(static_cast<std::size_t>(count_));
    const std::int64_t shiftX = drewAnything_ ? -std::int64_t(minX_) : 0;
    const std::int64_t shiftY = drewAnything_ ? -std::int64_t(minY_) : 0;
    std::int64_t left = count_;
    // Each chunk is freed once copied, so the drawing is held about once, not twice.
    for (std::unique_ptr<Recorded[]>& chunk : chunks_) {
        const std::size_t n = static_cast<std::size_t>(std::min<std::int64_t>(left, ChunkSize));
        for (std::size_t i = 0; i < n; ++i) {
            const Recorded& r = chunk[i];
            switch (r.kind) {
            case Kind::SP:
                out.Commands.push_back({"SP", float(r.x), -1.0f});
                break;
            case Kind::PU:
            case Kind::PD:
            case Kind::PA: {
                const MnemonicText m = r.kind == Kind::PU ? "PU" : r.kind == Kind::PD ? "PD" : "PA";
                out.Commands.push_back(
                    {m, float(std::int64_t(r.x) + shiftX), float(std::int64_t(r.y) + shiftY)});
                break;
            }
            }
        }
        left -= std::int64_t(n);
        chunk.reset();
    }
    chunks_.clear();
    count_ = 0;
    out.PensUsed = pensUsed_;
    out.MaxX = drewAnything_ ? static_cast<std::int32_t>(std::int64_t(maxX_) + shiftX) : 0;
    out.MaxY = drewAnything_ ? static_cast<std::int32_t>(std::int64_t(maxY_) + shiftY) : 0;
}

} // namespace ductora
