#include "hpgl/HpglInterpreter.h"

#include "hpgl/HpglImport.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace ductora {
namespace {

constexpr double UnitsPerMm = 40.0;

constexpr double degrees(double radians)
{
    return radians * 180.0 / std::numbers::pi;
}
constexpr double radians(double degrees)
{
    return degrees * std::numbers::pi / 180.0;
}

constexpr std::uint16_t code(char a, char b)
{
    return static_cast<std::uint16_t>((static_cast<unsigned char>(a) << 8) |
                                      static_cast<unsigned char>(b));
}

// The line types 1 to 8 of an HP-GL/2 plotter, in per cent of the pattern: down, up, down...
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

// Set-up, output and device commands: understood, and nothing on paper changes.
constexpr std::string_view NoEffectOnPaper =
    "BP PG NR VS FS AS CV PC NP CR MC PP TR QL RF UL SV LA OI OP OS OE OH OW OC OF OD OG OK OL "
    "OO OA EC AP KY IM GM GP CM MG DS DV LM TD SD AD FI FN SB CO AC FR MT RP PH GC BF CF DL IV SG "
    "VA VN AF AH CS CA CC CN LL";

bool changesNothingOnPaper(char a, char b)
{
    for (std::size_t i = 0; i + 1 < NoEffectOnPaper.size(); i += 3) {
        if (NoEffectOnPaper[i] == a && NoEffectOnPaper[i + 1] == b)
            return true;
    }
    return false;
}

} // namespace

HpglInterpreter::HpglInterpreter(HpglLexer& lexer, LoadReport& report, std::int64_t maxCommands,
                                 std::int64_t maxWork)
    : lexer_(lexer), report_(report), plotter_(maxCommands, maxWork)
{
    initialize();
}

void HpglInterpreter::run()
{
    char m[2];
    std::int64_t offset = 0;
    for (;;) {
        if (plotter_.full())
            return;
        lexer_.startCapture(report_.FirstUnrecognised.size() < LoadReport::KeptCount);
        const HpglLexer::Next n = lexer_.next(m, offset);
        noted_ = false;
        commandOffset_ = offset;
        if (n == HpglLexer::Next::End)
            return;
        if (n == HpglLexer::Next::Stray) {
            noteSkipped(offset);
            continue;
        }
        dispatch(m[0], m[1], offset);
    }
}

void HpglInterpreter::noteSkipped(std::int64_t offset)
{
    if (noted_)
        return; // a command counts once, however much of it is wrong
    noted_ = true;
    if (report_.FirstUnrecognised.size() < LoadReport::KeptCount) {
        std::string text = lexer_.captured();
        for (char& c : text) {
            if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7F)
                c = ' ';
        }
        report_.noteUnrecognised(
            offset, QString::fromLatin1(text.data(), qsizetype(text.size())).trimmed());
    } else {
        ++report_.Unrecognised;
    }
}

int HpglInterpreter::numbers(double* v, int most, bool& bad)
{
    int n = 0;
    for (;;) {
        double x = 0;
        const HpglLexer::Param p = lexer_.number(x);
        if (p == HpglLexer::Param::End)
            return n;
        if (p == HpglLexer::Param::Bad || !inRange(x)) {
            bad = true;
            lexer_.skipRest();
            return n;
        }
        if (n < most)
            v[n++] = x;
        else
            noteSkipped(commandOffset_); // more than the command takes: the rest are dropped
    }
}

bool HpglInterpreter::parameters(double* v, int& n, int least, int most, std::int64_t offset)
{
    bool bad = false;
    n = numbers(v, most, bad);
    if (bad || n < least) {
        noteSkipped(offset);
        return false;
    }
    return true;
}

// ---- state ----------------------------------------------------------------------------

void HpglInterpreter::initialize()
{
    rotation_ = 0;
    plotter_.setRotation(0);
    setDefaultP1P2();
    defaults();
    penDown_ = false;
    at_ = {0.0, 0.0};
    plotter_.moveTo(at_);
}

void HpglInterpreter::setDefaultP1P2()
{
    const bool turned = rotation_ == 90 || rotation_ == 270;
    const double w = turned ? PaperHeight : PaperWidth;
    const double h = turned ? PaperWidth : PaperHeight;
    p1_ = {250.0, 400.0};
    p2_ = {w - 250.0, h - 400.0};
    if (turned) {
        p1_ = {400.0, 250.0};
        p2_ = {w - 400.0, h - 250.0};
    }
}

void HpglInterpreter::defaults()
{
    scaling_ = Scaling::None;
    plotter_.clearWindow();
    chordTolerance_ = 0;
    lineTypeSolid_ = true;
    lineTypeNumber_ = 0;
    lineTypeLength_ = 4.0;
    lineTypeMode_ = 0;
    fillKind_ = 1;
    fillSpacing_ = 0;
    fillAngle_ = 0;
    polygonMode_ = false;
    polygon_.clear();
    symbol_ = 0;
    tickPlus_ = tickMinus_ = 0.5;
    terminator_ = 0x03;
    printTerminator_ = false;
    label_ = HpglLabelStyle{};
    label_.carriageReturn = at_;
    for (double& w : penWidthMm_)
        w = 0.35;
    widthRelative_ = false;
    updateMapping();
}

