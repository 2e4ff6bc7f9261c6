#include "hpgl/HpglState.h"

#include <algorithm>
#include <cmath>

namespace ductora {

const HpglDashPattern LinePatterns[8] = {
    {{0, 100}, 2},
    {{50, 50}, 2},
    {{70, 30}, 2},
    {{80, 10, 0, 10}, 4},
    {{70, 10, 10, 10}, 4},
    {{50, 10, 10, 10, 10, 10}, 6},
    {{70, 10, 0, 10, 0, 10}, 6},
    {{50, 10, 0, 10, 10, 10, 0, 10}, 8},
};

HpglState::HpglState(HpglLexer& lexer, LoadReport& report, std::int64_t maxCommands,
                     std::int64_t maxWork, const PenTable<Color>& penColors)
    : lexer(lexer), report(report), plotter(maxCommands, maxWork), penColors(penColors)
{
}

void HpglState::selectFilePen(int pen)
{
    filePen = pen;
    const auto colour = fileColors.find(pen);
    if (pen == 0 || colour == fileColors.end()) {
        plotter.selectPen(pen);
        applyPenWidth();
        return;
    }
    const PenColorRequest request{pen, colour->second, nearestPen(colour->second, penColors)};
    if (std::find(requests.begin(), requests.end(), request) == requests.end())
        requests.push_back(request);
    plotter.selectPen(request.Pen);
    applyPenWidth();
}

void HpglState::applyPenWidth()
{
    const double given = filePen >= 1 ? drawnWidth[(filePen - 1) % 8 + 1] : -1.0;
    double units = DefaultHpglPenWidth;
    if (given >= 0)
        units = widthRelative ? given / 100.0 * diagonal() : given * UnitsPerMm;
    else if (thicknessMm > 0)
        units = thicknessMm * UnitsPerMm;
    plotter.setPenWidth(units);
}

// ---- parameters and the skip report ------------------------------------------------------

void HpglState::noteSkipped(HpglError why)
{
    if (noted)
        return; // a command counts once, however much of it is wrong
    noted = true;
    report.LastError = why;
    if (report.FirstUnrecognised.size() < LoadReport::KeptCount) {
        std::string text = lexer.captured();
        for (char& c : text) {
            if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7F)
                c = ' ';
        }
        report.noteUnrecognised(commandOffset,
                                QString::fromLatin1(text.data(), qsizetype(text.size())).trimmed());
    } else {
        ++report.Unrecognised;
    }
}

int HpglState::numbers(double* v, int most, bool& bad)
{
    int n = 0;
    for (;;) {
        double x = 0;
        const HpglLexer::Param p = lexer.number(x);
        if (p == HpglLexer::Param::End)
            return n;
        if (p == HpglLexer::Param::Bad || !inRange(x)) {
            bad = true;
            lexer.skipRest();
            noteSkipped();
            return n;
        }
        if (n < most)
            v[n++] = x;
        else
            noteSkipped(WrongNumberOfParameters); // more than it takes: the rest are dropped
    }
}

bool HpglState::parameters(double* v, int& n, int least, int most)
{
    bool bad = false;
    n = numbers(v, most, bad);
    if (bad || n < least) {
        noteSkipped(bad ? ParameterOutOfRange : WrongNumberOfParameters);
        return false;
    }
    return true;
}

// ---- the frame and the mapping ------------------------------------------------------------

HpglPoint HpglState::turnedOrigin(int degrees) const
{
    if (!page)
        return {0.0, 0.0};
    switch (degrees) {
    case 90:
        return {page->clipRight, 0.0};
    case 180:
        return {page->clipRight, page->clipTop};
    case 270:
        return {0.0, page->clipTop};
    default:
        return {0.0, 0.0};
    }
}

void HpglState::setDefaultP1P2()
{
    if (page) {
        // Turned a quarter, the page's axes trade places, and so do its P1/P2.
        p1 = turned() ? HpglPoint{page->p1y, page->p1x} : HpglPoint{page->p1x, page->p1y};
        p2 = turned() ? HpglPoint{page->p2y, page->p2x} : HpglPoint{page->p2x, page->p2y};
        return;
    }
    const HpglPoint size = paperSize();
    if (turned()) {
        p1 = {400.0, 250.0};
        p2 = {size.x - 400.0, size.y - 250.0};
    } else {
        p1 = {250.0, 400.0};
        p2 = {size.x - 250.0, size.y - 400.0};
    }
}

void HpglState::defaults()
{
    scaling = Scaling::None;
    relativePlotting = false; // PU and PD pairs are absolute again
    plotter.clearWindow();
    chordTolerance = 0;
    lineTypeSolid = true;
    std::copy(std::begin(LinePatterns), std::end(LinePatterns), linePatterns.begin());
    lineTypeNumber = 0;
    lineTypeLength = 4.0;
    lineTypeMode = 0;
    fillKind = 1;
    fillSpacing = 0;
    fillAngle = 0;
    polygonMode = false;
    polygon.clear();
    symbol = 0;
    tickPlus = tickMinus = 0.5;
    terminator = 0x03;
    printTerminator = false;
    label = HpglLabelStyle{};
    label.carriageReturn = at;
    for (double& w : penWidthMm)
        w = 0.35;
    widthRelative = false;
    std::fill(std::begin(drawnWidth), std::end(drawnWidth), -1.0);
    thicknessMm = 0;
    updateMapping();
}

void HpglState::updateMapping()
{
    const double dxp = p2.x - p1.x;
    const double dyp = p2.y - p1.y;
    ax = ay = 1.0;
    bx = by = 0.0;
    if (scaling == Scaling::Anisotropic || scaling == Scaling::Isotropic) {
        const double dxu = sc[1] - sc[0];
        const double dyu = sc[3] - sc[2];
        ax = dxp / dxu;
        ay = dyp / dyu;
        double offX = 0, offY = 0;
        if (scaling == Scaling::Isotropic) {
            const double s = std::min(std::fabs(ax), std::fabs(ay));
            const double sx = ax < 0 ? -s : s;
            const double sy = ay < 0 ? -s : s;
            offX = (dxp - dxu * sx) * isoLeft / 100.0;
            offY = (dyp - dyu * sy) * isoBottom / 100.0;
            ax = sx;
            ay = sy;
        }
        bx = p1.x + offX - sc[0] * ax;
        by = p1.y + offY - sc[2] * ay;
    } else if (scaling == Scaling::PointFactor) {
        ax = sc[1];
        ay = sc[3];
        bx = p1.x - sc[0] * ax;
        by = p1.y - sc[2] * ay;
    }
    applyLineType();
    applyPenWidth();
}

HpglPoint HpglState::toUser(HpglPoint p) const
{
    return {(p.x - bx) / ax, (p.y - by) / ay};
}

double HpglState::diagonal() const
{
    return std::hypot(p2.x - p1.x, p2.y - p1.y);
}

void HpglState::applyLineType()
{
    if (lineTypeSolid) {
        plotter.setSolid();
        return;
    }
    if (lineTypeNumber == 0) {
        plotter.setDotsOnly();
        return;
    }
    const double length =
        lineTypeMode == 1 ? lineTypeLength * UnitsPerMm : lineTypeLength / 100.0 * diagonal();
    plotter.setPattern(linePatterns[std::size_t(std::abs(lineTypeNumber) - 1)], length,
                       lineTypeNumber < 0);
}

} // namespace ductora
