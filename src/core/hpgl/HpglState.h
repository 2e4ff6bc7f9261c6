#pragma once

#include "common/DrawingDocument.h"
#include "hpgl/HpglFont.h"
#include "hpgl/HpglLexer.h"
#include "hpgl/HpglPage.h"
#include "hpgl/HpglPlotter.h"
#include "hpgl/HpglPolygon.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

namespace ductora {

// The plotter's units: 40 to the millimetre.
constexpr double UnitsPerMm = 40.0;

constexpr double degrees(double radians)
{
    return radians * 180.0 / std::numbers::pi;
}
constexpr double radians(double degrees)
{
    return degrees * std::numbers::pi / 180.0;
}

// A font as SD (the standard font) or AD (the alternate) describes it; only its size reaches
// paper: the height of a proportional font, the pitch of a fixed one.
struct HpglFontDefinition {
    bool given = false; // a size was given by SD/AD since IN or DF
    bool proportional = false;
    double pitch = 9.0;   // characters per inch
    double points = 11.5; // height
};

// How labels are drawn: SI/SR, SD/AD, DI/DR, DV, SL, LO, ES and the character set in use.
struct HpglLabelStyle {
    // Labels take the size of the font in use (SD/AD) until SI or SR gives one; SI; gives the
    // font's size back.
    bool sizeFromFont = true;
    HpglFontDefinition standardFont, alternateFont;
    // What label bytes above 127 stand for: CS/SD for the standard set, CA/AD the alternate.
    HpglCharacterSet standardSet = HpglCharacterSet::Roman8;
    HpglCharacterSet alternateSet = HpglCharacterSet::Roman8;
    bool sizeRelative = true;
    double width = 0.75, height = 1.5; // per cent of P2 - P1, or cm when absolute
    bool directionRelative = false;
    double run = 1.0, rise = 0.0;
    double slant = 0.0;      // tangent
    int path = 0;            // DV: 0 right, 1 down, 2 left, 3 up, along DI/DR's direction
    bool lineFeedUp = false; // DV's second parameter: line feeds to the other side
    int origin = 1;
    double extraSpaces = 0.0, extraLines = 0.0;
    bool alternate = false;
    HpglPoint carriageReturn; // where a CR in a label returns to, plotter units
};

// Everything an HP-GL plotter remembers between commands, and what every command group
// needs: its parameters, the count of what it skips, the mapping from user units to plotter
// units and the way points reach the pen. The command groups build on this and on nothing
// above it.
struct HpglState {
    HpglState(HpglLexer& lexer, LoadReport& report, std::int64_t maxCommands, std::int64_t maxWork,
              const PenTable<Color>& penColors);

    // The default sheet: a plotter of the 7475A kind on an A/A4 sheet in landscape.
    static constexpr double PaperWidth = 10500.0;
    static constexpr double PaperHeight = 8000.0;
    // Parameters beyond the range of HP-GL/2 numbers are not taken.
    static constexpr double MaxParameter = 1073741823.0;

    enum class Scaling { None, Anisotropic, Isotropic, PointFactor };

    // ---- parameters and the skip report

    // Counts the current command once as not understood, however much of it is wrong.
    void noteSkipped(HpglError why = ParameterOutOfRange);
    // Up to `most` numbers into v; returns how many. A malformed parameter skips the rest
    // of the command, counts it as not understood and sets `bad` (the command may still act
    // on the numbers before it); numbers beyond `most` are dropped and counted the same way.
    int numbers(double* v, int most, bool& bad);
    // The same, also counting the command when fewer than `least` are given; false then.
    bool parameters(double* v, int& n, int least, int most);
    bool inRange(double v) const { return std::fabs(v) <= MaxParameter; }

    // ---- the frame and the mapping

