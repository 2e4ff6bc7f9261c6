#pragma once

#include "common/DrawingDocument.h"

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
    std::array<double, 8> elements{};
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

    // At most maxCommands commands, the PU that ends the drawing included.
    explicit HpglPlotter(std::int64_t maxCommands);

    // Pen n; 0 puts the pen away, so that nothing is drawn until the next pen. Pens above the
    // carousel's eight take its places in turn (9 is pen 1, 10 pen 2...).
    void selectPen(int pen);
    int pen() const { return pen_; }

    // The window strokes are clipped to, in plotter units before rotation; none: the whole
    // coordinate range.
    void setWindow(const HpglRect& window) { window_ = window; }
    void clearWindow();
    // 0, 90, 180 or 270 degrees counter-clockwise.
    void setRotation(int degrees) { rotation_ = degrees; }

    // The line type of later strokes: none for solid lines, or a pattern whose whole length
    // is `length` plotter units. Adaptive patterns are stretched so that every line holds a
    // whole number of them; fixed ones run on from one line to the next.
    void setSolid();
    void setPattern(const HpglDashPattern& pattern, double length, bool adaptive);
    // Dots at the ends of lines only (line type 0).
    void setDotsOnly();

    HpglPoint position() const { return at_; }
    void moveTo(HpglPoint p);
    // A stroke from the current position; `patterned` false draws it solid whatever the line
    // type (label strokes, fill lines).
    void lineTo(HpglPoint p, bool patterned = true);
    // A dot at the current position.
    void dot();

    // True once the drawing needs more commands than a run can plot; nothing more is kept.
    bool full() const { return full_; }
    std::int64_t commandCount() const { return count_; }
    bool drewAnything() const { return drewAnything_; }

    // Moves the drawing so that it lies at >= 0, and writes the commands, the pens used and
    // the extents into out (its Commands are replaced).
    void finish(DrawingDocument& out);

private:
    enum class Kind : std::uint8_t { SP, PU, PD, PA };
    struct Recorded {
        std::int32_t x;
        std::int32_t y;
        Kind kind;
    };
    static constexpr std::size_t ChunkSize = 1 << 15;

    void dashed(HpglPoint a, HpglPoint b);
    void clipped(HpglPoint a, HpglPoint b);
    void stroke(std::int32_t ax, std::int32_t ay, std::int32_t bx, std::int32_t by);
    void record(Kind kind, std::int32_t x, std::int32_t y);
    Recorded* last();
    std::array<std::int32_t, 2> turned(HpglPoint p) const;

    HpglPoint at_;
    int pen_ = 1;
    int mountedPen_ = 0; // the pen the recorded commands last selected
    HpglRect window_;
    int rotation_ = 0;

    enum class LineKind { Solid, Pattern, DotsOnly } lineKind_ = LineKind::Solid;
    HpglDashPattern pattern_;
    double patternLength_ = 0.0;
    bool adaptive_ = false;
    double phase_ = 0.0; // how far into the pattern a fixed line type has got

    bool down_ = false; // the recorded pen is down at (x_, y_)
    std::int32_t x_ = 0;
    std::int32_t y_ = 0;
    std::int32_t minX_ = 0, minY_ = 0, maxX_ = 0, maxY_ = 0;
    bool drewAnything_ = false;
    PenTable<bool> pensUsed_;

    std::vector<std::unique_ptr<Recorded[]>> chunks_;
    std::int64_t count_ = 0;
    std::int64_t maxCommands_;
    bool full_ = false;
};

} // namespace ductora
