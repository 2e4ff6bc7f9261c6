#include "hpgl/HpglLabels.h"

#include "hpgl/HpglFont.h"
#include "hpgl/HpglImport.h"

#include <algorithm>
#include <cmath>

namespace ductora {
namespace {

// Bytes a label draws: not the control codes below 32, nor those of 128 to 159.
bool printing(unsigned char c)
{
    return c >= 0x20 && !(c >= 0x80 && c < 0xA0);
}

} // namespace

void labelTerminator(HpglState& st)
{
    // DT t[,mode]: the byte right after DT ends labels; DT; brings back ETX.
    const int c = st.lexer.peekByte();
    if (c < 0 || c == ';') {
        st.terminator = 0x03;
        st.printTerminator = false;
        st.lexer.getByte();
        return;
    }
    st.lexer.getByte();
    st.terminator = c;
    st.printTerminator = false;
    if (st.lexer.peekByte() == ',') {
        double v = 0;
        st.lexer.getByte();
        // Mode 0: the terminator is drawn as the label's last character.
        st.printTerminator = st.lexer.number(v) == HpglLexer::Param::Number && v == 0 && c >= 0x20;
    }
    if (st.lexer.peekByte() == ';')
        st.lexer.getByte();
}

void label(HpglState& st, bool readText)
{
    if (readText) {
        st.labelText.clear();
        for (int c = st.lexer.getByte(); c >= 0; c = st.lexer.getByte()) {
            const bool end = c == st.terminator;
            if ((!end || st.printTerminator) &&
                st.labelText.size() < std::size_t(HpglLimits::MaxLabelCharacters))
                st.labelText.push_back(static_cast<char>(c));
            if (end)
                break;
        }
    }
    if (st.polygonMode)
        return;
    if (!HpglFont::standard()) {
        if (!st.labelText.empty())
            st.noteSkipped();
        return;
    }
    drawText(st, st.labelText);
}

CharacterFrame characterFrame(const HpglState& st)
{
    CharacterFrame f{};
    const HpglFontDefinition& font =
        st.label.alternate ? st.label.alternateFont : st.label.standardFont;
    if (st.label.sizeFromFont && font.given) {
        // A point is 1016/72 plotter units. A fixed font's pitch sets its cell (1.5 character
        // widths); both keep the characters' proportions of 1 wide to 2 high.
        constexpr double UnitsPerPoint = 1016.0 / 72.0;
        if (font.proportional) {
            f.height = font.points * UnitsPerPoint;
            f.width = f.height / 2.0;
        } else {
            f.width = 1016.0 / font.pitch / 1.5;
            f.height = 2.0 * f.width;
        }
    } else if (st.label.sizeRelative) {
        f.width = st.label.width / 100.0 * (st.p2.x - st.p1.x);
        f.height = st.label.height / 100.0 * (st.p2.y - st.p1.y);
    } else {
        f.width = st.label.width * 10.0 * UnitsPerMm;
        f.height = st.label.height * 10.0 * UnitsPerMm;
    }
    double run = st.label.run;
    double rise = st.label.rise;
    if (st.label.directionRelative) {
        run *= (st.p2.x - st.p1.x);
        rise *= (st.p2.y - st.p1.y);
    }
    const double length = std::hypot(run, rise);
    f.along = length > 0 && std::isfinite(length) ? HpglPoint{run / length, rise / length}
                                                  : HpglPoint{1, 0};
    f.up = {-f.along.y, f.along.x};
    return f;
}

void moveByCells(HpglState& st, double spaces, double lines, bool crlf)
{
    const CharacterFrame f = characterFrame(st);
    const double advance = 1.5 * f.width * (1.0 + st.label.extraSpaces);
    const double lineStep = 2.0 * f.height * (1.0 + st.label.extraLines);
    if (crlf) {
        st.label.carriageReturn = {st.label.carriageReturn.x - f.up.x * lineStep,
                                   st.label.carriageReturn.y - f.up.y * lineStep};
        st.at = st.label.carriageReturn;
    } else {
        const HpglPoint d{f.along.x * spaces * advance + f.up.x * lines * lineStep,
                          f.along.y * spaces * advance + f.up.y * lines * lineStep};
        st.at = {st.at.x + d.x, st.at.y + d.y};
        st.label.carriageReturn = {st.label.carriageReturn.x + f.up.x * lines * lineStep,
                                   st.label.carriageReturn.y + f.up.y * lines * lineStep};
    }
    st.plotter.moveTo(st.at);
}

void drawText(HpglState& st, std::string_view text)
{
    const CharacterFrame f = characterFrame(st);
    if (!(std::fabs(f.width) > 0) || !(std::fabs(f.height) > 0) || !std::isfinite(f.width) ||
        !std::isfinite(f.height)) {
        return;
    }
    const double advance = 1.5 * f.width * (1.0 + st.label.extraSpaces);
    const double lineStep = 2.0 * f.height * (1.0 + st.label.extraLines);
    // The step from one character to the next and a line feed, along and up the characters:
    // a stacked path (DV1, DV3) steps by cell heights and feeds lines by cell widths. A line
    // feed goes a quarter turn clockwise from the path, or the other way with DV's second
    // parameter.
    const int path = st.label.path;
    const bool stacked = path == 1 || path == 3;
    const double stepLength = stacked ? 2.0 * f.height * (1.0 + st.label.extraSpaces) : advance;
    const double feedLength = stacked ? 1.5 * f.width * (1.0 + st.label.extraLines) : lineStep;
    const HpglPoint pathDirection = path == 0   ? HpglPoint{1, 0}
                                    : path == 1 ? HpglPoint{0, -1}
                                    : path == 2 ? HpglPoint{-1, 0}
                                                : HpglPoint{0, 1};
    const HpglPoint step{pathDirection.x * stepLength, pathDirection.y * stepLength};
    const HpglPoint feed =
        st.label.lineFeedUp
            ? HpglPoint{-pathDirection.y * feedLength, pathDirection.x * feedLength}
            : HpglPoint{pathDirection.y * feedLength, -pathDirection.x * feedLength};
    const double sx = f.width / HpglFont::BodyWidth;
    const double sy = f.height / HpglFont::CapHeight;
    const auto place = [&](HpglPoint origin, double u, double v) {
        return HpglPoint{origin.x + f.along.x * u + f.up.x * v,
                         origin.y + f.along.y * u + f.up.y * v};
    };

    // Where the first line starts relative to the pen, by the label origin.
    const int o = st.label.origin > 10 ? st.label.origin - 10 : st.label.origin;
    const bool offsetOrigin = st.label.origin > 10;
    const auto lineStart = [&](HpglPoint pen, std::string_view line) {
        std::size_t printable = 0;
        for (unsigned char c : line)
            printable += printing(c) ? 1 : 0;
        // Along the label's own path its length; across a stacked or leftward path, one cell.
        const double length = printable == 0 ? 0
                              : path == 0    ? (double(printable) - 1) * advance + f.width
                                             : f.width;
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

    bool alternate = st.label.alternate;
    const HpglPoint before = st.at;
    // A portion is what the label holds up to the next carriage return; its line feeds only
    // move it, so they are not part of its length.
    const auto portion = [&](std::size_t from) {
        const std::string_view rest = text.substr(from);
        return rest.substr(0, rest.find('\r'));
    };
    // The label starts at the pen (after CP, or after an earlier label it joins on to); each
    // portion after a carriage return is placed by the label origin anew at the return point,
    // as the line feeds after it move that point.
    HpglPoint cursor = lineStart(st.at, portion(0));
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '\r') {
            cursor = lineStart(st.label.carriageReturn, portion(i + 1));
            continue;
        }
        if (c == '\n') {
            // A line feed keeps the column; the carriage-return point moves with it.
            st.label.carriageReturn = place(st.label.carriageReturn, feed.x, feed.y);
            cursor = place(cursor, feed.x, feed.y);
            continue;
        }
        if (c == 0x08) {
            cursor = place(cursor, -step.x, -step.y);
            continue;
        }
        if (c == 0x0E || c == 0x0F) {
            alternate = c == 0x0E;
            continue;
        }
        if (!printing(c))
            continue;
        const HpglFont* font =
            alternate && HpglFont::alternate() ? HpglFont::alternate() : HpglFont::standard();
        const HpglFont::Glyph* found = font->glyphFor(
            characterOf(c, alternate ? st.label.alternateSet : st.label.standardSet));
        if (!found)
            ++st.report.MissingCharacters;
        const HpglFont::Glyph& g = found ? *found : font->missing();
        for (std::size_t s = 0; s < g.starts.size(); ++s) {
            const std::size_t from = g.starts[s];
            const std::size_t to = s + 1 < g.starts.size() ? g.starts[s + 1] : g.points.size();
            for (std::size_t k = from; k < to; ++k) {
                const double gy = g.points[k].y * sy;
                const double gx =
                    (g.points[k].x - g.advance / 2.0) * sx + f.width / 2 + gy * st.label.slant;
                const HpglPoint p = place(cursor, gx, gy);
                if (k == from)
                    st.plotter.moveTo(p);
                else
                    st.plotter.lineTo(p, false);
            }
        }
        cursor = place(cursor, step.x, step.y);
        if (st.plotter.full())
            return;
    }
    // With an origin on the label's left a following label joins on: the pen stays where the
    // next character would go. Otherwise it goes back to where the label started.
    const int column = (o - 1) / 3;
    st.at = column == 0 ? cursor : before;
    st.plotter.moveTo(st.at);
}

