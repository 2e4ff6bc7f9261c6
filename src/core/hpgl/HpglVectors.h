#pragma once

#include "hpgl/HpglLabels.h"
#include "hpgl/HpglState.h"

#include <cstdint>

namespace ductora {

// PE's data decoded: pairs written as base-64 (or base-32) numbers of printable bytes,
// relative unless marked absolute, pen down unless marked up, with pen selects and a binary
// point. Fed one byte at a time, it knows nothing of the plotter.
class HpglEncodedPolyline {
public:
    struct Step {
        enum class Kind { Pen, BadPen, Point } kind = Kind::Point;
        int pen = 0;
        double x = 0, y = 0;
        bool up = false;       // the pen goes there lifted
        bool absolute = false; // x, y are a point, not a move
    };
    // The next byte of the data; true when it completes a step, which is then in step.
    bool feed(int c, Step& step);
    // The data stopped inside a number or after a lone X.
    bool unfinished() const { return haveX_ || inNumber_; }

private:
    bool sevenBit_ = false;
    int fraction_ = 0;
    bool nextUp_ = false;
    bool nextAbsolute_ = false;
    char pending_ = 0; // ':' or '>' when the next number is their value
    bool haveX_ = false;
    double x_ = 0;
    std::uint64_t value_ = 0;
    double weight_ = 1;
    bool inNumber_ = false;
};

// Vectors: absolute and relative pairs, encoded polylines, Bézier curves and ticks.
void coordinates(HpglState& st, bool relative, int penChange); // PA PR (-1) PU (0) PD (1)
void encodedPolyline(HpglState& st);                           // PE
void bezier(HpglState& st, bool relative);                     // BZ BR
void tickLength(HpglState& st);                                // TL
void ticks(HpglState& st, bool xAxis);                         // XT YT

// The pen to a point in plotter units as it is (up: move, down: line), leaving a symbol there
// in symbol mode.
inline void plotTo(HpglState& st, HpglPoint p)
{
    if (!std::isfinite(p.x) || !std::isfinite(p.y))
        return;
    st.penTo(p, st.penDown);
    st.label.carriageReturn = p;
    if (st.symbol != 0 && !st.polygonMode)
        drawSymbol(st);
}

} // namespace ductora