void HpglInterpreter::updateMapping()
{
    const double dxp = p2_.x - p1_.x;
    const double dyp = p2_.y - p1_.y;
    ax_ = ay_ = 1.0;
    bx_ = by_ = 0.0;
    if (scaling_ == Scaling::Anisotropic || scaling_ == Scaling::Isotropic) {
        const double dxu = sc_[1] - sc_[0];
        const double dyu = sc_[3] - sc_[2];
        ax_ = dxp / dxu;
        ay_ = dyp / dyu;
        double offX = 0, offY = 0;
        if (scaling_ == Scaling::Isotropic) {
            const double s = std::min(std::fabs(ax_), std::fabs(ay_));
            const double sx = ax_ < 0 ? -s : s;
            const double sy = ay_ < 0 ? -s : s;
            offX = (dxp - dxu * sx) * isoLeft_ / 100.0;
            offY = (dyp - dyu * sy) * isoBottom_ / 100.0;
            ax_ = sx;
            ay_ = sy;
        }
        bx_ = p1_.x + offX - sc_[0] * ax_;
        by_ = p1_.y + offY - sc_[2] * ay_;
    } else if (scaling_ == Scaling::PointFactor) {
        ax_ = sc_[1];
        ay_ = sc_[3];
        bx_ = p1_.x - sc_[0] * ax_;
        by_ = p1_.y - sc_[2] * ay_;
    }
    applyLineType();
}

HpglPoint HpglInterpreter::toUser(HpglPoint p) const
{
    return {(p.x - bx_) / ax_, (p.y - by_) / ay_};
}

HpglPoint HpglInterpreter::relativeToPlotter(HpglPoint d) const
{
    return {ax_ * d.x, ay_ * d.y};
}

double HpglInterpreter::diagonal() const
{
    return std::hypot(p2_.x - p1_.x, p2_.y - p1_.y);
}

// ---- drawing ---------------------------------------------------------------------------

void HpglInterpreter::dispatch(char a, char b, std::int64_t offset)
{
    double v[8];
    bool bad = false;
    switch (code(a, b)) {
    case code('P', 'A'):
        return coordinates(false, -1, offset);
    case code('P', 'R'):
        return coordinates(true, -1, offset);
    case code('P', 'U'):
        return coordinates(false, 0, offset);
    case code('P', 'D'):
        return coordinates(false, 1, offset);
    case code('P', 'E'):
        return encodedPolyline(offset);
    case code('S', 'P'): {
        const int n = numbers(v, 1, bad);
        if (bad || (n == 1 && v[0] < 0)) {
            noteSkipped(offset);
            return;
        }
        // A pen number is a whole number: a fraction is cut off, as the plotter does.
        plotter_.selectPen(n == 0 ? 0 : static_cast<int>(v[0]));
        return;
    }
    case code('I', 'N'):
        numbers(v, 1, bad);
        initialize();
        return;
    case code('D', 'F'):
        numbers(v, 0, bad);
        defaults();
        return;
    case code('I', 'P'):
        inputP1P2(false, offset);
        return;
    case code('I', 'R'):
        inputP1P2(true, offset);
        return;
    case code('S', 'C'):
        return scale(offset);
    case code('R', 'O'):
        return rotate(offset);
    case code('I', 'W'):
        return window(offset);
    case code('P', 'S'):
        return pageSize(offset);
    case code('C', 'I'):
        return circle(offset);
    case code('A', 'A'):
        return arc(false, offset);
    case code('A', 'R'):
        return arc(true, offset);
    case code('A', 'T'):
        return threePointArc(false, offset);
    case code('R', 'T'):
        return threePointArc(true, offset);
    case code('C', 'T'): {
        const int n = numbers(v, 1, bad);
        if (bad)
            noteSkipped(offset);
        else
            chordTolerance_ = (n == 1 && v[0] == 1) ? 1 : 0;
        return;
    }
    case code('E', 'A'):
        return rectangle(false, false, offset);
    case code('E', 'R'):
        return rectangle(true, false, offset);
    case code('R', 'A'):
        return rectangle(false, true, offset);
    case code('R', 'R'):
        return rectangle(true, true, offset);
    case code('E', 'W'):
        return wedge(false, offset);
    case code('W', 'G'):
        return wedge(true, offset);
    case code('P', 'M'):
        return polygonMode(offset);
    case code('E', 'P'):
        numbers(v, 0, bad);
        if (!polygonMode_)
            edgePolygon(polygon_);
        return;
    case code('F', 'P'): {
        const int n = numbers(v, 1, bad);
        if (!polygonMode_)
            fillPolygon(polygon_, !(n == 1 && v[0] == 1));
        return;
    }
    case code('F', 'T'):
        return fillType(offset);
    case code('L', 'T'):
        return lineType(offset);
    case code('P', 'W'):
        return penWidth(offset);
    case code('W', 'U'): {
        const int n = numbers(v, 1, bad);
        widthRelative_ = n == 1 && v[0] == 1;
        return;
    }
    case code('P', 'T'): { // the pen thickness of older plotters, in mm
        const int n = numbers(v, 1, bad);
        if (n == 1 && v[0] > 0)
            for (double& w : penWidthMm_)
                w = v[0];
        return;
    }
    case code('L', 'B'):
        return label(offset);
    case code('B', 'L'): {
        // A label kept for PB.
        buffered_.clear();
        for (int c = lexer_.getByte(); c >= 0 && c != terminator_; c = lexer_.getByte()) {
            if (buffered_.size() < std::size_t(HpglLimits::MaxLabelCharacters))
                buffered_.push_back(static_cast<char>(c));
        }
        return;
    }
    case code('P', 'B'):
        numbers(v, 0, bad);
        labelText_ = buffered_;
        label(-1);
        return;
    case code('D', 'T'):
        return labelTerminator();
    case code('S', 'I'):
    case code('S', 'R'): {
        const int n = numbers(v, 2, bad);
        if (bad || n == 1 || (n == 2 && (v[0] == 0 || v[1] == 0))) {
            noteSkipped(offset);
            return;
        }
        label_.sizeRelative = b == 'R';
        if (n == 2) {
            label_.width = v[0];
            label_.height = v[1];
        } else if (b == 'R') {
            label_.width = 0.75;
            label_.height = 1.5;
        } else {
            label_.sizeRelative = true;
            label_.width = 0.75;
            label_.height = 1.5;
        }
        return;
    }
    case code('D', 'I'):
    case code('D', 'R'): {
        const int n = numbers(v, 2, bad);
        if (bad || n == 1 || (n == 2 && v[0] == 0 && v[1] == 0)) {
            noteSkipped(offset);
            return;
        }
        label_.directionRelative = b == 'R';
        label_.run = n == 2 ? v[0] : 1.0;
        label_.rise = n == 2 ? v[1] : 0.0;
        return;
    }
    case code('S', 'L'): {
        const int n = numbers(v, 1, bad);
        if (bad)
            noteSkipped(offset);
        else
            label_.slant = n == 1 ? std::clamp(v[0], -100.0, 100.0) : 0.0;
        return;
    }
    case code('L', 'O'): {
        const int n = numbers(v, 1, bad);
        const int o = n == 1 ? static_cast<int>(v[0]) : 1;
        if (bad ||
            (n == 1 && (v[0] != o || !((o >= 1 && o <= 9) || (o >= 11 && o <= 19) || o == 21)))) {
            noteSkipped(offset);
            return;
        }
        label_.origin = o == 21 ? 1 : o;
        label_.carriageReturn = at_;
        return;
    }
    case code('E', 'S'): {
        const int n = numbers(v, 2, bad);
        label_.extraSpaces = n >= 1 ? std::clamp(v[0], -100.0, 100.0) : 0.0;
        label_.extraLines = n >= 2 ? std::clamp(v[1], -100.0, 100.0) : 0.0;
        if (bad)
            noteSkipped(offset);
        return;
    }
    case code('C', 'P'): {
        const int n = numbers(v, 2, bad);
        if (bad || n == 1) {
            noteSkipped(offset);
            return;
        }
        moveByCells(n == 2 ? std::clamp(v[0], -1e4, 1e4) : 0.0,
                    n == 2 ? std::clamp(v[1], -1e4, 1e4) : -1.0, n == 0);
        return;
    }
    case code('S', 'A'):
        numbers(v, 0, bad);
        label_.alternate = true;
        return;
    case code('S', 'S'):
        numbers(v, 0, bad);
        label_.alternate = false;
        return;
    case code('S', 'M'): {
        const int c = lexer_.peekByte();
        if (c > 0x20 && c != ';' && c < 0x7F) {
            lexer_.getByte();
            symbol_ = c;
        } else {
            symbol_ = 0;
        }
        lexer_.skipRest();
        return;
    }
    case code('T', 'L'): {
        const int n = numbers(v, 2, bad);
        tickPlus_ = n >= 1 ? std::clamp(v[0], -1000.0, 1000.0) : 0.5;
        tickMinus_ = n >= 2 ? std::clamp(v[1], -1000.0, 1000.0) : (n == 1 ? 0.0 : 0.5);
        return;
    }
    case code('X', 'T'):
    case code('Y', 'T'):
        numbers(v, 0, bad);
        ticks(a == 'X');
        return;
    case code('C', 'O'):
        // A comment: a quoted string as HP-GL/2 writes it, or older files' bare text up to
        // the ";" or the end of the line.
        for (int c = lexer_.getByte(); c >= 0 && c != ';'; c = lexer_.getByte()) {
            if (c == '"') {
                for (int q = lexer_.getByte(); q >= 0 && q != '"'; q = lexer_.getByte()) {
                }
            } else if (c == '\n' || c == '\r') {
                break;
            }
        }
        return;
    case code('B', 'Z'):
        return bezier(false, offset);
    case code('B', 'R'):
        return bezier(true, offset);
    case code('W', 'D'): // text for a front-panel display
        for (int c = lexer_.getByte(); c >= 0 && c != 0x03; c = lexer_.getByte()) {
        }
        return;
    default:
        lexer_.skipRest();
        if (!changesNothingOnPaper(a, b))
            noteSkipped(offset);
        return;
    }
}

