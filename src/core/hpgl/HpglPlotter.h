#pragma once

#include "common/DrawingDocument.h"
#include "common/Rounding.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace ductora {

struct HpglPoint {
    double x = 0.0;
    double y = 0.0;
};

struct HpglRect {
    double left = 0.0;
    double bottom = 0.0;
    double right = 0.0;
    double top = 0.0;
};

// A dash pattern: the lengths of its elements as fractions of the whole pattern, pen down
// first, then up, then down... A down element of length 0 is a dot.
struct HpglDashPattern {
    static constexpr int MostElements = 20; // what UL can give a line type
    std::array<double, MostElements> elements{};
    int count = 0;
};

// The pen of the import: takes strokes in plotter units, breaks them into dashes, clips them
// to the window, turns them with the plot's rotation and records the machine's commands.
// Pen-up travel is only remembered: it is written as the PU that starts the next stroke, so
// runs of moves cost one command and travel after the last stroke costs none.
class HpglPlotter {
public:
    // Coordinates beyond this (in plotter units, about 209 m) are clipped: every coordinate
    // the machine receives is then a whole number a float holds exactly.
    static constexpr double HardLimit = 8388607.0;

    // At most maxCommands commands, the PU that ends the drawing included, and at most
    // maxWork units of work (see spend()).
    HpglPlotter(std::int64_t maxCommands, std::int64_t maxWork);

    // Pen n; 0 puts the pen away, so that nothing is drawn until the next pen. Pens above the
    // carousel's eight are brought into it as the machine brings them (carouselPen).
    void selectPen(int pen);
    int pen() const { return pen_; }

    // The window strokes are clipped to, in plotter units before rotation; none: the whole
    // coordinate range.
    void setWindow(const HpglRect& window);
    void clearWindow();
    // 0, 90, 180 or 270 degrees counter-clockwise.
    void setRotation(int degrees)
    {
        rotation_ = degrees;
        drawingOn_ = false;
    }
    // Where the turned axes' (0, 0) lies, in plotter units: on a page, RO also moves the
    // origin to the lower left corner of the turned page. 0 whenever the axes are not turned.
    void setTurnedOrigin(std::int32_t x, std::int32_t y)
    {
        originX_ = x;
        originY_ = y;
        drawingOn_ = false;
    }

    // The line type of later strokes: none for solid lines, or a pattern whose whole length
    // is `length` plotter units. Adaptive patterns are stretched so that every line holds a
    // whole number of them; fixed ones run on from one line to the next.
    void setSolid();
    void setPattern(const HpglDashPattern& pattern, double length, bool adaptive);
    // Dots at the ends of lines only (line type 0).
    void setDotsOnly();

    // The width of the pen's lines from the next stroke on, in plotter units. A change starts
    // a new pen-down stretch, whose lowering the drawing run marks with a disc of that width.
    void setPenWidth(double units) { width_ = float(units); }

    HpglPoint position() const { return at_; }
    void moveTo(HpglPoint p);
    // A stroke from the current position; `patterned` false draws it solid whatever the line
    // type (label strokes, fill lines).
    void lineTo(HpglPoint p, bool patterned = true);
    // A dot at the current position.
    void dot();

    // True once the drawing needs more commands than a run can plot, or more work than the
    // import may take; nothing more is kept.
    bool full() const { return stopped_; }
    bool overworked() const { return overworked_; }
    // Counts work done outside the plotter (fill crossings); false once over the bound.
    bool spend(std::int64_t units)
    {
        work_ += units;
        if (work_ > maxWork_)
            overworked_ = stopped_ = true;
        return !overworked_;
    }
    // Room for the commands a drawing of this many bytes is likely to need. Room that stays
    // unused costs address space, not memory: its pages are never touched.
    void expectBytes(std::int64_t bytes);
    bool drewAnything() const { return drewAnything_; }
    // PG: what is drawn from here on goes on the next sheet. A page with nothing drawn on
    // it (a PG at the end of a file, two in a row) makes no page.
    void pageBreak();

    // Moves the drawing so that it lies at >= 0, and writes the commands, the pens used and
    // the extents into out (its Commands are replaced).
    void finish(DrawingDocument& out);

    // For a stream: moves the commands made so far, in plotter units as made (no move to >= 0),
    // to the end of out and forgets them. A trailing pen-up travel stays, as the next travel
    // may still move it; with `all` (the stream has ended or pauses for a page) it goes too.
    // The pen width changes of those commands go to the end of `widths`, their indices into
    // `out`.
    void takeCommands(std::vector<PlotCommand>& out, std::vector<PenWidthChange>& widths, bool all);

private:
    enum class Kind : std::uint8_t { SP, PU, PD, PA };

    void dashed(HpglPoint a, HpglPoint b);
    // True when the whole segment lay in the window, so that the pen went to b itself.
    bool clipped(HpglPoint a, HpglPoint b);
    void stroke(std::int32_t ax, std::int32_t ay, std::int32_t bx, std::int32_t by);
    // One PA from the recorded pen, which is down, to b.
    void drawOn(std::int32_t bx, std::int32_t by);
    // A stroke that does not draw on from the pen: a new pen, a lift, a new width.
    void strokeAfresh(std::int32_t ax, std::int32_t ay, std::int32_t bx, std::int32_t by);
    void record(Kind kind, std::int32_t x, std::int32_t y);
    std::array<std::int32_t, 2> turned(HpglPoint p) const;

    HpglPoint at_;
    // at_ is where the last solid line ended: inside the window, the recorded pen down at its
    // rounded place (x_, y_). The next solid line then draws on without testing or rounding
    // its start again.
    bool drawingOn_ = false;
    int pen_ = 1;
    int mountedPen_ = 0; // the pen the recorded commands last selected
    HpglRect window_;
    int rotation_ = 0;
    std::int32_t originX_ = 0, originY_ = 0;

