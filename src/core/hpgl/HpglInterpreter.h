#pragma once

#include "common/DrawingDocument.h"
#include "hpgl/HpglFont.h"
#include "hpgl/HpglLexer.h"
#include "hpgl/HpglPlotter.h"
#include "hpgl/HpglPolygon.h"

#include <cmath>
#include <string>
#include <string_view>

namespace ductora {

// How labels are drawn: SI/SR, DI/DR, SL, LO, ES and the character set in use.
struct HpglLabelStyle {
    bool sizeRelative = true;
    double width = 0.75, height = 1.5; // per cent of P2 - P1, or cm when absolute
    bool directionRelative = false;
    double run = 1.0, rise = 0.0;
    double slant = 0.0; // tangent
    int origin = 1;
    double extraSpaces = 0.0, extraLines = 0.0;
    bool alternate = false;
    HpglPoint carriageReturn; // where a CR in a label returns to, plotter units
};

// The plotter's state and its commands: reads mnemonics and parameters from the lexer and
// draws through the plotter. User units, P1/P2, rotation, line types, the polygon buffer
// and the label settings live here; what reaches paper goes through HpglPlotter.
class HpglInterpreter {
public:
    HpglInterpreter(HpglLexer& lexer, LoadReport& report, std::int64_t maxCommands,
                    std::int64_t maxWork);

    // Runs to the end of the bytes or until the plotter is full.
    void run();
    HpglPlotter& plotter() { return plotter_; }

private:
    // The default sheet: a plotter of the 7475A kind on an A/A4 sheet in landscape.
    static constexpr double PaperWidth = 10500.0;
    static constexpr double PaperHeight = 8000.0;

    enum class Scaling { None, Anisotropic, Isotropic, PointFactor };
    // Parameters beyond the range of HP-GL/2 numbers are not taken.
    static constexpr double MaxParameter = 1073741823.0;

    void dispatch(char a, char b, std::int64_t offset);
    void noteSkipped(std::int64_t offset);
    void noteSkippedHere(std::int64_t offset) { noteSkipped(offset); }

    // Parameters: up to `most` numbers into v; returns how many. On a malformed parameter the
    // rest of the command is skipped and `bad` set.
    int numbers(double* v, int most, bool& bad);
    bool inRange(double v) const;
    // The same, noting the command as skipped when a parameter is malformed or fewer than
    // `least` are given.
    bool parameters(double* v, int& n, int least, int most, std::int64_t offset);

    void initialize();
    void defaults();
    void setDefaultP1P2();
    void updateMapping();

    HpglPoint toPlotter(HpglPoint user) const;
    HpglPoint toUser(HpglPoint plotter) const;
    HpglPoint relativeToPlotter(HpglPoint delta) const;
    double diagonal() const;

    // Drawing through the current mode: normal strokes, or the polygon buffer.
    void penTo(HpglPoint plotterPoint, bool down);
    void plotTo(HpglPoint plotterPoint); // with the pen as it is (up: move, down: line)
    void afterPoint();                   // symbol mode

    void coordinates(bool relative, int penChange, std::int64_t offset); // PA PR PU PD
    void encodedPolyline(std::int64_t offset);
    void arc(bool relative, std::int64_t offset);
    void threePointArc(bool relative, std::int64_t offset);
    void circle(std::int64_t offset);
    void rectangle(bool relative, bool fill, std::int64_t offset);
    void wedge(bool fill, std::int64_t offset);
    void polygonMode(std::int64_t offset);
    void fillPolygon(const HpglPolygon& polygon, bool evenOdd);
    void edgePolygon(const HpglPolygon& polygon);
    void fillType(std::int64_t offset);
    void lineType(std::int64_t offset);
    void penWidth(std::int64_t offset);
    void label(std::int64_t offset);
    void labelTerminator();
    void ticks(bool xAxis);
    void drawSymbol();
    // CP: moves by character cells along the label direction; crlf: to the next line's start.
    void moveByCells(double spaces, double lines, bool crlf);
    // The size of a character (width, height) and the unit vectors along and across a line,
    // in plotter units.
    struct CharacterFrame {
        double width, height;
        HpglPoint along, up;
    };
    CharacterFrame characterFrame() const;
    // Draws the text from the current position as LB does, leaving the pen after it.
    void drawText(std::string_view text);
    void window(std::int64_t offset);
    void pageSize(std::int64_t offset);
    void scale(std::int64_t offset);
    void inputP1P2(bool relative, std::int64_t offset);
    void rotate(std::int64_t offset);

