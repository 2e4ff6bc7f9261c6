#include "hpgl/HpglFrame.h"

#include "common/Rounding.h"

#include <algorithm>

namespace ductora {

void startPlotter(HpglState& st)
{
    st.report.LastError = NoHpglError; // what a plotter answers OE with starts afresh
    st.rotation = 0;
    st.plotter.setRotation(0);
    st.plotter.setTurnedOrigin(0, 0);
    st.setDefaultP1P2();
    st.defaults();
    st.penDown = false;
    st.at = {0.0, 0.0};
    st.plotter.moveTo(st.at);
    // The palette and the colour range go back to the plotter's own; DF keeps them.
    std::copy(std::begin(HpglState::DefaultColorRange), std::end(HpglState::DefaultColorRange),
              st.colorRange);
    if (!st.fileColors.empty()) {
        st.fileColors.clear();
        st.selectFilePen(st.filePen);
    }
}

void initialize(HpglState& st)
{
    double v[1];
    bool bad = false;
    st.numbers(v, 1, bad);
    startPlotter(st);
}

void setDefaults(HpglState& st)
{
    double v[1];
    bool bad = false;
    st.numbers(v, 0, bad);
    st.defaults();
}

void inputP1P2(HpglState& st, bool relative)
{
    double v[4];
    int n = 0;
    if (!st.parameters(v, n, 0, 4))
        return;
    if (n == 1 || n == 3) {
        st.noteSkipped(WrongNumberOfParameters);
        return;
    }
    const HpglPoint paper = st.paperSize();
    if (n == 0) {
        st.setDefaultP1P2();
    } else {
        if (relative)
            for (int i = 0; i < n; ++i)
                v[i] = v[i] / 100.0 * (i % 2 == 0 ? paper.x : paper.y);
        const HpglPoint size{st.p2.x - st.p1.x, st.p2.y - st.p1.y};
        st.p1 = {v[0], v[1]};
        st.p2 = n == 4 ? HpglPoint{v[2], v[3]} : HpglPoint{v[0] + size.x, v[1] + size.y};
        // P1 and P2 never coincide on an axis: the plotter moves P2 one unit away.
        if (st.p2.x == st.p1.x)
            st.p2.x += 1;
        if (st.p2.y == st.p1.y)
            st.p2.y += 1;
    }
    st.updateMapping();
}

void scale(HpglState& st)
{
    double v[7];
    int n = 0;
    if (!st.parameters(v, n, 0, 7))
        return;
    if ((n != 0 && n != 4 && n != 5 && n != 7)) {
        st.noteSkipped(WrongNumberOfParameters);
        return;
    }
    if (n == 0) {
        st.scaling = HpglState::Scaling::None;
        st.updateMapping();
        return;
    }
    const int type = n >= 5 ? static_cast<int>(v[4]) : 0;
    if (type < 0 || type > 2 || (type == 2 && (v[1] == 0 || v[3] == 0)) ||
        (type != 2 && (v[0] == v[1] || v[2] == v[3]))) {
        st.noteSkipped();
        return;
    }
    std::copy(v, v + 4, st.sc);
    st.scaling = type == 0   ? HpglState::Scaling::Anisotropic
                 : type == 1 ? HpglState::Scaling::Isotropic
                             : HpglState::Scaling::PointFactor;
    st.isoLeft = type == 1 && n == 7 ? std::clamp(v[5], 0.0, 100.0) : 50.0;
    st.isoBottom = type == 1 && n == 7 ? std::clamp(v[6], 0.0, 100.0) : 50.0;
    st.updateMapping();
}

void rotate(HpglState& st)
{
    double v[1];
    int n = 0;
    if (!st.parameters(v, n, 0, 1))
        return;
    const int r = n == 1 ? static_cast<int>(v[0]) : 0;
    if ((r != 0 && r != 90 && r != 180 && r != 270)) {
        st.noteSkipped();
        return;
    }
    if (r == st.rotation)
        return;
    // The pen stays where it is on paper; its coordinates turn (and on a page shift) with the
    // axes. P1 and P2 keep their values (IP; puts them back at the corners of the turned
    // frame).
    const auto turn = [](HpglPoint p, int degrees) {
        switch (degrees) {
        case 90:
            return HpglPoint{-p.y, p.x};
        case 180:
            return HpglPoint{-p.x, -p.y};
        case 270:
            return HpglPoint{p.y, -p.x};
        default:
            return p;
        }
    };
    const HpglPoint from = st.turnedOrigin(st.rotation);
    const HpglPoint to = st.turnedOrigin(r);
    const HpglPoint onPaper = turn(st.at, st.rotation);
    st.at = turn({onPaper.x + from.x - to.x, onPaper.y + from.y - to.y}, (360 - r) % 360);
    st.rotation = r;
    st.everTurned = st.everTurned || r != 0;
    st.plotter.setRotation(r);
    st.plotter.setTurnedOrigin(roundToInt32(to.x), roundToInt32(to.y));
    st.plotter.moveTo(st.at);
    st.updateMapping();
}

void window(HpglState& st)
{
    double v[4];
    int n = 0;
    if (!st.parameters(v, n, 0, 4))
        return;
    if ((n != 0 && n != 4)) {
        st.noteSkipped(WrongNumberOfParameters);
        return;
    }
    if (n == 0) {
        // Back to the page's limits: nothing beyond the sheet is drawn.
        if (!st.pageKnown) {
            st.plotter.clearWindow();
            return;
        }
        const bool turned = st.turned();
        st.plotter.setWindow({0.0, 0.0, turned ? st.pageWidth : st.pageLength,
                              turned ? st.pageLength : st.pageWidth});
        return;
    }
    const HpglPoint a = st.toPlotter({v[0], v[1]});
    const HpglPoint b = st.toPlotter({v[2], v[3]});
    st.plotter.setWindow(
        {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)});
}

void pageSize(HpglState& st)
{
    double v[2];
    int n = 0;
    if (!st.parameters(v, n, 0, 2))
        return;
    if (n == 0) {
        st.pageKnown = false;
        st.pageLength = HpglState::PaperWidth;
        st.pageWidth = HpglState::PaperHeight;
        return;
    }
    if (!(v[0] > 0) || (n == 2 && !(v[1] > 0))) {
        st.noteSkipped();
        return;
    }
    st.pageKnown = true;
    st.pageLength = v[0];
    if (n == 2)
        st.pageWidth = v[1];
}

} // namespace ductora