void drawSymbol(HpglState& st)
{
    const HpglFont* font = HpglFont::standard();
    if (!font)
        return;
    const CharacterFrame f = characterFrame(st);
    const HpglPoint back = st.at;
    const HpglPoint corner{st.at.x - f.along.x * f.width / 2 - f.up.x * f.height / 2,
                           st.at.y - f.along.y * f.width / 2 - f.up.y * f.height / 2};
    st.at = corner;
    const int savedOrigin = st.label.origin;
    st.label.origin = 1;
    const HpglPoint savedReturn = st.label.carriageReturn;
    st.label.carriageReturn = corner;
    const char text[1] = {static_cast<char>(st.symbol)};
    drawText(st, std::string_view(text, 1));
    st.label.origin = savedOrigin;
    st.label.carriageReturn = savedReturn;
    st.at = back;
    st.plotter.moveTo(st.at);
}

void bufferLabel(HpglState& st)
{
    // A label kept for PB.
    st.buffered.clear();
    for (int c = st.lexer.getByte(); c >= 0 && c != st.terminator; c = st.lexer.getByte()) {
        if (st.buffered.size() < std::size_t(HpglLimits::MaxLabelCharacters))
            st.buffered.push_back(static_cast<char>(c));
    }
}

void printBuffer(HpglState& st)
{
    double v[1];
    bool bad = false;
    st.numbers(v, 0, bad);
    st.labelText = st.buffered;
    label(st, false);
}

