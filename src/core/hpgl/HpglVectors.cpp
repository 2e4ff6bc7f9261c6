#include "hpgl/HpglVectors.h"

#include <algorithm>
#include <cmath>

namespace ductora {

// Every pair of a file comes through here: everything it calls is inlined into it (flatten),
// so that a pair's way from the bytes to the command list makes no call.
[[gnu::flatten]] void coordinates(HpglState& st, bool relative, int penChange)
{
    if (penChange == 0)
        st.penDown = false;
    else if (penChange == 1)
        st.penDown = true;
    if (penChange < 0)
        st.relativePlotting = relative; // PA and PR also set how later PU and PD pairs count
    const bool relativeMode = st.relativePlotting;

    bool bad = false;
    HpglError why = ParameterOutOfRange;
    bool any = false;
    for (;;) {
        double x = 0;
        double y = 0;
        static_assert(HpglLexer::QuickLimit <= HpglState::MaxParameter);
        if (!st.lexer.pair(x, y)) { // the quick way's numbers are in range
            // The careful way, into numbers of its own: x and y then stay in registers.
            double cx = 0;
            double cy = 0;
            HpglLexer::Param p = st.lexer.number(cx);
            if (p == HpglLexer::Param::End)
                break;
            if (p == HpglLexer::Param::Number)
                p = st.lexer.number(cy);
            if (p != HpglLexer::Param::Number) {
                // A lone X, or a byte that is no number: the rest of the command is skipped.
                bad = true;
                if (p == HpglLexer::Param::Bad)
                    st.lexer.skipRest();
                else
                    why = WrongNumberOfParameters;
                break;
            }
            any = true;
            if (!st.inRange(cx) || !st.inRange(cy)) {
                bad = true;
                continue;
            }
            x = cx;
            y = cy;
        }
        any = true;
        const HpglPoint target = relativeMode ? HpglPoint{st.at.x + st.ax * x, st.at.y + st.ay * y}
                                              : st.toPlotter({x, y});
        plotTo(st, target);
        if (st.plotter.full())
            return;
    }
    // PD without a pair puts a dot where the pen is lowered.
    if (!any && penChange == 1 && !bad && !st.polygonMode)
        st.plotter.dot();
    if (bad)
        st.noteSkipped(why);
}

// PE: pairs written as base-64 (or base-32) numbers of printable bytes, relative unless
// marked absolute, pen down unless marked up, with pen selects and a binary point.

bool HpglEncodedPolyline::feed(int c, Step& step)
{
    // Flags may come with the eighth bit set.
    const int flag = (c >= 0x80 && (c & 0x7F) < 63) ? (c & 0x7F) : c;
    if (!inNumber_) {
        if (flag == ':' || flag == '>') {
            pending_ = static_cast<char>(flag);
            return false;
        }
        if (flag == '<') {
            nextUp_ = true;
            return false;
        }
        if (flag == '=') {
            nextAbsolute_ = true;
            return false;
        }
        if (flag == '7') {
            sevenBit_ = true;
            return false;
        }
    }
    // Lower digits first; the highest digit comes from the terminating range.
    const int base = sevenBit_ ? 32 : 64;
    int digit = -1;
    bool last = false;
    if (sevenBit_ && c >= 63 && c <= 126) {
        last = c >= 95;
        digit = last ? c - 95 : c - 63;
    } else if (!sevenBit_ && c >= 63 && c <= 126) {
        digit = c - 63;
    } else if (!sevenBit_ && c >= 191 && c <= 254) {
        digit = c - 191;
        last = true;
    }
    if (digit < 0)
        return false; // blanks and line breaks inside the data
    inNumber_ = true;
    if (weight_ < 1e18)
        value_ += static_cast<std::uint64_t>(digit) * static_cast<std::uint64_t>(weight_);
    weight_ *= base;
    if (!last)
        return false;
    // A complete number: the lowest bit is the sign.
    const double magnitude = static_cast<double>(value_ >> 1);
    const double number = (value_ & 1) ? -magnitude : magnitude;
    value_ = 0;
    weight_ = 1;
    inNumber_ = false;
    if (pending_ == ':') {
        pending_ = 0;
        const bool valid = number >= 0 && number <= 1e6;
        step.kind = valid ? Step::Kind::Pen : Step::Kind::BadPen;
        step.pen = valid ? static_cast<int>(number) : 0;
        return true;
    }
    if (pending_ == '>') {
        pending_ = 0;
        fraction_ = static_cast<int>(std::clamp(number, -26.0, 26.0));
        return false;
    }
    const double scaled = std::ldexp(number, -fraction_);
    if (!haveX_) {
        x_ = scaled;
        haveX_ = true;
        return false;
    }
    haveX_ = false;
    step.kind = Step::Kind::Point;
    step.x = x_;
    step.y = scaled;
    step.up = nextUp_;
    step.absolute = nextAbsolute_;
    nextUp_ = false;
    nextAbsolute_ = false;
    return true;
}

void encodedPolyline(HpglState& st)
{
    HpglEncodedPolyline data;
    HpglEncodedPolyline::Step step;
    bool bad = false;
    for (;;) {
        const int c = st.lexer.peekByte();
        if (c < 0 || c == 0x1B)
            break;
        st.lexer.getByte();
        if (c == ';')
            break;
        if (!data.feed(c, step))
            continue;
        if (step.kind == HpglEncodedPolyline::Step::Kind::Pen) {
            st.selectFilePen(step.pen);
        } else if (step.kind == HpglEncodedPolyline::Step::Kind::BadPen) {
            bad = true;
        } else if (!st.inRange(step.x) || !st.inRange(step.y)) {
            bad = true;
        } else {
            st.penDown = !step.up;
            const HpglPoint target =
                step.absolute ? st.toPlotter({step.x, step.y})
                              : HpglPoint{st.at.x + st.ax * step.x, st.at.y + st.ay * step.y};
            plotTo(st, target);
            if (st.plotter.full())
                return;
        }
    }
    if (data.unfinished())
        bad = true;
    if (bad)
        st.noteSkipped();
}

// BZ / BR: cubic Bézier curves from the pen, three pairs each (two control points and the
// end), flattened into chords about a millimetre long.
void bezier(HpglState& st, bool relative)
{
    for (;;) {
        double v[6];
        int n = 0;
        for (; n < 6; ++n) {
            const HpglLexer::Param p = st.lexer.number(v[n]);
            if (p == HpglLexer::Param::Bad ||
                (p == HpglLexer::Param::Number && !st.inRange(v[n]))) {
                st.lexer.skipRest();
                st.noteSkipped();
                return;
            }
            if (p == HpglLexer::Param::End)
                break;
        }
        if (n < 6) {
            if (n > 0)
                st.noteSkipped(WrongNumberOfParameters);
            return;
        }
        const HpglPoint s = st.toUser(st.at);
        HpglPoint c[3];
        for (int i = 0; i < 3; ++i) {
            c[i] = relative ? HpglPoint{s.x + v[2 * i], s.y + v[2 * i + 1]}
                            : HpglPoint{v[2 * i], v[2 * i + 1]};
        }
        const HpglPoint p0 = st.at;
        const HpglPoint p1 = st.toPlotter(c[0]), p2 = st.toPlotter(c[1]), p3 = st.toPlotter(c[2]);
        const double hull = std::hypot(p1.x - p0.x, p1.y - p0.y) +
                            std::hypot(p2.x - p1.x, p2.y - p1.y) +
                            std::hypot(p3.x - p2.x, p3.y - p2.y);
        const int steps = static_cast<int>(std::clamp(std::ceil(hull / UnitsPerMm), 1.0, 64.0));
        for (int i = 1; i <= steps; ++i) {
            const double t = double(i) / steps;
            const double u = 1 - t;
            const double a = u * u * u, b = 3 * u * u * t, cc = 3 * u * t * t, d = t * t * t;
            plotTo(st, {a * p0.x + b * p1.x + cc * p2.x + d * p3.x,
                        a * p0.y + b * p1.y + cc * p2.y + d * p3.y});
        }
        if (st.plotter.full())
            return;
    }
}

void ticks(HpglState& st, bool xAxis)
{
    double v[1];
    bool bad = false;
    st.numbers(v, 0, bad);
    const HpglPoint back = st.at;
    const double span = xAxis ? st.p2.y - st.p1.y : st.p2.x - st.p1.x;
    const double plus = st.tickPlus / 100.0 * span;
    const double minus = st.tickMinus / 100.0 * span;
    const HpglPoint from =
        xAxis ? HpglPoint{st.at.x, st.at.y - minus} : HpglPoint{st.at.x - minus, st.at.y};
    const HpglPoint to =
        xAxis ? HpglPoint{st.at.x, st.at.y + plus} : HpglPoint{st.at.x + plus, st.at.y};
    st.plotter.moveTo(from);
    st.plotter.lineTo(to, false);
    st.plotter.moveTo(back);
}

void tickLength(HpglState& st)
{
    double v[2];
    bool bad = false;
    const int n = st.numbers(v, 2, bad);
    st.tickPlus = n >= 1 ? std::clamp(v[0], -1000.0, 1000.0) : 0.5;
    st.tickMinus = n >= 2 ? std::clamp(v[1], -1000.0, 1000.0) : (n == 1 ? 0.0 : 0.5);
}

} // namespace ductora
