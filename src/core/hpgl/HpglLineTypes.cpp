#include "hpgl/HpglLineTypes.h"

#include <algorithm>

namespace ductora {

void selectPen(HpglState& st)
{
    double v[1];
    int n = 0;
    if (!st.parameters(v, n, 0, 1))
        return;
    if ((n == 1 && v[0] < 0)) {
        st.noteSkipped(ParameterOutOfRange);
        return;
    }
    // A pen number is a whole number: a fraction is cut off, as the plotter does.
    st.selectFilePen(n == 0 ? 0 : static_cast<int>(std::min(v[0], 1e9)));
}

// PC pen,red,green,blue: the colour the file wants pen n in, within CR's range. PC pen; and
// PC; take the colour back, and the pen its own number.
void penColor(HpglState& st)
{
    double v[4];
    int n = 0;
    if (!st.parameters(v, n, 0, 4))
        return;
    if (n == 2 || n == 3) {
        st.noteSkipped(WrongNumberOfParameters); // a colour is all three channels
        return;
    }
    if (n >= 1 && (v[0] < 0 || v[0] != std::floor(v[0]))) {
        st.noteSkipped(ParameterOutOfRange);
        return;
    }
    if (n == 0) {
        st.fileColors.clear();
    } else {
        const int pen = static_cast<int>(std::min(v[0], 1e9));
        if (n == 1) {
            st.fileColors.erase(pen);
        } else {
            int channel[3];
            for (int i = 0; i < 3; ++i) {
                const double black = st.colorRange[2 * i];
                const double white = st.colorRange[2 * i + 1];
                const double share = white != black ? (v[i + 1] - black) / (white - black) : 0;
                channel[i] = static_cast<int>(std::lround(std::clamp(share, 0.0, 1.0) * 255.0));
            }
            st.fileColors[pen] = colorFromRgb(channel[0], channel[1], channel[2]);
        }
    }
    // The pen in hand takes its new colour at once.
    st.selectFilePen(st.filePen);
}

// CR: the values PC's black and white have, channel by channel.
void colorRange(HpglState& st)
{
    double v[6];
    int n = 0;
    if (!st.parameters(v, n, 0, 6))
        return;
    if (n != 0 && n != 6) {
        st.noteSkipped(WrongNumberOfParameters);
        return;
    }
    const double* from = n == 6 ? v : HpglState::DefaultColorRange;
    std::copy(from, from + 6, st.colorRange);
}

void lineType(HpglState& st)
{
    double v[3];
    int n = 0;
    if (!st.parameters(v, n, 0, 3))
        return;
    if (n == 0) {
        st.lineTypeSolid = true; // the line type before stays for LT99
    } else {
        const int t = static_cast<int>(v[0]);
        if (t == 99) {
            st.lineTypeSolid = false;
        } else if (t < -8 || t > 8 || t != v[0] || (n >= 2 && !(v[1] > 0))) {
            st.noteSkipped(ParameterOutOfRange);
            return;
        } else {
            st.lineTypeSolid = false;
            st.lineTypeNumber = t;
            // A length or mode left out keeps the last one given.
            if (n >= 2)
                st.lineTypeLength = std::min(v[1], 1e6);
            if (n >= 3)
                st.lineTypeMode = v[2] == 1 ? 1 : 0;
        }
    }
    st.applyLineType();
}

// UL n, gaps...: the pattern of LTn and LT-n, its gaps pen down, up, down... as shares of
// their sum. UL n; gives line type n its own pattern back, UL; all of them.
void userLineType(HpglState& st)
{
    double v[1 + HpglDashPattern::MostElements];
    int n = 0;
    if (!st.parameters(v, n, 0, 1 + HpglDashPattern::MostElements))
        return;
    if (n == 0) {
        std::copy(std::begin(LinePatterns), std::end(LinePatterns), st.linePatterns.begin());
        st.applyLineType();
        return;
    }
    const int index = static_cast<int>(v[0]);
    if (index != v[0] || index < 1 || index > 8) {
        st.noteSkipped(ParameterOutOfRange);
        return;
    }
    HpglDashPattern pattern;
    double sum = 0;
    for (int i = 1; i < n; ++i) {
        if (!(v[i] >= 0)) {
            st.noteSkipped(ParameterOutOfRange);
            return;
        }
        pattern.elements[std::size_t(i - 1)] = v[i];
        sum += v[i];
    }
    pattern.count = n - 1;
    if (n > 1 && !(sum > 0)) {
        st.noteSkipped(ParameterOutOfRange); // a pattern with no length
        return;
    }
    st.linePatterns[std::size_t(index - 1)] = n == 1 ? LinePatterns[index - 1] : pattern;
    st.applyLineType();
}

void penWidth(HpglState& st)
{
    double v[2];
    int n = 0;
    if (!st.parameters(v, n, 0, 2))
        return;
    if ((n >= 1 && v[0] < 0)) {
        st.noteSkipped(ParameterOutOfRange);
        return;
    }
    const double w = n >= 1 ? v[0] : 0.35;
    if (n == 2) {
        const int p = static_cast<int>(v[1]);
        if (p >= 1) {
            st.penWidthMm[(p - 1) % 8 + 1] = w;
            st.drawnWidth[(p - 1) % 8 + 1] = w;
        }
    } else {
        for (double& x : st.penWidthMm)
            x = w;
        for (double& x : st.drawnWidth)
            x = w;
    }
    st.applyPenWidth();
}

void widthUnits(HpglState& st)
{
    double v[1];
    bool bad = false;
    const int n = st.numbers(v, 1, bad);
    st.widthRelative = n == 1 && v[0] == 1;
    st.applyPenWidth();
}

// The pen thickness of older plotters, in mm.
void penThickness(HpglState& st)
{
    double v[1];
    bool bad = false;
    const int n = st.numbers(v, 1, bad);
    if (n == 1 && v[0] > 0) {
        for (double& w : st.penWidthMm)
            w = v[0];
        st.thicknessMm = v[0];
        st.applyPenWidth();
    }
}

} // namespace ductora