void characterSize(HpglState& st, bool relative)
{
    double v[2];
    int n = 0;
    if (!st.parameters(v, n, 0, 2))
        return;
    if (n == 1 || (n == 2 && (v[0] == 0 || v[1] == 0))) {
        st.noteSkipped();
        return;
    }
    st.label.sizeRelative = relative;
    // SI; goes back to the font's own size, SR; to the default relative size.
    st.label.sizeFromFont = n == 0 && !relative;
    if (n == 2) {
        st.label.width = v[0];
        st.label.height = v[1];
    } else if (relative) {
        st.label.width = 0.75;
        st.label.height = 1.5;
    } else {
        st.label.sizeRelative = true;
        st.label.width = 0.75;
        st.label.height = 1.5;
    }
}

// SD / AD kind,value,...: the font's attributes in pairs; the spacing (2), the pitch (3) and
// the height (4) size the labels. The symbol set, posture, weight and typeface do not change
// the stroke font.
void fontDefinition(HpglState& st, bool alternate)
{
    double v[20];
    int n = 0;
    if (!st.parameters(v, n, 0, 20))
        return;
    HpglFontDefinition font;
    for (int i = 0; i + 1 < n; i += 2) {
        const double kind = v[i];
        const double value = v[i + 1];
        if (kind == 2 && (value == 0 || value == 1)) {
            font.proportional = value == 1;
            font.given = true;
        } else if (kind == 3 && value > 0) {
            font.pitch = std::min(value, 32767.0);
            font.given = true;
        } else if (kind == 4 && value > 0) {
            font.points = std::min(value, 32767.0);
            font.given = true;
        } else if (kind == 1) {
            (alternate ? st.label.alternateSet : st.label.standardSet) =
                characterSetNumbered(value);
        } else if (kind < 1 || kind > 7 || kind != std::floor(kind)) {
            st.noteSkipped();
        }
    }
    if (n % 2 != 0)
        st.noteSkipped(WrongNumberOfParameters); // a kind without its value
    (alternate ? st.label.alternateFont : st.label.standardFont) = font;
}

