#include "hpgl/HpglFills.h"

#include "hpgl/HpglImport.h"

#include <algorithm>
#include <vector>

namespace ductora {

void rectangle(HpglState& st, bool relative, bool fill)
{
    // Each pair is the corner opposite the pen of a rectangle of its own; the pen stays, so
    // every one starts from it. A command with a malformed or a lone number draws none.
    std::vector<double> v;
    for (;;) {
        double x = 0;
        const HpglLexer::Param p = st.lexer.number(x);
        if (p == HpglLexer::Param::End)
            break;
        if (p == HpglLexer::Param::Bad || !st.inRange(x) ||
            v.size() >= 2 * std::size_t(HpglLimits::MaxPolygonPoints)) {
            st.lexer.skipRest();
            st.noteSkipped(ParameterOutOfRange);
            return;
        }
        v.push_back(x);
    }
    if (v.empty() || v.size() % 2 != 0) {
        st.noteSkipped(WrongNumberOfParameters); // no corner, or half of one
        return;
    }
    const HpglPoint a = st.toUser(st.at);
    for (std::size_t i = 0; i < v.size() && !st.plotter.full(); i += 2) {
        const HpglPoint b =
            relative ? HpglPoint{a.x + v[i], a.y + v[i + 1]} : HpglPoint{v[i], v[i + 1]};
        HpglPolygon r;
        r.moveTo(st.toPlotter(a));
        r.lineTo(st.toPlotter({b.x, a.y}));
        r.lineTo(st.toPlotter(b));
        r.lineTo(st.toPlotter({a.x, b.y}));
        r.closeOutline(true);
        if (fill)
            fillPolygon(st, r, true);
        else
            edgePolygon(st, r);
    }
}

void polygonMode(HpglState& st)
{
    double v[1];
    int n = 0;
    if (!st.parameters(v, n, 0, 1))
        return;
    const int mode = n == 1 ? static_cast<int>(v[0]) : 0;
    if (mode < 0 || mode > 2) {
        st.noteSkipped(ParameterOutOfRange);
        return;
    }
    if (mode == 0) {
        st.polygon.clear();
        st.polygonMode = true;
        st.polygon.moveTo(st.at);
        return;
    }
    if (!st.polygonMode)
        return;
    // Close the outline (edged if the pen is down): the next point starts a new one.
    st.polygon.closeOutline(st.penDown);
    st.polygon.startNext = true;
    if (mode == 2)
        st.polygonMode = false;
}

void edgePolygon(HpglState& st, const HpglPolygon& polygon)
{
    const HpglPoint back = st.at;
    polygon.forEachEdge(
        [&](HpglPoint a, HpglPoint b) {
            const HpglPoint here = st.plotter.position();
            if (here.x != a.x || here.y != a.y)
                st.plotter.moveTo(a);
            st.plotter.lineTo(b);
        },
        true);
    st.plotter.moveTo(back);
}

void fillPolygon(HpglState& st, const HpglPolygon& polygon, bool evenOdd)
{
    if (st.plotter.pen() == 0)
        return; // the pen is put away: nothing to fill with
    const HpglPoint back = st.at;
    const int pen = std::clamp(st.plotter.pen(), 1, 8);
    double width = st.penWidthMm[pen] * UnitsPerMm;
    if (st.widthRelative)
        width = st.penWidthMm[pen] / 100.0 * st.diagonal();
    width = std::max(width, 1.0);
    double spacing = width;
    double angle = 0;
    bool cross = false;
    switch (st.fillKind) {
    case 3:
    case 4:
        spacing = st.fillSpacing > 0 ? st.fillSpacing : 0.01 * st.diagonal();
        angle = st.fillAngle;
        cross = st.fillKind == 4;
        break;
    case 10: {
        // Shading: lines closer together the darker the shade.
        const double level = std::clamp(st.fillSpacing, 0.0, 100.0);
        if (level <= 0)
            return;
        spacing = width * 100.0 / level;
        angle = 45;
        break;
    }
    default:
        break; // solid: strokes one pen width apart
    }
    const auto line = [&](HpglPoint a, HpglPoint b) {
        st.plotter.moveTo(a);
        st.plotter.lineTo(b, false);
    };
    const auto spend = [&](std::int64_t units) { return st.plotter.spend(units); };
    hatchPolygon(polygon, spacing, angle, evenOdd, {0, 0}, HpglLimits::MaxHatchLinesPerFill, line,
                 spend);
    if (cross)
        hatchPolygon(polygon, spacing, angle + 90, evenOdd, {0, 0},
                     HpglLimits::MaxHatchLinesPerFill, line, spend);
    st.plotter.moveTo(back);
}

void fillType(HpglState& st)
{
    double v[3];
    int n = 0;
    if (!st.parameters(v, n, 0, 3))
        return;
    const int kind = n >= 1 ? static_cast<int>(v[0]) : 1;
    st.fillKind = kind;
    if (kind == 3 || kind == 4) {
        // Spacing in the current units along x.
        st.fillSpacing = n >= 2 ? std::fabs(v[1] * st.ax) : 0;
        st.fillAngle = n >= 3 ? v[2] : 0;
    } else if (kind == 10) {
        st.fillSpacing = n >= 2 ? v[1] : 100;
    }
}

void edgePolygonCommand(HpglState& st)
{
    double v[1];
    bool bad = false;
    st.numbers(v, 0, bad);
    if (!st.polygonMode)
        edgePolygon(st, st.polygon);
}

void fillPolygonCommand(HpglState& st)
{
    double v[1];
    bool bad = false;
    const int n = st.numbers(v, 1, bad);
    if (!st.polygonMode)
        fillPolygon(st, st.polygon, !(n == 1 && v[0] == 1));
}

} // namespace ductora
