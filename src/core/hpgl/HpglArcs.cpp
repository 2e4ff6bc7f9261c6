#include "hpgl/HpglArcs.h"

#include "hpgl/HpglFills.h"
#include "hpgl/HpglImport.h"
#include "hpgl/HpglVectors.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ductora {
namespace {

double chordAngle(const HpglState& st, double radius, double parameter)
{
    double angle = parameter;
    if (st.chordTolerance == 1) {
        // The chord may stray from the arc by at most the given distance.
        const double r = std::fabs(radius);
        const double d = std::fabs(parameter);
        angle = (r > 0 && d < r) ? degrees(2.0 * std::acos(1.0 - d / r)) : 180.0;
    }
    if (!std::isfinite(angle))
        angle = 5.0;
    // A finer chord than the bound would make an absurd number of strokes.
    return std::clamp(std::fabs(angle), 360.0 / HpglLimits::MaxChordsPerArc, 180.0);
}

template <typename Emit>
void arcPoints(HpglPoint centre, HpglPoint start, double sweep, double chord, Emit&& visit)
{
    const double r = std::hypot(start.x - centre.x, start.y - centre.y);
    const double a0 = std::atan2(start.y - centre.y, start.x - centre.x);
    if (!std::isfinite(r) || !std::isfinite(a0) || !std::isfinite(sweep) || !(chord > 0))
        return;
    sweep = std::clamp(sweep, -360.0, 360.0);
    const int n = static_cast<int>(std::clamp(std::ceil(std::fabs(sweep) / chord - 1e-9), 1.0,
                                              double(HpglLimits::MaxChordsPerArc)));
    for (int i = 1; i <= n; ++i) {
        const double a = a0 + radians(sweep) * i / n;
        visit(HpglPoint{centre.x + r * std::cos(a), centre.y + r * std::sin(a)});
    }
}

} // namespace

void chordTolerance(HpglState& st)
{
    double v[1];
    int n = 0;
    if (!st.parameters(v, n, 0, 1))
        return;
    st.chordTolerance = (n == 1 && v[0] == 1) ? 1 : 0;
}

void arc(HpglState& st, bool relative)
{
    double v[4];
    int n = 0;
    if (!st.parameters(v, n, 3, 4))
        return;
    const HpglPoint start = st.toUser(st.at);
    const HpglPoint centre =
        relative ? HpglPoint{start.x + v[0], start.y + v[1]} : HpglPoint{v[0], v[1]};
    const double chord =
        chordAngle(st, std::hypot(start.x - centre.x, start.y - centre.y), n == 4 ? v[3] : 5.0);
    arcPoints(centre, start, v[2], chord, [&](HpglPoint u) { plotTo(st, st.toPlotter(u)); });
}

void threePointArc(HpglState& st, bool relative)
{
    double v[5];
    int n = 0;
    if (!st.parameters(v, n, 4, 5))
        return;
    const HpglPoint s = st.toUser(st.at);
    HpglPoint m{v[0], v[1]};
    HpglPoint e{v[2], v[3]};
    if (relative) {
        m = {s.x + m.x, s.y + m.y};
        e = {s.x + e.x, s.y + e.y};
    }
    // The circle through the three points; collinear points give a straight line.
    const double d = 2.0 * (s.x * (m.y - e.y) + m.x * (e.y - s.y) + e.x * (s.y - m.y));
    const double scale = std::max({std::fabs(m.x - s.x), std::fabs(m.y - s.y), std::fabs(e.x - s.x),
                                   std::fabs(e.y - s.y), 1e-300});
    if (!(std::fabs(d) >= 1e-12 * scale * scale) || !std::isfinite(d)) {
        plotTo(st, st.toPlotter(e));
        return;
    }
    const double s2 = s.x * s.x + s.y * s.y;
    const double m2 = m.x * m.x + m.y * m.y;
    const double e2 = e.x * e.x + e.y * e.y;
    const HpglPoint c{(s2 * (m.y - e.y) + m2 * (e.y - s.y) + e2 * (s.y - m.y)) / d,
                      (s2 * (e.x - m.x) + m2 * (s.x - e.x) + e2 * (m.x - s.x)) / d};
    const double as = std::atan2(s.y - c.y, s.x - c.x);
    const auto turn = [&](HpglPoint p) {
        double t = std::atan2(p.y - c.y, p.x - c.x) - as;
        while (t < 0)
            t += 2 * std::numbers::pi;
        return t;
    };
    const double tm = turn(m);
    double te = turn(e);
    // Counter-clockwise when the middle point comes first that way round, else clockwise.
    double sweep = tm < te ? te : te - 2 * std::numbers::pi;
    const double chord = chordAngle(st, std::hypot(s.x - c.x, s.y - c.y), n == 5 ? v[4] : 5.0);
    arcPoints(c, s, degrees(sweep), chord, [&](HpglPoint u) { plotTo(st, st.toPlotter(u)); });
    // End exactly on the given point.
    st.at = st.toPlotter(e);
    if (!st.polygonMode)
        st.plotter.moveTo(st.at);
}

void circle(HpglState& st)
{
    double v[2];
    int n = 0;
    if (!st.parameters(v, n, 1, 2))
        return;
    const double chord = chordAngle(st, v[0], n == 2 ? v[1] : 5.0);
    const HpglPoint centreP = st.at;
    const HpglPoint centre = st.toUser(st.at);
    const HpglPoint start{centre.x + v[0], centre.y};
    // The circle is drawn with the pen down, whatever its state; the pen returns to the centre.
    if (st.polygonMode) {
        st.polygon.moveTo(st.toPlotter(start));
        arcPoints(centre, start, 360.0, chord,
                  [&](HpglPoint u) { st.polygon.lineTo(st.toPlotter(u)); });
        st.polygon.moveTo(centreP);
    } else {
        st.plotter.moveTo(st.toPlotter(start));
        arcPoints(centre, start, 360.0, chord,
                  [&](HpglPoint u) { st.plotter.lineTo(st.toPlotter(u)); });
        st.plotter.moveTo(centreP);
    }
    st.at = centreP;
}

void wedge(HpglState& st, bool fill)
{
    double v[4];
    int n = 0;
    if (!st.parameters(v, n, 3, 4))
        return;
    const HpglPoint centre = st.toUser(st.at);
    const double chord = chordAngle(st, v[0], n == 4 ? v[3] : 5.0);
    const double a0 = radians(v[1]);
    const HpglPoint start{centre.x + v[0] * std::cos(a0), centre.y + v[0] * std::sin(a0)};
    HpglPolygon w;
    w.moveTo(st.at);
    w.lineTo(st.toPlotter(start));
    arcPoints(centre, start, v[2], chord, [&](HpglPoint u) { w.lineTo(st.toPlotter(u)); });
    w.closeOutline(true);
    if (fill)
        fillPolygon(st, w, true);
    else
        edgePolygon(st, w);
}

} // namespace ductora