    enum class LineKind { Solid, Pattern, DotsOnly } lineKind_ = LineKind::Solid;
    HpglDashPattern pattern_;
    double patternLength_ = 0.0;
    bool adaptive_ = false;
    double phase_ = 0.0; // how far into the pattern a fixed line type has got

    float width_ = DefaultHpglPenWidth;
    float recordedWidth_ = DefaultHpglPenWidth; // the width the recorded stretches last took
    std::vector<PenWidthChange> widths_;

    bool down_ = false; // the recorded pen is down at (x_, y_)
    std::int32_t x_ = 0;
    std::int32_t y_ = 0;
    std::int32_t minX_ = 0, minY_ = 0, maxX_ = 0, maxY_ = 0;
    bool drewAnything_ = false;
    PenTable<bool> pensUsed_;
    std::vector<std::int64_t> pageStarts_; // the first command of every page after the first
    std::size_t pageScanned_ = 0;          // commands up to here hold no line of a new page

    // The commands as they are made, before the drawing is moved to >= 0.
    std::vector<PlotCommand> commands_;
    bool lastIsTravel_ = false; // the last command is a PU, which the next travel may move
    std::int64_t maxCommands_;
    std::int64_t work_ = 0;
    std::int64_t maxWork_;
    bool overworked_ = false;
    bool full_ = false;
    bool stopped_ = false; // full_ or overworked_, in one test
    // How many more commands record() may make: one is always kept back for the last PU.
    std::int64_t room_;
};

// The path every stroke takes, kept inline: a drawing has millions of them.

inline bool hpglPointInside(HpglPoint p, const HpglRect& r)
{
    return p.x >= r.left && p.x <= r.right && p.y >= r.bottom && p.y <= r.top;
}

// Liang-Barsky: clips the segment a-b to the rectangle; false when nothing is left.
inline bool clipHpglSegment(HpglPoint& a, HpglPoint& b, const HpglRect& r)
{
    if (hpglPointInside(a, r) && hpglPointInside(b, r))
        return true; // the common case: nothing to cut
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

inline void HpglPlotter::lineTo(HpglPoint p, bool patterned)
{
    const HpglPoint from = at_;
    at_ = p;
    const bool drawingOn = drawingOn_;
    drawingOn_ = false;
    if (pen_ == 0 || !spend(1))
        return; // the pen is put away: nothing to work out
    if (!patterned || lineKind_ == LineKind::Solid) {
        if (drawingOn && !full() && mountedPen_ == pen_ && width_ == recordedWidth_ &&
            hpglPointInside(p, window_)) {
            // What clipped() and stroke() come to when the line starts where the last ended.
            const auto [bx, by] = turned(p);
            drawOn(bx, by);
            drawingOn_ = true;
            return;
        }
        drawingOn_ = clipped(from, p) && !full();
    } else if (lineKind_ == LineKind::DotsOnly) {
        clipped(p, p);
    } else {
        dashed(from, p);
    }
}

inline bool HpglPlotter::clipped(HpglPoint a, HpglPoint b)
{
    if (pen_ == 0 || full())
        return false;
    const bool inside = hpglPointInside(a, window_) && hpglPointInside(b, window_);
    if (!inside && !clipHpglSegment(a, b, window_))
        return false;
    const auto [ax, ay] = turned(a);
    const auto [bx, by] = turned(b);
    stroke(ax, ay, bx, by);
    return inside;
}

inline std::array<std::int32_t, 2> HpglPlotter::turned(HpglPoint p) const
{
    const std::int32_t x = roundSmallToInt32(p.x);
    const std::int32_t y = roundSmallToInt32(p.y);
    if (rotation_ == 0)
        return {x, y}; // the common case first
    switch (rotation_) {
    case 90:
        return {originX_ - y, originY_ + x};
    case 180:
        return {originX_ - x, originY_ - y};
    case 270:
        return {originX_ + y, originY_ - x};
    default:
        return {originX_ + x, originY_ + y};
    }
}

inline void HpglPlotter::stroke(std::int32_t ax, std::int32_t ay, std::int32_t bx, std::int32_t by)
{
    if (mountedPen_ == pen_ && down_ && ax == x_ && ay == y_ && width_ == recordedWidth_)
        drawOn(bx, by); // drawing on from where the pen is: the common case
    else
        strokeAfresh(ax, ay, bx, by);
}

inline void HpglPlotter::drawOn(std::int32_t bx, std::int32_t by)
{
    if (bx == x_ && by == y_)
        return;
    record(Kind::PA, bx, by);
    x_ = bx;
    y_ = by;
    minX_ = std::min(minX_, bx);
    maxX_ = std::max(maxX_, bx);
    minY_ = std::min(minY_, by);
    maxY_ = std::max(maxY_, by);
}

inline void HpglPlotter::record(Kind kind, std::int32_t x, std::int32_t y)
{
    // One command is kept back for the PU that lifts the pen at the end.
    if (room_ <= 0) {
        full_ = stopped_ = true;
        return;
    }
    --room_;
    // Copied whole from a table and then given its coordinates: a command put together on the
    // stack from its bytes would be read back before those stores land, a stall on every pair.
    static constexpr PlotCommand Blank[4] = {{"SP"}, {"PU"}, {"PD"}, {"PA"}};
    PlotCommand& c = commands_.emplace_back(Blank[static_cast<std::size_t>(kind)]);
    c.Arg1 = float(x);
    if (kind != Kind::SP)
        c.Arg2 = float(y);
    lastIsTravel_ = kind == Kind::PU;
}

} // namespace ductora