    // The sheet as the plot's axes see it: width and height, turned with RO 90 and 270. On a
    // plotter's page that is its hard-clip area, which IR's percentages are taken of.
    bool turned() const { return rotation == 90 || rotation == 270; }
    HpglPoint paperSize() const
    {
        const HpglPoint size =
            page ? HpglPoint{page->clipRight, page->clipTop} : HpglPoint{PaperWidth, PaperHeight};
        return turned() ? HpglPoint{size.y, size.x} : size;
    }
    // Where the axes RO turns by `degrees` have their (0, 0), in plotter units before
    // rotation: on a plotter's page RO turns and shifts them, so that the origin is the lower
    // left corner of the turned hard-clip area. Without a page (a drawing fitted to the
    // sheet) the axes turn about (0, 0).
    HpglPoint turnedOrigin(int degrees) const;
    void setDefaultP1P2();
    // Everything IN and DF set back, except P1/P2 and rotation.
    void defaults();
    // Recomputes user → plotter units after P1/P2 or SC change, and what hangs on P2 - P1.
    void updateMapping();
    HpglPoint toPlotter(HpglPoint user) const { return {ax * user.x + bx, ay * user.y + by}; }
    HpglPoint toUser(HpglPoint plotter) const;
    double diagonal() const;
    // The line type as last set, handed to the plotter with its length at the current P1/P2.
    void applyLineType();

    // ---- pens

    // Takes the file's pen n: the carousel's pen nearest the colour the file gave it, or
    // without a colour pen n itself (brought into the carousel).
    void selectFilePen(int pen);
    // Hands the plotter the width the lines of the file's pen are drawn with: PW's when the
    // file gave one, else PT's thickness, else 0.35 mm. Called whenever one of them, the
    // pen, the width units or P1/P2 (for relative widths) changes.
    void applyPenWidth();

    // ---- points

    // The pen to a point in plotter units, through the polygon buffer in polygon mode.
    void penTo(HpglPoint plotterPoint, bool down)
    {
        at = plotterPoint;
        if (polygonMode) {
            polygon.penTo(plotterPoint, down);
        } else if (down) {
            plotter.lineTo(plotterPoint);
        } else {
            plotter.moveTo(plotterPoint);
        }
    }

    HpglLexer& lexer;
    LoadReport& report;
    HpglPlotter plotter;
    bool noted = false; // the current command has been counted as skipped
    std::int64_t commandOffset = 0;

    // Geometry
    std::optional<HpglPage> page; // the plotter's page, when the drawing is placed on one
    HpglPoint p1, p2;
    int rotation = 0;
    bool everTurned = false; // RO turned the axes at some point
    Scaling scaling = Scaling::None;
    double sc[4] = {0, 0, 0, 0};
    double isoLeft = 50.0, isoBottom = 50.0;
    double ax = 1, bx = 0, ay = 1, by = 0; // plotter = a * user + b
    // The page PS names, in plotter units, along X and Y before rotation: the limits IW
    // without parameters clips to. Until a PS the page is unknown and IW; clips nothing.
    bool pageKnown = false;
    double pageLength = PaperWidth, pageWidth = PaperHeight;

    // Pen
    HpglPoint at; // current position, plotter units
    bool penDown = false;
    bool relativePlotting = false;
    double chordTolerance = 0; // 0: by angle; 1: by deviation
    double penWidthMm[9] = {};
    int filePen = 1;                 // the pen as the file numbers it
    std::map<int, Color> fileColors; // PC's colours by the file's pen number
    static constexpr double DefaultColorRange[6] = {0, 255, 0, 255, 0, 255};
    double colorRange[6] = {0, 255, 0, 255, 0, 255}; // CR: black and white of red, green, blue
    const PenTable<Color>& penColors;
    std::vector<PenColorRequest> requests;
    bool widthRelative = false;
    double drawnWidth[9] = {-1, -1, -1, -1, -1, -1, -1, -1, -1}; // PW's, per pen; < 0: none
    double thicknessMm = 0;                                      // PT's; 0: none

    // Line type as last set, for LT99 and after changes of P1/P2
    std::array<HpglDashPattern, 8> linePatterns; // LT1 to LT8 (and LT-1 to LT-8), as UL left them
    int lineTypeNumber = 0;
    bool lineTypeSolid = true;
    double lineTypeLength = 4.0;
    int lineTypeMode = 0;

    // Fill type
    int fillKind = 1;
    double fillSpacing = 0, fillAngle = 0;

    // Polygon buffer
    bool polygonMode = false;
    HpglPolygon polygon;

    // Symbol mode
    int symbol = 0;

    // Tick lengths, per cent of P2 - P1
    double tickPlus = 0.5, tickMinus = 0.5;

    // Labels
    HpglLabelStyle label;
    int terminator = 0x03;
    bool printTerminator = false;
    std::string labelText;
    std::string buffered;
};

// The line types 1 to 8 of an HP-GL/2 plotter, in per cent of the pattern: down, up, down...
extern const HpglDashPattern LinePatterns[8];

} // namespace ductora