// CS n / CA n: the standard and the alternate character set; CS; and CA; go back to
// Roman-8.
void characterSet(HpglState& st, bool alternate)
{
    double v[1];
    int n = 0;
    if (!st.parameters(v, n, 0, 1))
        return;
    (alternate ? st.label.alternateSet : st.label.standardSet) =
        n == 1 ? characterSetNumbered(v[0]) : HpglCharacterSet::Roman8;
}

// DV path[,line]: the direction characters follow one another, turned from DI/DR's, and the
// side line feeds go to.
void textPath(HpglState& st)
{
    double v[2];
    int n = 0;
    if (!st.parameters(v, n, 0, 2))
        return;
    const int path = n >= 1 ? static_cast<int>(v[0]) : 0;
    const int line = n >= 2 ? static_cast<int>(v[1]) : 0;
    if ((n >= 1 && (path != v[0] || path < 0 || path > 3)) ||
        (n >= 2 && (line != v[1] || line < 0 || line > 1))) {
        st.noteSkipped();
        return;
    }
    st.label.path = path;
    st.label.lineFeedUp = line == 1;
}

void labelDirection(HpglState& st, bool relative)
{
    double v[2];
    int n = 0;
    if (!st.parameters(v, n, 0, 2))
        return;
    if (n == 1 || (n == 2 && v[0] == 0 && v[1] == 0)) {
        st.noteSkipped();
        return;
    }
    st.label.directionRelative = relative;
    st.label.run = n == 2 ? v[0] : 1.0;
    st.label.rise = n == 2 ? v[1] : 0.0;
}

void characterSlant(HpglState& st)
{
    double v[1];
    int n = 0;
    if (!st.parameters(v, n, 0, 1))
        return;
    st.label.slant = n == 1 ? std::clamp(v[0], -100.0, 100.0) : 0.0;
}

void labelOrigin(HpglState& st)
{
    double v[1];
    bool bad = false;
    const int n = st.numbers(v, 1, bad);
    const int o = n == 1 ? static_cast<int>(v[0]) : 1;
    if (bad ||
        (n == 1 && (v[0] != o || !((o >= 1 && o <= 9) || (o >= 11 && o <= 19) || o == 21)))) {
        st.noteSkipped();
        return;
    }
    st.label.origin = o == 21 ? 1 : o;
    st.label.carriageReturn = st.at;
}

void extraSpace(HpglState& st)
{
    double v[2];
    bool bad = false;
    const int n = st.numbers(v, 2, bad);
    st.label.extraSpaces = n >= 1 ? std::clamp(v[0], -100.0, 100.0) : 0.0;
    st.label.extraLines = n >= 2 ? std::clamp(v[1], -100.0, 100.0) : 0.0;
    if (bad)
        st.noteSkipped();
}

void characterPlot(HpglState& st)
{
    double v[2];
    int n = 0;
    if (!st.parameters(v, n, 0, 2))
        return;
    if (n == 1) {
        st.noteSkipped(WrongNumberOfParameters);
        return;
    }
    moveByCells(st, n == 2 ? std::clamp(v[0], -1e4, 1e4) : 0.0,
                n == 2 ? std::clamp(v[1], -1e4, 1e4) : -1.0, n == 0);
}

void selectCharacterSet(HpglState& st, bool alternate)
{
    double v[1];
    bool bad = false;
    st.numbers(v, 0, bad);
    st.label.alternate = alternate;
}

void symbolMode(HpglState& st)
{
    const int c = st.lexer.peekByte();
    if (c > 0x20 && c != ';' && c < 0x7F) {
        st.lexer.getByte();
        st.symbol = c;
    } else {
        st.symbol = 0;
    }
    st.lexer.skipRest();
}

} // namespace ductora