    // The chord angle, in degrees, for an arc of the given radius in user units.
    double chordAngle(double radius, double parameter) const;
    // Points along an arc around centre (user units), from start through sweep degrees;
    // the first point is not included.
    template <typename Emit>
    void arcPoints(HpglPoint centre, HpglPoint start, double sweep, double chord, Emit&& visit);

    void bezier(bool relative, std::int64_t offset);

    HpglLexer& lexer_;
    bool noted_ = false; // the current command has been counted as skipped
    std::int64_t commandOffset_ = 0;
    LoadReport& report_;
    HpglPlotter plotter_;
    HpglLabelStyle label_;

    // Geometry
    HpglPoint p1_, p2_;
    int rotation_ = 0;
    Scaling scaling_ = Scaling::None;
    double sc_[4] = {0, 0, 0, 0};
    double isoLeft_ = 50.0, isoBottom_ = 50.0;
    double ax_ = 1, bx_ = 0, ay_ = 1, by_ = 0; // plotter = a * user + b
    // The page PS names, in plotter units, along X and Y before rotation: the limits IW
    // without parameters clips to. Until a PS the page is unknown and IW; clips nothing.
    bool pageKnown_ = false;
    double pageLength_ = PaperWidth, pageWidth_ = PaperHeight;

    // Pen
    HpglPoint at_; // current position, plotter units
    bool penDown_ = false;
    bool relativePlotting_ = false;
    double chordTolerance_ = 0; // 0: by angle; 1: by deviation
    double penWidthMm_[9] = {};
    bool widthRelative_ = false;

    // Line type as last set, for LT99 and after changes of P1/P2
    int lineTypeNumber_ = 0;
    bool lineTypeSolid_ = true;
    double lineTypeLength_ = 4.0;
    int lineTypeMode_ = 0;
    void applyLineType();

    // Fill type
    int fillKind_ = 1;
    double fillSpacing_ = 0, fillAngle_ = 0;

    // Polygon buffer
    bool polygonMode_ = false;
    HpglPolygon polygon_;

    // Symbol mode
    int symbol_ = 0;

    // Tick lengths, per cent of P2 - P1
    double tickPlus_ = 0.5, tickMinus_ = 0.5;

    // Labels
    int terminator_ = 0x03;
    bool printTerminator_ = false;
    std::string labelText_;
    std::string buffered_;
};

// What every coordinate goes through, kept inline.
inline bool HpglInterpreter::inRange(double v) const
{
    return std::fabs(v) <= MaxParameter;
}

inline HpglPoint HpglInterpreter::toPlotter(HpglPoint u) const
{
    return {ax_ * u.x + bx_, ay_ * u.y + by_};
}

inline void HpglInterpreter::penTo(HpglPoint p, bool down)
{
    at_ = p;
    if (polygonMode_) {
        if (down)
            polygon_.lineTo(p);
        else
            polygon_.moveTo(p);
    } else if (down) {
        plotter_.lineTo(p);
    } else {
        plotter_.moveTo(p);
    }
}

inline void HpglInterpreter::plotTo(HpglPoint p)
{
    if (!std::isfinite(p.x) || !std::isfinite(p.y))
        return;
    penTo(p, penDown_);
    label_.carriageReturn = p;
    afterPoint();
}

inline void HpglInterpreter::afterPoint()
{
    if (symbol_ != 0 && !polygonMode_)
        drawSymbol();
}

} // namespace ductora