// ---- coordinates -------------------------------------------------------------------------

void HpglInterpreter::coordinates(bool relative, int penChange, std::int64_t offset)
{
    if (penChange == 0)
        penDown_ = false;
    else if (penChange == 1)
        penDown_ = true;
    if (penChange < 0)
        relativePlotting_ = relative; // PA and PR also set how later PU and PD pairs count
    const bool relativeMode = relativePlotting_;

    bool bad = false;
    bool any = false;
    for (;;) {
        double x = 0;
        double y = 0;
        HpglLexer::Param p = lexer_.number(x);
        if (p == HpglLexer::Param::End)
            break;
        if (p == HpglLexer::Param::Number)
            p = lexer_.number(y);
        if (p != HpglLexer::Param::Number) {
            // A lone X, or a byte that is no number: the rest of the command is skipped.
            bad = true;
            if (p == HpglLexer::Param::Bad)
                lexer_.skipRest();
            break;
        }
        any = true;
        if (!inRange(x) || !inRange(y)) {
            bad = true;
            continue;
        }
        const HpglPoint target =
            relativeMode ? HpglPoint{at_.x + ax_ * x, at_.y + ay_ * y} : toPlotter({x, y});
        plotTo(target);
        if (plotter_.full())
            return;
    }
    // PD without a pair puts a dot where the pen is lowered.
    if (!any && penChange == 1 && !bad && !polygonMode_)
        plotter_.dot();
    if (bad)
        noteSkipped(offset);
}

// PE: pairs written as base-64 (or base-32) numbers of printable bytes, relative unless
// marked absolute, pen down unless marked up, with pen selects and a binary point.
void HpglInterpreter::encodedPolyline(std::int64_t offset)
{
    bool sevenBit = false;
    int fraction = 0;
    bool nextUp = false;
    bool nextAbsolute = false;
    char pending = 0; // ':' or '>' when the next number is their value
    bool haveX = false;
    double x = 0;
    bool bad = false;

    std::uint64_t value = 0;
    double weight = 1;
    bool inNumber = false;
    for (;;) {
        const int c = lexer_.peekByte();
        if (c < 0 || c == 0x1B)
            break;
        lexer_.getByte();
        if (c == ';')
            break;
        // Flags may come with the eighth bit set.
        const int flag = (c >= 0x80 && (c & 0x7F) < 63) ? (c & 0x7F) : c;
        if (!inNumber) {
            if (flag == ':' || flag == '>') {
                pending = static_cast<char>(flag);
                continue;
            }
            if (flag == '<') {
                nextUp = true;
                continue;
            }
            if (flag == '=') {
                nextAbsolute = true;
                continue;
            }
            if (flag == '7') {
                sevenBit = true;
                continue;
            }
        }
        // Lower digits first; the highest digit comes from the terminating range.
        const int base = sevenBit ? 32 : 64;
        int digit = -1;
        bool last = false;
        if (sevenBit && c >= 63 && c <= 126) {
            last = c >= 95;
            digit = last ? c - 95 : c - 63;
        } else if (!sevenBit && c >= 63 && c <= 126) {
            digit = c - 63;
        } else if (!sevenBit && c >= 191 && c <= 254) {
            digit = c - 191;
            last = true;
        }
        if (digit < 0)
            continue; // blanks and line breaks inside the data
        inNumber = true;
        if (weight < 1e18)
            value += static_cast<std::uint64_t>(digit) * static_cast<std::uint64_t>(weight);
        weight *= base;
        if (!last)
            continue;
        // A complete number: the lowest bit is the sign.
        const double magnitude = static_cast<double>(value >> 1);
        const double number = (value & 1) ? -magnitude : magnitude;
        value = 0;
        weight = 1;
        inNumber = false;
        if (pending == ':') {
            pending = 0;
            if (number >= 0 && number <= 1e6)
                plotter_.selectPen(static_cast<int>(number));
            else
                bad = true;
            continue;
        }
        if (pending == '>') {
            pending = 0;
            fraction = static_cast<int>(std::clamp(number, -26.0, 26.0));
            continue;
        }
        const double scaled = std::ldexp(number, -fraction);
        if (!haveX) {
            x = scaled;
            haveX = true;
            continue;
        }
        haveX = false;
        const double y = scaled;
        if (!inRange(x) || !inRange(y)) {
            bad = true;
        } else {
            penDown_ = !nextUp;
            const HpglPoint target =
                nextAbsolute ? toPlotter({x, y}) : HpglPoint{at_.x + ax_ * x, at_.y + ay_ * y};
            plotTo(target);
            if (plotter_.full())
                return;
        }
        nextUp = false;
        nextAbsolute = false;
    }
    if (haveX || inNumber)
        bad = true;
    if (bad)
        noteSkipped(offset);
}

// ---- arcs and circles ----------------------------------------------------------------------

double HpglInterpreter::chordAngle(double radius, double parameter) const
{
    double angle = parameter;
    if (chordTolerance_ == 1) {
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
void HpglInterpreter::arcPoints(HpglPoint centre, HpglPoint start, double sweep, double chord,
                                Emit&& visit)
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

void HpglInterpreter::arc(bool relative, std::int64_t offset)
{
    double v[4];
    int n = 0;
    if (!parameters(v, n, 3, 4, offset))
        return;
    const HpglPoint start = toUser(at_);
    const HpglPoint centre =
        relative ? HpglPoint{start.x + v[0], start.y + v[1]} : HpglPoint{v[0], v[1]};
    const double chord =
        chordAngle(std::hypot(start.x - centre.x, start.y - centre.y), n == 4 ? v[3] : 5.0);
    arcPoints(centre, start, v[2], chord, [&](HpglPoint u) { plotTo(toPlotter(u)); });
}

void HpglInterpreter::threePointArc(bool relative, std::int64_t offset)
{
    double v[5];
    int n = 0;
    if (!parameters(v, n, 4, 5, offset))
        return;
    const HpglPoint s = toUser(at_);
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
        plotTo(toPlotter(e));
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
    const double chord = chordAngle(std::hypot(s.x - c.x, s.y - c.y), n == 5 ? v[4] : 5.0);
    arcPoints(c, s, degrees(sweep), chord, [&](HpglPoint u) { plotTo(toPlotter(u)); });
    // End exactly on the given point.
    at_ = toPlotter(e);
    if (!polygonMode_)
        plotter_.moveTo(at_);
}

void HpglInterpreter::circle(std::int64_t offset)
{
    double v[2];
    int n = 0;
    if (!parameters(v, n, 1, 2, offset))
        return;
    const double chord = chordAngle(v[0], n == 2 ? v[1] : 5.0);
    const HpglPoint centreP = at_;
    const HpglPoint centre = toUser(at_);
    const HpglPoint start{centre.x + v[0], centre.y};
    // The circle is drawn with the pen down, whatever its state; the pen returns to the centre.
    if (polygonMode_) {
        polygon_.moveTo(toPlotter(start));
        arcPoints(centre, start, 360.0, chord, [&](HpglPoint u) { polygon_.lineTo(toPlotter(u)); });
        polygon_.moveTo(centreP);
    } else {
        plotter_.moveTo(toPlotter(start));
        arcPoints(centre, start, 360.0, chord, [&](HpglPoint u) { plotter_.lineTo(toPlotter(u)); });
        plotter_.moveTo(centreP);
    }
    at_ = centreP;
}

// ---- rectangles, wedges and the polygon buffer -------------------------------------------------

void HpglInterpreter::rectangle(bool relative, bool fill, std::int64_t offset)
{
    // Each pair is the corner opposite the pen of a rectangle of its own; the pen stays, so
    // every one starts from it. A command with a malformed or a lone number draws none.
    std::vector<double> v;
    for (;;) {
        double x = 0;
        const HpglLexer::Param p = lexer_.number(x);
        if (p == HpglLexer::Param::End)
            break;
        if (p == HpglLexer::Param::Bad || !inRange(x) ||
            v.size() >= 2 * std::size_t(HpglLimits::MaxPolygonPoints)) {
            lexer_.skipRest();
            noteSkipped(offset);
            return;
        }
        v.push_back(x);
    }
    if (v.empty() || v.size() % 2 != 0) {
        noteSkipped(offset);
        return;
    }
    const HpglPoint a = toUser(at_);
    for (std::size_t i = 0; i < v.size() && !plotter_.full(); i += 2) {
        const HpglPoint b =
            relative ? HpglPoint{a.x + v[i], a.y + v[i + 1]} : HpglPoint{v[i], v[i + 1]};
        HpglPolygon r;
        r.moveTo(toPlotter(a));
        r.lineTo(toPlotter({b.x, a.y}));
        r.lineTo(toPlotter(b));
        r.lineTo(toPlotter({a.x, b.y}));
        r.closeOutline(true);
        if (fill)
            fillPolygon(r, true);
        else
            edgePolygon(r);
    }
}

void HpglInterpreter::wedge(bool fill, std::int64_t offset)
{
    double v[4];
    int n = 0;
    if (!parameters(v, n, 3, 4, offset))
        return;
    const HpglPoint centre = toUser(at_);
    const double chord = chordAngle(v[0], n == 4 ? v[3] : 5.0);
    const double a0 = radians(v[1]);
    const HpglPoint start{centre.x + v[0] * std::cos(a0), centre.y + v[0] * std::sin(a0)};
    HpglPolygon w;
    w.moveTo(at_);
    w.lineTo(toPlotter(start));
    arcPoints(centre, start, v[2], chord, [&](HpglPoint u) { w.lineTo(toPlotter(u)); });
    w.closeOutline(true);
    if (fill)
        fillPolygon(w, true);
    else
        edgePolygon(w);
}

void HpglInterpreter::polygonMode(std::int64_t offset)
{
    double v[1];
    int n = 0;
    if (!parameters(v, n, 0, 1, offset))
        return;
    const int mode = n == 1 ? static_cast<int>(v[0]) : 0;
    if (mode < 0 || mode > 2) {
        noteSkipped(offset);
        return;
    }
    if (mode == 0) {
        polygon_.clear();
        polygonMode_ = true;
        polygon_.moveTo(at_);
        return;
    }
    if (!polygonMode_)
        return;
    // Close the outline (edged if the pen is down): the next point starts a new one.
    polygon_.closeOutline(penDown_);
    polygon_.moveTo(at_);
    if (mode == 2)
        polygonMode_ = false;
}

void HpglInterpreter::edgePolygon(const HpglPolygon& polygon)
{
    const HpglPoint back = at_;
    polygon.forEachEdge(
        [&](HpglPoint a, HpglPoint b) {
            const HpglPoint here = plotter_.position();
            if (here.x != a.x || here.y != a.y)
                plotter_.moveTo(a);
            plotter_.lineTo(b);
        },
        true);
    plotter_.moveTo(back);
}

void HpglInterpreter::fillPolygon(const HpglPolygon& polygon, bool evenOdd)
{
    if (plotter_.pen() == 0)
        return; // the pen is put away: nothing to fill with
    const HpglPoint back = at_;
    const int pen = std::clamp(plotter_.pen(), 1, 8);
    double width = penWidthMm_[pen] * UnitsPerMm;
    if (widthRelative_)
        width = penWidthMm_[pen] / 100.0 * diagonal();
    width = std::max(width, 1.0);
    double spacing = width;
    double angle = 0;
    bool cross = false;
    switch (fillKind_) {
    case 3:
    case 4:
        spacing = fillSpacing_ > 0 ? fillSpacing_ : 0.01 * diagonal();
        angle = fillAngle_;
        cross = fillKind_ == 4;
        break;
    case 10: {
        // Shading: lines closer together the darker the shade.
        const double level = std::clamp(fillSpacing_, 0.0, 100.0);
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
        plotter_.moveTo(a);
        plotter_.lineTo(b, false);
    };
    const auto spend = [&](std::int64_t units) { return plotter_.spend(units); };
    hatchPolygon(polygon, spacing, angle, evenOdd, {0, 0}, HpglLimits::MaxHatchLinesPerFill, line,
                 spend);
    if (cross)
        hatchPolygon(polygon, spacing, angle + 90, evenOdd, {0, 0},
                     HpglLimits::MaxHatchLinesPerFill, line, spend);
    plotter_.moveTo(back);
}

void HpglInterpreter::fillType(std::int64_t offset)
{
    double v[3];
    int n = 0;
    if (!parameters(v, n, 0, 3, offset))
        return;
    const int kind = n >= 1 ? static_cast<int>(v[0]) : 1;
    fillKind_ = kind;
    if (kind == 3 || kind == 4) {
        // Spacing in the current units along x.
        fillSpacing_ = n >= 2 ? std::fabs(v[1] * ax_) : 0;
        fillAngle_ = n >= 3 ? v[2] : 0;
    } else if (kind == 10) {
        fillSpacing_ = n >= 2 ? v[1] : 100;
    }
}

// ---- line types and pens ---------------------------------------------------------------------

void HpglInterpreter::lineType(std::int64_t offset)
{
    double v[3];
    int n = 0;
    if (!parameters(v, n, 0, 3, offset))
        return;
    if (n == 0) {
        lineTypeSolid_ = true; // the line type before stays for LT99
    } else {
        const int t = static_cast<int>(v[0]);
        if (t == 99) {
            lineTypeSolid_ = false;
        } else if (t < -8 || t > 8 || t != v[0] || (n >= 2 && !(v[1] > 0))) {
            noteSkipped(offset);
            return;
        } else {
            lineTypeSolid_ = false;
            lineTypeNumber_ = t;
            // A length or mode left out keeps the last one given.
            if (n >= 2)
                lineTypeLength_ = std::min(v[1], 1e6);
            if (n >= 3)
                lineTypeMode_ = v[2] == 1 ? 1 : 0;
        }
    }
    applyLineType();
}

void HpglInterpreter::applyLineType()
{
    if (lineTypeSolid_) {
        plotter_.setSolid();
        return;
    }
    if (lineTypeNumber_ == 0) {
        plotter_.setDotsOnly();
        return;
    }
    const double length =
        lineTypeMode_ == 1 ? lineTypeLength_ * UnitsPerMm : lineTypeLength_ / 100.0 * diagonal();
    plotter_.setPattern(LinePatterns[std::abs(lineTypeNumber_) - 1], length, lineTypeNumber_ < 0);
}

void HpglInterpreter::penWidth(std::int64_t offset)
{
    double v[2];
    int n = 0;
    if (!parameters(v, n, 0, 2, offset))
        return;
    if ((n >= 1 && v[0] < 0)) {
        noteSkipped(offset);
        return;
    }
    const double w = n >= 1 ? v[0] : 0.35;
    if (n == 2) {
        const int p = static_cast<int>(v[1]);
        if (p >= 1)
            penWidthMm_[(p - 1) % 8 + 1] = w;
        return;
    }
    for (double& x : penWidthMm_)
        x = w;
}

// ---- the frame: P1/P2, scaling, rotation, window ------------------------------------------------

void HpglInterpreter::inputP1P2(bool relative, std::int64_t offset)
{
    double v[4];
    int n = 0;
    if (!parameters(v, n, 0, 4, offset))
        return;
    if (n == 1 || n == 3) {
        noteSkipped(offset);
        return;
    }
    const bool turned = rotation_ == 90 || rotation_ == 270;
    const double w = turned ? PaperHeight : PaperWidth;
    const double h = turned ? PaperWidth : PaperHeight;
    if (n == 0) {
        setDefaultP1P2();
    } else {
        if (relative)
            for (int i = 0; i < n; ++i)
                v[i] = v[i] / 100.0 * (i % 2 == 0 ? w : h);
        const HpglPoint size{p2_.x - p1_.x, p2_.y - p1_.y};
        p1_ = {v[0], v[1]};
        p2_ = n == 4 ? HpglPoint{v[2], v[3]} : HpglPoint{v[0] + size.x, v[1] + size.y};
        // P1 and P2 never coincide on an axis: the plotter moves P2 one unit away.
        if (p2_.x == p1_.x)
            p2_.x += 1;
        if (p2_.y == p1_.y)
            p2_.y += 1;
    }
    updateMapping();
}

void HpglInterpreter::scale(std::int64_t offset)
{
    double v[7];
    int n = 0;
    if (!parameters(v, n, 0, 7, offset))
        return;
    if ((n != 0 && n != 4 && n != 5 && n != 7)) {
        noteSkipped(offset);
        return;
    }
    if (n == 0) {
        scaling_ = Scaling::None;
        updateMapping();
        return;
    }
    const int type = n >= 5 ? static_cast<int>(v[4]) : 0;
    if (type < 0 || type > 2 || (type == 2 && (v[1] == 0 || v[3] == 0)) ||
        (type != 2 && (v[0] == v[1] || v[2] == v[3]))) {
        noteSkipped(offset);
        return;
    }
    std::copy(v, v + 4, sc_);
    scaling_ = type == 0   ? Scaling::Anisotropic
               : type == 1 ? Scaling::Isotropic
                           : Scaling::PointFactor;
    isoLeft_ = type == 1 && n == 7 ? std::clamp(v[5], 0.0, 100.0) : 50.0;
    isoBottom_ = type == 1 && n == 7 ? std::clamp(v[6], 0.0, 100.0) : 50.0;
    updateMapping();
}

void HpglInterpreter::rotate(std::int64_t offset)
{
    double v[1];
    int n = 0;
    if (!parameters(v, n, 0, 1, offset))
        return;
    const int r = n == 1 ? static_cast<int>(v[0]) : 0;
    if ((r != 0 && r != 90 && r != 180 && r != 270)) {
        noteSkipped(offset);
        return;
    }
    if (r == rotation_)
        return;
    // The pen stays where it is on paper; its coordinates turn with the axes. P1 and P2 keep
    // their values (IP; puts them back at the corners of the turned frame).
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
    at_ = turn(turn(at_, rotation_), (360 - r) % 360);
    rotation_ = r;
    plotter_.setRotation(r);
    plotter_.moveTo(at_);
    updateMapping();
}

void HpglInterpreter::window(std::int64_t offset)
{
    double v[4];
    int n = 0;
    if (!parameters(v, n, 0, 4, offset))
        return;
    if ((n != 0 && n != 4)) {
        noteSkipped(offset);
        return;
    }
    if (n == 0) {
        // Back to the page's limits: nothing beyond the sheet is drawn.
        if (!pageKnown_) {
            plotter_.clearWindow();
            return;
        }
        const bool turned = rotation_ == 90 || rotation_ == 270;
        plotter_.setWindow(
            {0.0, 0.0, turned ? pageWidth_ : pageLength_, turned ? pageLength_ : pageWidth_});
        return;
    }
    const HpglPoint a = toPlotter({v[0], v[1]});
    const HpglPoint b = toPlotter({v[2], v[3]});
    plotter_.setWindow(
        {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)});
}

void HpglInterpreter::pageSize(std::int64_t offset)
{
    double v[2];
    int n = 0;
    if (!parameters(v, n, 0, 2, offset))
        return;
    if (n == 0) {
        pageKnown_ = false;
        pageLength_ = PaperWidth;
        pageWidth_ = PaperHeight;
        return;
    }
    if (!(v[0] > 0) || (n == 2 && !(v[1] > 0))) {
        noteSkipped(offset);
        return;
    }
    pageKnown_ = true;
    pageLength_ = v[0];
    if (n == 2)
        pageWidth_ = v[1];
}

void HpglInterpreter::ticks(bool xAxis)
{
    const HpglPoint back = at_;
    const double span = xAxis ? p2_.y - p1_.y : p2_.x - p1_.x;
    const double plus = tickPlus_ / 100.0 * span;
    const double minus = tickMinus_ / 100.0 * span;
    const HpglPoint from =
        xAxis ? HpglPoint{at_.x, at_.y - minus} : HpglPoint{at_.x - minus, at_.y};
    const HpglPoint to = xAxis ? HpglPoint{at_.x, at_.y + plus} : HpglPoint{at_.x + plus, at_.y};
    plotter_.moveTo(from);
    plotter_.lineTo(to, false);
    plotter_.moveTo(back);
}

} // namespace ductora

namespace ductora {

// ---- labels ----------------------------------------------------------------------------------

void HpglInterpreter::labelTerminator()
{
    // DT t[,mode]: the byte right after DT ends labels; DT; brings back ETX.
    const int c = lexer_.peekByte();
    if (c < 0 || c == ';') {
        terminator_ = 0x03;
        printTerminator_ = false;
        lexer_.getByte();
        return;
    }
    lexer_.getByte();
    terminator_ = c;
    printTerminator_ = false;
    if (lexer_.peekByte() == ',') {
        double v = 0;
        lexer_.getByte();
        // Mode 0: the terminator is drawn as the label's last character.
        printTerminator_ = lexer_.number(v) == HpglLexer::Param::Number && v == 0 && c >= 0x20;
    }
    if (lexer_.peekByte() == ';')
        lexer_.getByte();
}

void HpglInterpreter::label(std::int64_t offset)
{
    if (offset >= 0) {
        labelText_.clear();
        for (int c = lexer_.getByte(); c >= 0; c = lexer_.getByte()) {
            const bool end = c == terminator_;
            if ((!end || printTerminator_) &&
                labelText_.size() < std::size_t(HpglLimits::MaxLabelCharacters))
                labelText_.push_back(static_cast<char>(c));
            if (end)
                break;
        }
    }
    if (polygonMode_)
        return;
    if (!HpglFont::standard()) {
        if (!labelText_.empty())
            noteSkipped(offset);
        return;
    }
    drawText(labelText_);
}

HpglInterpreter::CharacterFrame HpglInterpreter::characterFrame() const
{
    CharacterFrame f{};
    if (label_.sizeRelative) {
        f.width = label_.width / 100.0 * (p2_.x - p1_.x);
        f.height = label_.height / 100.0 * (p2_.y - p1_.y);
    } else {
        f.width = label_.width * 10.0 * UnitsPerMm;
        f.height = label_.height * 10.0 * UnitsPerMm;
    }
    double run = label_.run;
    double rise = label_.rise;
    if (label_.directionRelative) {
        run *= (p2_.x - p1_.x);
        rise *= (p2_.y - p1_.y);
    }
    const double length = std::hypot(run, rise);
    f.along = length > 0 && std::isfinite(length) ? HpglPoint{run / length, rise / length}
                                                  : HpglPoint{1, 0};
    f.up = {-f.along.y, f.along.x};
    return f;
}

void HpglInterpreter::moveByCells(double spaces, double lines, bool crlf)
{
    const CharacterFrame f = characterFrame();
    const double advance = 1.5 * f.width * (1.0 + label_.extraSpaces);
    const double lineStep = 2.0 * f.height * (1.0 + label_.extraLines);
    if (crlf) {
        label_.carriageReturn = {label_.carriageReturn.x - f.up.x * lineStep,
                                 label_.carriageReturn.y - f.up.y * lineStep};
        at_ = label_.carriageReturn;
    } else {
        const HpglPoint d{f.along.x * spaces * advance + f.up.x * lines * lineStep,
                          f.along.y * spaces * advance + f.up.y * lines * lineStep};
        at_ = {at_.x + d.x, at_.y + d.y};
        label_.carriageReturn = {label_.carriageReturn.x + f.up.x * lines * lineStep,
                                 label_.carriageReturn.y + f.up.y * lines * lineStep};
    }
    plotter_.moveTo(at_);
}

void HpglInterpreter::drawText(std::string_view text)
{
    const CharacterFrame f = characterFrame();
    if (!(std::fabs(f.width) > 0) || !(std::fabs(f.height) > 0) || !std::isfinite(f.width) ||
        !std::isfinite(f.height)) {
        return;
    }
    const double advance = 1.5 * f.width * (1.0 + label_.extraSpaces);
    const double lineStep = 2.0 * f.height * (1.0 + label_.extraLines);
    const double sx = f.width / HpglFont::BodyWidth;
    const double sy = f.height / HpglFont::CapHeight;
    const auto place = [&](HpglPoint origin, double u, double v) {
        return HpglPoint{origin.x + f.along.x * u + f.up.x * v,
                         origin.y + f.along.y * u + f.up.y * v};
    };

    // Where the first line starts relative to the pen, by the label origin.
    const int o = label_.origin > 10 ? label_.origin - 10 : label_.origin;
    const bool offsetOrigin = label_.origin > 10;
    const auto lineStart = [&](HpglPoint pen, std::string_view line) {
        std::size_t printable = 0;
        for (unsigned char c : line)
            printable += c >= 0x20 ? 1 : 0;
        const double length = printable == 0 ? 0 : (double(printable) - 1) * advance + f.width;
        double u = 0;
        double v = 0;
        const int column = (o - 1) / 3; // 0 left, 1 centre, 2 right
        const int row = (o - 1) % 3;    // 0 bottom, 1 centre, 2 top
        u = column == 0 ? 0 : column == 1 ? -length / 2 : -length;
        v = row == 0 ? 0 : row == 1 ? -f.height / 2 : -f.height;
        if (offsetOrigin) {
            u += column == 0 ? f.width / 2 : column == 2 ? -f.width / 2 : 0;
            v += row == 0 ? f.height / 2 : row == 2 ? -f.height / 2 : 0;
        }
        return place(pen, u, v);
    };

    bool alternate = label_.alternate;
    const HpglPoint before = at_;
    const auto portion = [&](std::size_t from) {
        const std::string_view rest = text.substr(from);
        return rest.substr(0, rest.find_first_of("\r\n"));
    };
    // The label starts at the pen (after CP, or after an earlier label it joins on to); each
    // part after a carriage return is placed by the label origin anew at the return point.
    HpglPoint cursor = lineStart(at_, portion(0));
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '\r') {
            cursor = lineStart(label_.carriageReturn, portion(i + 1));
            continue;
        }
        if (c == '\n') {
            // A line feed keeps the column; the carriage-return point moves down with it.
            label_.carriageReturn = place(label_.carriageReturn, 0, -lineStep);
            cursor = place(cursor, 0, -lineStep);
            continue;
        }
        if (c == 0x08) {
            cursor = place(cursor, -advance, 0);
            continue;
        }
        if (c == 0x0E || c == 0x0F) {
            alternate = c == 0x0E;
            continue;
        }
        if (c < 0x20)
            continue;
        const HpglFont* font =
            alternate && HpglFont::alternate() ? HpglFont::alternate() : HpglFont::standard();
        const HpglFont::Glyph& g = font->glyph(c);
        for (std::size_t s = 0; s < g.starts.size(); ++s) {
            const std::size_t from = g.starts[s];
            const std::size_t to = s + 1 < g.starts.size() ? g.starts[s + 1] : g.points.size();
            for (std::size_t k = from; k < to; ++k) {
                const double gy = g.points[k].y * sy;
                const double gx =
                    (g.points[k].x - g.advance / 2.0) * sx + f.width / 2 + gy * label_.slant;
                const HpglPoint p = place(cursor, gx, gy);
                if (k == from)
                    plotter_.moveTo(p);
                else
                    plotter_.lineTo(p, false);
            }
        }
        cursor = place(cursor, advance, 0);
        if (plotter_.full())
            return;
    }
    // With an origin on the label's left a following label joins on: the pen stays where the
    // next character would go. Otherwise it goes back to where the label started.
    const int column = (o - 1) / 3;
    at_ = column == 0 ? cursor : before;
    plotter_.moveTo(at_);
}

void HpglInterpreter::drawSymbol()
{
    const HpglFont* font = HpglFont::standard();
    if (!font)
        return;
    const CharacterFrame f = characterFrame();
    const HpglPoint back = at_;
    const HpglPoint corner{at_.x - f.along.x * f.width / 2 - f.up.x * f.height / 2,
                           at_.y - f.along.y * f.width / 2 - f.up.y * f.height / 2};
    at_ = corner;
    const int savedOrigin = label_.origin;
    label_.origin = 1;
    const HpglPoint savedReturn = label_.carriageReturn;
    label_.carriageReturn = corner;
    const char text[1] = {static_cast<char>(symbol_)};
    drawText(std::string_view(text, 1));
    label_.origin = savedOrigin;
    label_.carriageReturn = savedReturn;
    at_ = back;
    plotter_.moveTo(at_);
}

} // namespace ductora

namespace ductora {

// BZ / BR: cubic Bézier curves from the pen, three pairs each (two control points and the
// end), flattened into chords about a millimetre long.
void HpglInterpreter::bezier(bool relative, std::int64_t offset)
{
    for (;;) {
        double v[6];
        int n = 0;
        for (; n < 6; ++n) {
            const HpglLexer::Param p = lexer_.number(v[n]);
            if (p == HpglLexer::Param::Bad || (p == HpglLexer::Param::Number && !inRange(v[n]))) {
                lexer_.skipRest();
                noteSkipped(offset);
                return;
            }
            if (p == HpglLexer::Param::End)
                break;
        }
        if (n < 6) {
            if (n > 0)
                noteSkipped(offset);
            return;
        }
        const HpglPoint s = toUser(at_);
        HpglPoint c[3];
        for (int i = 0; i < 3; ++i) {
            c[i] = relative ? HpglPoint{s.x + v[2 * i], s.y + v[2 * i + 1]}
                            : HpglPoint{v[2 * i], v[2 * i + 1]};
        }
        const HpglPoint p0 = at_;
        const HpglPoint p1 = toPlotter(c[0]), p2 = toPlotter(c[1]), p3 = toPlotter(c[2]);
        const double hull = std::hypot(p1.x - p0.x, p1.y - p0.y) +
                            std::hypot(p2.x - p1.x, p2.y - p1.y) +
                            std::hypot(p3.x - p2.x, p3.y - p2.y);
        const int steps = static_cast<int>(std::clamp(std::ceil(hull / UnitsPerMm), 1.0, 64.0));
        for (int i = 1; i <= steps; ++i) {
            const double t = double(i) / steps;
            const double u = 1 - t;
            const double a = u * u * u, b = 3 * u * u * t, cc = 3 * u * t * t, d = t * t * t;
            plotTo({a * p0.x + b * p1.x + cc * p2.x + d * p3.x,
                    a * p0.y + b * p1.y + cc * p2.y + d * p3.y});
        }
        if (plotter_.full())
            return;
    }
}

} // namespace ductora
