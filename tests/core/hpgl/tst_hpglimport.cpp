#include "HpglStrokes.h"
#include "TempFolder.h"
#include "common/DrawingDocument.h"
#include "common/Rounding.h"
#include "drawing/Loader.h"
#include "drawing/PenColorRequests.h"
#include "hpgl/HpglImport.h"

#include <QTest>

#include <algorithm>
#include <climits>
#include <cmath>

using namespace ductora;
using namespace ductora::test;

namespace {

// A number as PE writes it: sign in the lowest bit, base-64 (or base-32) digits lowest
// first, the last one from the terminating range.
QByteArray encoded(long long n, bool sevenBit = false)
{
    unsigned long long x = n >= 0 ? 2ull * n : 2ull * -n + 1;
    const unsigned base = sevenBit ? 32 : 64;
    QByteArray out;
    while (x >= base) {
        out += char(63 + x % base);
        x /= base;
    }
    out += char((sevenBit ? 95 : 191) + x);
    return out;
}

// The smallest rectangle holding every end point: left() to right(), top() (least y) to
// bottom() (greatest y), all inclusive.
QRect boundsOf(const QList<Stroke>& strokes)
{
    if (strokes.isEmpty())
        return QRect();
    int x0 = INT_MAX, y0 = INT_MAX, x1 = INT_MIN, y1 = INT_MIN;
    for (const Stroke& s : strokes) {
        for (const QPoint p : {s.line.p1(), s.line.p2()}) {
            x0 = std::min(x0, p.x());
            y0 = std::min(y0, p.y());
            x1 = std::max(x1, p.x());
            y1 = std::max(y1, p.y());
        }
    }
    return QRect(QPoint(x0, y0), QPoint(x1, y1));
}

// The width in plotter units each stroke of strokesOf is drawn with, in its order, and "|"
// before a stroke that starts with the pen lowered again.
QString widthsOf(const DrawingDocument& d)
{
    QStringList out;
    float width = DefaultHpglPenWidth;
    std::size_t next = 0;
    bool down = false;
    for (std::size_t i = 0; i < d.Commands.size(); ++i) {
        for (; next < d.PenWidths.size() && d.PenWidths[next].Index <= std::int64_t(i); ++next)
            width = d.PenWidths[next].Width;
        const PlotCommand& c = d.Commands[i];
        if (c.Mnemonic == "SP" || c.Mnemonic == "PU")
            down = false;
        else if (c.Mnemonic == "PD")
            out << QStringLiteral("|%1").arg(double(width));
        else if (c.Mnemonic == "PA" && down)
            out << QString::number(double(width));
        if (c.Mnemonic == "PD")
            down = true;
    }
    return out.join(' ');
}

} // namespace

class HpglImportTest : public QObject {
    Q_OBJECT

private slots:
    void reads_data();
    void reads();
    void frames_data();
    void frames();
    void arcs_data();
    void arcs();
    void circles();
    void outlines_data();
    void outlines();
    void fills_data();
    void fills();
    void linePatterns_data();
    void linePatterns();
    void penWidths_data();
    void penWidths();
    void windowClips_data();
    void windowClips();
    void labelOrigins_data();
    void labelOrigins();
    void penColors_data();
    void penColors();
    void labelCharacters_data();
    void labelCharacters();
    void accentedLetters_data();
    void accentedLetters();
    void labelSizes_data();
    void labelSizes();
    void labelsMoveThePen_data();
    void labelsMoveThePen();
    void labelTerminators_data();
    void labelTerminators();
    void absurdShapesAreBounded_data();
    void absurdShapesAreBounded();
    void tooManyCommandsStopsTheImport();
    void pages_data();
    void pages();
    void theLimitKeepsRoomForTheLastPenUp_data();
    void theLimitKeepsRoomForTheLastPenUp();
    void aRunsWorthOfCommandsIsTheLimit();
    void workThatReachesNoPaperIsBounded_data();
    void workThatReachesNoPaperIsBounded();
    void skippedCommandsAreCounted_data();
    void skippedCommandsAreCounted();
    void firstSkippedAreKept();
    void nothingToDraw_data();
    void nothingToDraw();
    void drawingIsMovedToTheOrigin();
    void filesReadInBlocksGiveTheSameDrawing();
    void skippedTextIsKeptAcrossBlocks();
    void fitKeepsTheOutermostLineOnTheSheet_data();
    void fitKeepsTheOutermostLineOnTheSheet();
    void unreadableFileIsNamed();
};

// ------------------------------------------------------------------------- syntax and pens

void HpglImportTest::reads_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("strokes");

    QTest::newRow("several pairs in one PD")
        << QByteArray("PU0,0;PD100,0,100,100,0,100;") << "0,0-100,0 100,0-100,100 100,100-0,100";
    QTest::newRow("blanks and line breaks")
        << QByteArray("PU 0 0\r\nPD 100 0\r\n 100 100 ;\n") << "0,0-100,0 100,0-100,100";
    QTest::newRow("lower case, no terminators") << QByteArray("pu0,0pd100,0pu") << "0,0-100,0";
    QTest::newRow("a sign separates")
        << QByteArray("PU0,0;PD100,0+50+50;") << "0,0-100,0 100,0-50,50";
    // Far from the end of the bytes numbers are read eight bytes at a time.
    QTest::newRow("numbers of every length, away from the end")
        << QByteArray("PU0,0;PD1,2,12,23,123,234,1234,2345,12345,23456,123456,234567,1234567,"
                      "2345678,00001234,+0000012,+9,98,0050 60;;;;;;;;;;;;;;;;;;;;;;;;")
        << "0,0-1,2 1,2-12,23 12,23-123,234 123,234-1234,2345 1234,2345-12345,23456 "
           "12345,23456-123456,234567 123456,234567-1234567,2345678 "
           "1234567,2345678-1234,12 1234,12-9,98 9,98-50,60";
    // Up to nine digits are read the quick way, longer numbers one digit at a time; both
    // ways agree, and the range ends at 2^30 - 1 either way (the pair beyond it is skipped).
    // Scaled down a million times; the leftmost point, at -500, is moved to 0.
    QTest::newRow("numbers of nine digits and more")
        << QByteArray("IP0,0,1000,1000;SC0,1000000000,0,1000000000;PU0,0;"
                      "PD123456789,987654321,0999999999,1073741823,1073741824,5,"
                      "-000000000000500000000,+1073741823;;;;;;;;;;;;;;;;;;;;;;;;")
        << "500,0-623,988 623,988-1500,1074 1500,1074-0,1074";
    QTest::newRow("decimals round half to even")
        << QByteArray("PU0.4,0.6;PD99.5,10.5;") << "0,1-100,10";
    QTest::newRow("exponents, as pstoedit writes them")
        << QByteArray("PU1e2,0;PD1.5E+2,2.5e-9;EA200,100;PU2e2,1e2")
        << "100,0-150,0 150,0-200,0 200,0-200,100 200,100-150,100 150,100-150,0";
    QTest::newRow("PA draws with the pen down")
        << QByteArray("PU0,0;PD;PA100,0;PU;PA0,100;") << "0,0-100,0";
    QTest::newRow("PR after PA, and PU/PD follow it")
        << QByteArray("PA100,100;PR;PD50,0,0,50;PU0,-50;PD-50,0;")
        << "100,100-150,100 150,100-150,150 150,100-100,100";
    QTest::newRow("PA ends relative plotting")
        << QByteArray("PR100,100;PA;PD200,100;") << "100,100-200,100";
    QTest::newRow("PE, base 64") << ("PE<=" + encoded(100) + encoded(100) + encoded(50) +
                                     encoded(0) + encoded(0) + encoded(50) + ";")
                                 << "100,100-150,100 150,100-150,150";
    QTest::newRow("PE, base 32 and a pen")
        << ("PE7:" + encoded(2, true) + "<=" + encoded(100, true) + encoded(100, true) +
            encoded(-50, true) + encoded(0, true) + ";")
        << "[2] 100,100-50,100";
    QTest::newRow("PE, binary fraction") << ("PE>" + encoded(1) + "<=" + encoded(200) +
                                             encoded(200) + encoded(100) + encoded(0) + ";")
                                         << "100,100-150,100";
    // Flags with the eighth bit set, as 8-bit channels send them: pen up (<) and absolute (=).
    QTest::newRow("PE, flags with the eighth bit")
        << ("PE\xBC\xBD" + encoded(100) + encoded(100) + encoded(50) + encoded(0) + ";")
        << "100,100-150,100";
    QTest::newRow("the pen after RT: on its end point")
        << QByteArray("PA2000,1000;PD;RT-1000,1000,-2000,0,90;PR0,-500;")
        << "2000,1000-2000,1000 2000,1000-1000,2000 1000,2000-0,1000 0,1000-0,500";
    QTest::newRow("the pen after AT with the pen up: moved, still up")
        << QByteArray("PA2000,1000;PU;AT1000,2000,0,1000;PD0,0;") << "0,1000-0,0";
    QTest::newRow("the pen after AT on a line: on its end point")
        << QByteArray("PA0,0;PD;AT50,0,100,0;PR0,100;") << "0,0-100,0 100,0-100,100";
    QTest::newRow("PCL wrappers and a PCL part")
        << QByteArray("\x1b%-12345X@PJL ENTER LANGUAGE=HPGL2\r\n\x1b"
                      "E\x1b%0BPU0,0;PD100,0;\x1b%0APD900,900 \x1b*b3Wxyz\x1b%1BPD100,100;\x1b"
                      "E")
        << "0,0-100,0 100,0-100,100";
    QTest::newRow("device control")
        << QByteArray("\x1b.(;\x1b.I81;;17:\x1b.N;19:PU0,0;PD100,0;") << "0,0-100,0";
    QTest::newRow("pens; SP0 puts the pen away")
        << QByteArray("SP1;PU0,0;PD100,0;SP0;PD100,100;SP2;PD0,100;")
        << "0,0-100,0 [2] 100,100-0,100";
    // The machine's own rule for pens above 8: (n mod 8) + 1.
    QTest::newRow("pens above 8 are brought into the carousel as the machine does")
        << QByteArray("SP9;PU0,0;PD100,0;SP15;PD100,100;SP16;PD0,0;")
        << "[2] 0,0-100,0 [8] 100,0-100,100 [1] 100,100-0,0";
    QTest::newRow("IN keeps the pen, resets the frame")
        << QByteArray("SP3;SC0,1,0,1;IN;PU0,0;PD10,0;") << "[3] 0,0-10,0";
    QTest::newRow("Bezier end points")
        << QByteArray("PU0,0;PD;BZ0,100,100,100,100,0;PU;PA0,0;") << QString();
}

void HpglImportTest::reads()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, strokes);
    if (strokes.isEmpty()) {
        // A curve: check where it goes, not every chord.
        const QList<Stroke> lines = linesDrawn(text);
        QVERIFY(lines.size() > 4);
        QCOMPARE(lines.first().line.p1(), QPoint(0, 0));
        QCOMPARE(lines.last().line.p2(), QPoint(100, 0));
        QCOMPARE(boundsOf(lines).bottom(), 75); // 3/4 of the hull
        return;
    }
    QCOMPARE(drawn(text), strokes);
}

// ------------------------------------------------------------------ P1/P2, scaling, rotation

void HpglImportTest::frames_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("strokes");

    const QByteArray diagonal = "PU0,0;PD10,10;";
    QTest::newRow("anisotropic") << "IP0,0,1000,2000;SC0,10,0,10;" + diagonal << "0,0-1000,2000";
    QTest::newRow("isotropic, centred")
        << "IP0,0,2000,1000;SC0,10,0,10,1;" + diagonal << "500,0-1500,1000";
    QTest::newRow("isotropic, left")
        << "IP0,0,2000,1000;SC0,10,0,10,1,0,0;" + diagonal << "0,0-1000,1000";
    QTest::newRow("isotropic, right")
        << "IP0,0,2000,1000;SC0,10,0,10,1,100,0;" + diagonal << "1000,0-2000,1000";
    QTest::newRow("point factor") << "IP100,100,200,200;SC0,2,0,3,2;" + diagonal
                                  << "100,100-120,130";
    QTest::newRow("reversed axis") << "IP0,0,1000,1000;SC10,0,0,10;" + diagonal << "1000,0-0,1000";
    QTest::newRow("IP with P1 only keeps the size")
        << "IP0,0,1000,1000;IP500,500;SC0,10,0,10;" + diagonal << "500,500-1500,1500";
    QTest::newRow("IR per cent of the sheet")
        << "IR0,0,50,50;SC0,10,0,10;" + diagonal << "0,0-5250,4000";
    QTest::newRow("SC without parameters ends scaling")
        << "IP0,0,1000,1000;SC0,10,0,10;SC;" + diagonal << "0,0-10,10";
    QTest::newRow("fractional user units")
        << QByteArray("IP0,0,1000,1000;SC0,1,0,1;PU0.25,0.5;PD0.75,0.5;") << "250,500-750,500";
    QTest::newRow("scaling follows a later IP")
        << "SC0,10,0,10;IP0,0,100,100;" + diagonal << "0,0-100,100";
    QTest::newRow("PR in user units")
        << QByteArray("IP0,0,1000,1000;SC0,10,0,10;PA1,1;PR;PD1,0;") << "100,100-200,100";
    // IN and DF plot absolute again: later pairs of PU and PD are no longer relative.
    QTest::newRow("PR mode ends at IN")
        << QByteArray("PR;IN;PU100,100;PD200,100;") << "100,100-200,100";
    QTest::newRow("PR mode ends at DF")
        << QByteArray("PA100,100;PR;DF;PD200,100;") << "100,100-200,100";

    // An L, so that a mirror would show: the drawing turns counter-clockwise, then moves
    // back to >= 0.
    const QByteArray ell = "PU0,0;PD100,0,100,50;";
    QTest::newRow("RO 0") << "RO0;" + ell << "0,0-100,0 100,0-100,50";
    QTest::newRow("RO 90") << "RO90;" + ell << "50,0-50,100 50,100-0,100";
    QTest::newRow("RO 180") << "RO180;" + ell << "100,50-0,50 0,50-0,0";
    QTest::newRow("RO 270") << "RO270;" + ell << "0,100-0,0 0,0-50,0";
}

void HpglImportTest::frames()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, strokes);
    QCOMPARE(drawn(text), strokes);
}

// ---------------------------------------------------------------------------------- arcs

void HpglImportTest::arcs_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("chords");
    QTest::addColumn<QPoint>("end");
    QTest::addColumn<QPoint>("through");

    // Around (1000, 1000) from (2000, 1000).
    const QByteArray start = "PA2000,1000;PD;";
    QTest::newRow("AA quarter, 10 degree chords")
        << start + "AA1000,1000,90,10;" << 9 << QPoint(1000, 2000) << QPoint(1766, 1643);
    QTest::newRow("AA default chord 5 degrees")
        << start + "AA1000,1000,90;" << 18 << QPoint(1000, 2000) << QPoint(1707, 1707);
    QTest::newRow("AA a chord that does not divide")
        << start + "AA1000,1000,90,40;" << 3 << QPoint(1000, 2000) << QPoint(1500, 1866);
    QTest::newRow("AR clockwise") << start + "AR-1000,0,-90;" << 18 << QPoint(1000, 0)
                                  << QPoint(1707, 293);
    QTest::newRow("chord by deviation (CT1)") << "CT1;" + start + "AA1000,1000,90,0.952;" << 18
                                              << QPoint(1000, 2000) << QPoint(1707, 1707);
    QTest::newRow("chord angle below the finest")
        << start + "AA1000,1000,90,0.0001;" << 180 << QPoint(1000, 2000) << QPoint(1707, 1707);
    QTest::newRow("AT over the top")
        << start + "AT1000,2000,0,1000;" << 36 << QPoint(0, 1000) << QPoint(1000, 2000);
    QTest::newRow("AT under the bottom")
        << start + "AT1000,0,0,1000;" << 36 << QPoint(0, 1000) << QPoint(1000, 0);
    QTest::newRow("RT relative") << start + "RT-1000,1000,-2000,0;" << 36 << QPoint(0, 1000)
                                 << QPoint(1000, 2000);
    QTest::newRow("AT on a line draws the line")
        << start + "AT2500,1000,3000,1000;" << 1 << QPoint(3000, 1000) << QPoint(2000, 1000);
    QTest::newRow("arc in user units")
        << QByteArray("IP0,0,1000,1000;SC0,10,0,10;PA20,10;PD;AA10,10,90,10;") << 9
        << QPoint(1000, 2000) << QPoint(1766, 1643);
}

void HpglImportTest::arcs()
{
    QFETCH(QByteArray, text);
    QFETCH(int, chords);
    QFETCH(QPoint, end);
    QFETCH(QPoint, through);
    const QList<Stroke> lines = linesDrawn(text);
    QCOMPARE(lines.size(), chords);
    QCOMPARE(lines.first().line.p1(), QPoint(2000, 1000));
    QCOMPARE(lines.last().line.p2(), end);
    for (qsizetype i = 1; i < lines.size(); ++i)
        QCOMPARE(lines[i].line.p1(), lines[i - 1].line.p2());
    const bool passes = std::any_of(lines.begin(), lines.end(), [&](const Stroke& s) {
        return (s.line.p1() - through).manhattanLength() <= 2 ||
               (s.line.p2() - through).manhattanLength() <= 2;
    });
    QVERIFY2(passes, "the arc passes through its middle");
}

void HpglImportTest::circles()
{
    // Drawn with the pen down whatever its state, from angle 0, back to the centre after.
    const QList<Stroke> lines = linesDrawn("PU1000,1000;CI500;PD1000,0;");
    QCOMPARE(lines.size(), 72 + 1);
    QCOMPARE(lines.first().line.p1(), QPoint(1500, 1000));
    QCOMPARE(lines[71].line.p2(), QPoint(1500, 1000));
    QCOMPARE(lines.last().line, QLine(1000, 1000, 1000, 0));
    QCOMPARE(boundsOf(lines.mid(0, 72)), QRect(500, 500, 1001, 1001));

    QCOMPARE(linesDrawn("PU1000,1000;CI500,30;").size(), 12);
    // A negative radius starts at 180 degrees.
    QCOMPARE(linesDrawn("PU1000,1000;CI-500;").first().line.p1(), QPoint(500, 1000));
}

// ------------------------------------------------------------------------ rectangles, wedges

void HpglImportTest::outlines_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("strokes");

    QTest::newRow("EA") << QByteArray("PA0,0;EA100,50;PD0,100;")
                        << "0,0-100,0 100,0-100,50 100,50-0,50 0,50-0,0 0,0-0,100";
    QTest::newRow("ER") << QByteArray("PA100,100;ER-100,-100;")
                        << "100,100-0,100 0,100-0,0 0,0-100,0 100,0-100,100";
    QTest::newRow("EW") << QByteArray("PA1000,1000;EW500,0,90,45;")
                        << "1000,1000-1500,1000 1500,1000-1354,1354 1354,1354-1000,1500 "
                           "1000,1500-1000,1000";
    QTest::newRow("polygon buffer edged")
        << QByteArray("PA0,0;PM0;PD100,0,100,100;PM1;PU200,0;PD300,0,300,100;PM2;EP;")
        << "0,0-100,0 100,0-100,100 100,100-0,0 200,0-300,0 300,0-300,100 300,100-200,0";
    QTest::newRow("closed with the pen up: no closing edge")
        << QByteArray("PA0,0;PM0;PD;PA100,0,100,100;PU;PM2;EP;") << "0,0-100,0 100,0-100,100";
    QTest::newRow("EA with two corners: a rectangle from the pen for each")
        << QByteArray("PA0,0;EA100,50,50,100;")
        << "0,0-100,0 100,0-100,50 100,50-0,50 0,50-0,0 0,0-50,0 50,0-50,100 50,100-0,100 "
           "0,100-0,0";
    QTest::newRow("PM points do not draw")
        << QByteArray("PA0,0;PM0;PD100,0,100,100;PM2;") << QString();
    QTest::newRow("after PM1 the next point starts the outline, even with the pen down")
        << QByteArray("PA0,0;PM0;PD100,0,100,100;PM1;PD200,0,300,0,300,100;PM2;EP;")
        << "0,0-100,0 100,0-100,100 100,100-0,0 200,0-300,0 300,0-300,100 300,100-200,0";
    QTest::newRow("a corner reached with the pen up is not edged, the outline goes on")
        << QByteArray("PA0,0;PM0;PU100,0;PD100,100;PM2;EP;") << "100,0-100,100 100,100-0,0";
}

void HpglImportTest::outlines()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, strokes);
    QCOMPARE(drawn(text), strokes);
}

void HpglImportTest::fills_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("lines");
    QTest::addColumn<double>("angle");
    QTest::addColumn<double>("spacing");

    const QByteArray square = "PA0,0;RA1000,1000;";
    QTest::newRow("solid, a pen width apart") << "PW0.25;FT1;" + square << 100 << 0.0 << 10.0;
    QTest::newRow("hatched") << "FT3,100,0;" + square << 10 << 0.0 << 100.0;
    QTest::newRow("hatched upright") << "FT3,100,90;" + square << 10 << 90.0 << 100.0;
    QTest::newRow("hatched at 45") << "FT3,100,45;" + square << 15 << 45.0 << 100.0;
    QTest::newRow("hatch spacing in user units")
        << QByteArray("IP0,0,1000,1000;SC0,10,0,10;FT3,1,0;PA0,0;RA10,10;") << 10 << 0.0 << 100.0;
    QTest::newRow("hatch spacing 0: 1 per cent of P1-P2")
        << "IP0,0,3000,4000;FT3,0,0;" + square << 20 << 0.0 << 50.0;
    QTest::newRow("polygon, even-odd hole")
        << QByteArray("FT3,100,0;PA0,0;PM0;PD1000,0,1000,1000,0,1000,0,0;PM1;"
                      "PU250,250;PD750,250,750,750,250,750,250,250;PM2;FP;")
        << 15 << 0.0 << 100.0;
    QTest::newRow("wedge") << QByteArray("FT3,100,0;PA0,0;WG1000,0,90;") << 10 << 0.0 << 100.0;
    QTest::newRow("RA with two corners fills both")
        << QByteArray("FT3,100,0;PA0,0;RA1000,1000,1000,500;") << 15 << 0.0 << 100.0;
    QTest::newRow("corners given with the pen up are filled")
        << QByteArray("FT3,100,0;PA0,0;PM0;PU1000,0,1000,1000,0,1000;PM2;FP;") << 10 << 0.0
        << 100.0;
}

void HpglImportTest::fills()
{
    QFETCH(QByteArray, text);
    QFETCH(int, lines);
    QFETCH(double, angle);
    QFETCH(double, spacing);
    const QList<Stroke> drawn = linesDrawn(text);
    QCOMPARE(drawn.size(), lines);
    const double a = angle * M_PI / 180.0;
    for (const Stroke& s : drawn) {
        // Along the hatch angle (either way round).
        const double cross = s.line.dx() * std::sin(a) - s.line.dy() * std::cos(a);
        QVERIFY2(std::fabs(cross) <= 2.0 * s.length() / 100.0 + 2.0, "along the hatch angle");
    }
    // Neighbouring lines stand `spacing` apart across the hatch.
    QList<double> offsets;
    for (const Stroke& s : drawn)
        offsets << -s.line.x1() * std::sin(a) + s.line.y1() * std::cos(a);
    std::sort(offsets.begin(), offsets.end());
    offsets.erase(std::unique(offsets.begin(), offsets.end(),
                              [](double x, double y) { return std::fabs(x - y) < 1.5; }),
                  offsets.end());
    for (qsizetype i = 1; i < offsets.size(); ++i)
        QVERIFY2(std::fabs(offsets[i] - offsets[i - 1] - spacing) <= 1.5, "hatch spacing");
}

// --------------------------------------------------------------------------- line patterns

void HpglImportTest::linePatterns_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("strokes");

    // 10 mm is 400 plotter units.
    QTest::newRow("dashes, fixed")
        << QByteArray("LT2,10,1;PU0,0;PD1000,0;") << "0,0-200,0 400,0-600,0 800,0-1000,0";
    QTest::newRow("the rest of a pattern runs on over a corner")
        << QByteArray("LT2,10,1;PU0,0;PD300,0,300,300;") << "0,0-200,0 300,100-300,300";
    QTest::newRow("adaptive: whole patterns in each line")
        << QByteArray("LT-2,10,1;PU0,0;PD820,0;") << "0,0-205,0 410,0-615,0";
    QTest::newRow("length per cent of P1-P2")
        << QByteArray("IP0,0,3000,4000;LT3,10;PU0,0;PD1000,0;") << "0,0-350,0 500,0-850,0";
    QTest::newRow("dash-dot") << QByteArray("LT4,10,1;PU0,0;PD400,0;") << "0,0-320,0 360,0-360,0";
    QTest::newRow("LT1: a dot at the start of every pattern")
        << QByteArray("LT1,10,1;PU100,0;PD1100,0;") << "100,0-100,0 500,0-500,0 900,0-900,0";
    QTest::newRow("LT1 repeats every 4 % of P1-P2")
        << QByteArray("IP0,0,3000,4000;LT1;PU100,0;PD600,0;")
        << "100,0-100,0 300,0-300,0 500,0-500,0";
    QTest::newRow("dots only at the points")
        << QByteArray("LT0;PU0,0;PD100,0,200,0;") << "100,0-100,0 200,0-200,0";
    QTest::newRow("LT alone is solid, LT99 brings the pattern back")
        << QByteArray("LT2,10,1;LT;PU0,0;PD400,0;LT99;PU0,100;PD400,100;")
        << "0,0-400,0 0,100-200,100";
    QTest::newRow("a length left out keeps the last")
        << QByteArray("LT2,5,1;LT3;PU0,0;PD200,0;") << "0,0-140,0";
    QTest::newRow("LT8, the last built-in type")
        << QByteArray("LT8,10,1;PU0,0;PD400,0;") << "0,0-200,0 240,0-240,0 280,0-320,0 360,0-360,0";
    QTest::newRow("a new pen starts the pattern again")
        << QByteArray("LT2,10,1;PU0,0;PD300,0;SP1;PD600,0;") << "0,0-200,0 300,0-500,0";
    // UL n, gaps: down, up, down... as shares of their sum.
    QTest::newRow("UL gives LT8 plotutils' dashes")
        << QByteArray("UL8,50,50;LT8,10,1;PU0,0;PD1000,0;") << "0,0-200,0 400,0-600,0 800,0-1000,0";
    QTest::newRow("UL gaps are shares of their sum")
        << QByteArray("UL3,1,3;LT3,10,1;PU0,0;PD800,0;") << "0,0-100,0 400,0-500,0";
    QTest::newRow("UL with twenty gaps")
        << QByteArray("UL1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,81;LT1,10,1;PU0,0;PD400,0;")
        << "0,0-4,0 8,0-12,0 16,0-20,0 24,0-28,0 32,0-36,0 40,0-44,0 48,0-52,0 56,0-60,0 "
           "64,0-68,0 72,0-76,0";
    QTest::newRow("UL shapes the adaptive type too")
        << QByteArray("UL2,25,75;LT-2,10,1;PU0,0;PD800,0;") << "0,0-100,0 400,0-500,0";
    QTest::newRow("UL n; gives one type its pattern back")
        << QByteArray("UL2,10,90;UL3,10,90;UL2;LT2,10,1;PU0,0;PD400,0;LT3;PU0,100;PD400,100;")
        << "0,0-200,0 0,100-40,100";
    QTest::newRow("UL; gives all of them back")
        << QByteArray("UL2,10,90;UL3,10,90;UL;LT3,10,1;PU0,0;PD400,0;") << "0,0-280,0";
    QTest::newRow("IN gives them back")
        << QByteArray("UL2,10,90;IN;LT2,10,1;PU0,0;PD400,0;") << "0,0-200,0";
    QTest::newRow("DF gives them back")
        << QByteArray("UL2,10,90;DF;LT2,10,1;PU0,0;PD400,0;") << "0,0-200,0";
    QTest::newRow("labels are solid whatever the line type")
        << QByteArray("LT2,0.1,1;SI1,1;LB-\x03") << QString("solid");
}

void HpglImportTest::linePatterns()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, strokes);
    if (strokes == "solid") {
        const QList<Stroke> lines = linesDrawn(text);
        QCOMPARE(lines.size(), 1); // the dash of the label, in one stroke
        return;
    }
    QCOMPARE(drawn(text), strokes);
}

// ------------------------------------------------------------------------------ pen widths

void HpglImportTest::penWidths_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("widths");

    // 40 plotter units to the millimetre.
    const QByteArray line = "PU0,0;PD400,0;";
    QTest::newRow("0.35 mm when the file names none") << line << "|14";
    QTest::newRow("PT, KiCad's pen diameter") << "PT0.8;" + line << "|32";
    QTest::newRow("PW in mm") << "PW0.5;" + line << "|20";
    QTest::newRow("PW before PT") << "PW0.25;PT0.8;" + line << "|10";
    QTest::newRow("PW after PT") << "PT0.8;PW0.25;" + line << "|10";
    QTest::newRow("PW of one pen")
        << QByteArray("PW1,2;SP1;PU0,0;PD400,0;SP2;PU0,100;PD400,100;") << "|14 |40";
    QTest::newRow("pen 9 is pen 1's place") << "PW1,9;SP1;" + line << "|40";
    QTest::newRow("WU1: per cent of the P1-P2 diagonal")
        << "IP0,0,3000,4000;WU1;PW1;" + line << "|50";
    QTest::newRow("IN takes PW and PT back") << "PW1;PT0.8;IN;" + line << "|14";
    // The lines after a change are a stretch of their own, its lowering a dot of the new pen.
    QTest::newRow("a change while the pen is down starts a new stretch")
        << QByteArray("PU0,0;PD400,0,400,400;PW1;PD0,400;") << "|14 14 |40";
    QTest::newRow("the same width again changes nothing")
        << QByteArray("PW0.35;PU0,0;PD400,0;PW0.35;PD400,400;") << "|14 14";
    QTest::newRow("PD without a pair: a dot of the pen's width")
        << QByteArray("PW2;PU5,5;PD;") << "|80";
}

void HpglImportTest::penWidths()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, widths);
    bool ok = false;
    const DrawingDocument d = imported(text, &ok);
    QVERIFY(ok);
    QCOMPARE(widthsOf(d), widths);
}

void HpglImportTest::windowClips_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("strokes");

    QTest::newRow("through the window")
        << QByteArray("IW0,0,100,100;PA-50,50;PD150,50;") << "0,50-100,50";
    QTest::newRow("outside") << QByteArray("IW0,0,100,100;PA200,0;PD300,300;") << QString();
    QTest::newRow("in user units")
        << QByteArray("IP0,0,1000,1000;SC0,10,0,10;IW0,0,5,5;PA0,2;PD10,2;") << "0,200-500,200";
    QTest::newRow("dashes keep their places across the edge")
        << QByteArray("IW0,0,1000,100;LT2,10,1;PA-400,50;PD1400,50;")
        << "0,50-200,50 400,50-600,50 800,50-1000,50";
    QTest::newRow("corners in either order")
        << QByteArray("IW100,100,0,0;PA-50,50;PD150,50;") << "0,50-100,50";
    QTest::newRow("a line wholly outside moves the pattern on")
        << QByteArray("IW0,0,1000,100;LT2,10,1;PA0,500;PD300,500;PU0,50;PD400,50;")
        << "100,50-300,50";
    QTest::newRow("IW alone opens it again")
        << QByteArray("IW0,0,100,100;IW;PA0,50;PD150,50;") << "0,50-150,50";
    QTest::newRow("IW alone, after PS, clips to the page")
        << QByteArray("PS1000,500;IW0,0,100,100;IW;PA-50,50;PD1500,50;PU50,400;PD50,900;")
        << "0,50-1000,50 50,400-50,500";
    QTest::newRow("PS with the length only keeps the width")
        << QByteArray("PS1000;IW;PA0,50;PD1500,50;PU50,7000;PD50,9000;")
        << "0,50-1000,50 50,7000-50,8000";
    QTest::newRow("IW alone on a turned page")
        << QByteArray("PS1000,500;RO90;IW;PA50,0;PD50,1500;") << "1000,50-0,50";
    QTest::newRow("labels are clipped too")
        << QByteArray("IW0,0,200,200;PA0,0;SI1,1;LBW\x03") << QString("inside");
}

void HpglImportTest::windowClips()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, strokes);
    if (strokes == "inside") {
        const QRect b = boundsOf(linesDrawn(text));
        QVERIFY(b.isValid());
        QVERIFY(QRect(0, 0, 201, 201).contains(b));
        QCOMPARE(b.bottom(), 200); // the W is 400 high: cut at the top
        return;
    }
    QCOMPARE(drawn(text), strokes);
}

// ---------------------------------------------------------------------------------- labels

void HpglImportTest::labelOrigins_data()
{
    QTest::addColumn<int>("origin");
    QTest::addColumn<QByteArray>("separator");
    QTest::addColumn<QPoint>("first");  // the left and bottom of the ink of "HH" at the pen
    QTest::addColumn<QPoint>("second"); // the same of the "H" after the separator

    // Characters 40 wide and 80 high, cells 60 wide, lines 160 apart, the pen at 2000,2000:
    // "HH" is 100 wide, an H's strokes lie 2 inside its 40. Origins 11 to 19 are 1 to 9 moved
    // half a character away from the pen. The portion after a carriage return is placed by
    // the origin anew at the carriage-return point (the pen's place at LB), a line feed
    // moving that point down by a line.
    struct Row {
        int origin;
        QPoint first, second;
    };
    const Row rows[] = {
        {1, {2002, 2000}, {2002, 1840}},  {2, {2002, 1960}, {2002, 1800}},
        {3, {2002, 1920}, {2002, 1760}},  {4, {1952, 2000}, {1982, 1840}},
        {5, {1952, 1960}, {1982, 1800}},  {6, {1952, 1920}, {1982, 1760}},
        {7, {1902, 2000}, {1962, 1840}},  {8, {1902, 1960}, {1962, 1800}},
        {9, {1902, 1920}, {1962, 1760}},  {11, {2022, 2040}, {2022, 1880}},
        {12, {2022, 1960}, {2022, 1800}}, {13, {2022, 1880}, {2022, 1720}},
        {14, {1952, 2040}, {1982, 1880}}, {15, {1952, 1960}, {1982, 1800}},
        {16, {1952, 1880}, {1982, 1720}}, {17, {1882, 2040}, {1942, 1880}},
        {18, {1882, 1960}, {1942, 1800}}, {19, {1882, 1880}, {1942, 1720}},
    };
    for (const Row& r : rows) {
        QTest::addRow("LO%d, CR LF", r.origin)
            << r.origin << QByteArray("\r\n") << r.first << r.second;
        QTest::addRow("LO%d, LF CR", r.origin)
            << r.origin << QByteArray("\n\r") << r.first << r.second;
        // A carriage return alone: the same place on the first line.
        QTest::addRow("LO%d, CR", r.origin)
            << r.origin << QByteArray("\r") << r.first << QPoint(r.second.x(), r.first.y());
    }
    // A line feed alone keeps the column: "HH\nH" is one portion of three characters.
    QTest::newRow("LO1, LF") << 1 << QByteArray("\n") << QPoint(2002, 2000) << QPoint(2122, 1840);
    QTest::newRow("LO4, LF") << 4 << QByteArray("\n") << QPoint(1922, 2000) << QPoint(2042, 1840);
    QTest::newRow("LO7, LF") << 7 << QByteArray("\n") << QPoint(1842, 2000) << QPoint(1962, 1840);
}

void HpglImportTest::labelOrigins()
{
    QFETCH(int, origin);
    QFETCH(QByteArray, separator);
    QFETCH(QPoint, first);
    QFETCH(QPoint, second);
    const QByteArray text =
        "PA2000,2000;SI0.1,0.2;LO" + QByteArray::number(origin) + ";LBHH" + separator + "H\x03";
    const QList<Stroke> lines = linesDrawn(text);
    QCOMPARE(lines.size(), 9); // three strokes an H
    const QRect a = boundsOf(lines.mid(0, 6));
    const QRect b = boundsOf(lines.mid(6));
    QCOMPARE(a.topLeft(), first);
    QCOMPARE(a.size(), QSize(97, 81)); // inclusive: 96 by 80
    QCOMPARE(b.topLeft(), second);
    QCOMPARE(b.size(), QSize(37, 81));
}

void HpglImportTest::penColors_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("ownPens"); // pens of the operator's: all black but pen 5 red
    QTest::addColumn<QString>("pens"); // the pens the lines are drawn in
    QTest::addColumn<QString>("requests");

    // The factory pens: 1 black, 2 red, 3 yellow, 4 green, 5 cyan, 6 blue, 7 magenta, 8 grey.
    const QByteArray line = "PU0,0;PD10,10;";
    QTest::newRow("red on the red pen") << "PC2,255,0,0;SP2;" + line << false << "2"
                                        << "pen 2: the file asks for #FF0000 → pen 2";
    QTest::newRow("gnuplot's blue pen 1") << "PC1,0,0,255;SP1;" + line << false << "6"
                                          << "pen 1: the file asks for #0000FF → pen 6";
    QTest::newRow("a near colour") << "PC3,230,40,30;SP3;" + line << false << "2"
                                   << "pen 3: the file asks for #E6281E → pen 2";
    QTest::newRow("dark grey is nearer black than light grey")
        << "PC4,60,60,60;SP4;" + line << false << "1"
        << "pen 4: the file asks for #3C3C3C → pen 1";
    QTest::newRow("two colours on one pen")
        << "PC1,0,0,0;PC2,30,30,30;SP1;" + line + "SP2;" + line << false << "1 1"
        << "pen 1: the file asks for #000000 → pen 1, which also draws #1E1E1E of pen 2; "
           "pen 2: the file asks for #1E1E1E → pen 1, which also draws #000000 of pen 1";
    QTest::newRow("CR sets the range") << "CR0,1,0,1,0,1;PC2,0,1,0;SP2;" + line << false << "4"
                                       << "pen 2: the file asks for #00FF00 → pen 4";
    QTest::newRow("the pen in hand takes its colour at once")
        << "SP3;PC3,0,0,255;" + line << false << "6"
        << "pen 3: the file asks for #0000FF → pen 6";
    QTest::newRow("PC n; takes the colour back")
        << "PC3,0,0,255;PC3;SP3;" + line << false << "3" << QString();
    QTest::newRow("PC; takes them all back")
        << "PC3,0,0,255;PC;SP3;" + line << false << "3" << QString();
    QTest::newRow("IN takes the colours and the range back")
        << "CR0,1,0,1,0,1;PC3,0,0,1;SP3;" + line + "IN;" + line + "PC2,0,255,0;SP2;" + line << false
        << "6 3 4"
        << "pen 3: the file asks for #0000FF → pen 6; pen 2: the file asks for #00FF00 → pen 4";
    QTest::newRow("DF keeps them") << "PC3,0,0,255;DF;SP3;" + line << false << "6"
                                   << "pen 3: the file asks for #0000FF → pen 6";
    QTest::newRow("a pen without a colour is itself")
        << "PC2,0,0,255;SP3;" + line << false << "3" << QString();
    QTest::newRow("pens above 8 by their own colour")
        << "PC12,0,0,255;SP12;" + line << false << "6"
        << "pen 12: the file asks for #0000FF → pen 6";
    QTest::newRow("the operator's pens") << "PC1,255,0,0;SP1;" + line << true << "5"
                                         << "pen 1: the file asks for #FF0000 → pen 5";
}

void HpglImportTest::penColors()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, ownPens);
    QFETCH(QString, pens);
    QFETCH(QString, requests);
    HpglImportOptions options;
    if (ownPens) {
        options.PenColors = PenTable<Color>{};
        options.PenColors[5] = colorFromRgb(255, 0, 0);
    }
    DrawingDocument d;
    QString error;
    QVERIFY2(importHpgl(std::string_view(text.constData(), std::size_t(text.size())), d, &error,
                        options),
             qPrintable(error));
    QStringList drawnIn;
    for (const Stroke& s : strokesOf(d))
        drawnIn << QString::number(s.pen);
    QCOMPARE(drawnIn.join(' '), pens);
    QCOMPARE(describePenColorRequests(d.PenColorRequests).join("; "), requests);
    QCOMPARE(d.Report.Unrecognised, 0); // colours are understood, not skipped
}

namespace {

QList<Stroke> labelDrawn(const QByteArray& text)
{
    return linesDrawn("PA2000,2000;SI0.4,0.6;" + text + "\x03");
}

QString shapeOf(const QList<Stroke>& strokes)
{
    QStringList parts;
    for (const Stroke& s : strokes)
        parts << QStringLiteral("%1,%2-%3,%4")
                     .arg(s.line.x1())
                     .arg(s.line.y1())
                     .arg(s.line.x2())
                     .arg(s.line.y2());
    return parts.join(' ');
}

} // namespace

void HpglImportTest::labelCharacters_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("same"); // draws what text draws
    QTest::addColumn<int>("missing");     // characters drawn as a box

    // Roman-8 until CS/CA/SD/AD name another set; 14 is ISO 8859-1.
    QTest::newRow("Roman-8 ö is ISO 8859-1 ö")
        << QByteArray("LB\xCE") << QByteArray("CS14;LB\xF6") << 0;
    QTest::newRow("ß") << QByteArray("LB\xDE") << QByteArray("CS14;LB\xDF") << 0;
    QTest::newRow("°") << QByteArray("LB\xB3") << QByteArray("CS14;LB\xB0") << 0;
    QTest::newRow("µ and ±") << QByteArray("LB\xF3\xFE") << QByteArray("CS14;LB\xB5\xB1") << 0;
    QTest::newRow("SD's symbol set") << QByteArray("SD1,14;LB\xF6") << QByteArray("LB\xCE") << 0;
    QTest::newRow("Windows Latin-1 as ISO 8859-1")
        << QByteArray("CS629;LB\xF6") << QByteArray("LB\xCE") << 0;
    QTest::newRow("CA for the alternate set")
        << QByteArray("CA14;SA;LB\xF6") << QByteArray("SA;LB\xCE") << 0;
    QTest::newRow("CS; back to Roman-8")
        << QByteArray("CS14;CS;LB\xCE") << QByteArray("CS14;LB\xF6") << 0;
    QTest::newRow("IN back to Roman-8")
        << QByteArray("CS14;IN;PA2000,2000;SI0.4,0.6;LB\xCE") << QByteArray("CS14;LB\xF6") << 0;
    QTest::newRow("the control codes of 128 to 159 draw nothing")
        << QByteArray("CS14;LBA\x80\x9F\x8D"
                      "B")
        << QByteArray("LBAB") << 0;
    // The lira sign has no Hershey glyph: a box, the size of a small letter.
    QTest::newRow("a character without a glyph is a box") << QByteArray("LBA\xAF"
                                                                        "B")
                                                          << QByteArray("LBAB") << 1;
}

void HpglImportTest::labelCharacters()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, same);
    QFETCH(int, missing);
    const QList<Stroke> lines = labelDrawn(text);
    QVERIFY(!lines.isEmpty());
    if (missing == 0)
        QCOMPARE(shapeOf(lines), shapeOf(labelDrawn(same)));
    else
        QCOMPARE(lines.size(), labelDrawn(same).size() + 4 * missing); // a box's four sides
    const DrawingDocument d = imported("PA2000,2000;" + text + "\x03");
    QCOMPARE(d.Report.MissingCharacters, std::int64_t(missing));
    QCOMPARE(d.Report.Unrecognised, 0);
}

void HpglImportTest::accentedLetters_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("letter");
    QTest::addColumn<int>("accentStrokes");
    QTest::addColumn<bool>("below");

    // In ISO 8859-1: the letter's own strokes, then the accent's above it (or below).
    QTest::newRow("ö: two dots") << QByteArray("\xF6") << QByteArray("o") << 2 << false;
    QTest::newRow("Ä: two dots over a capital")
        << QByteArray("\xC4") << QByteArray("A") << 2 << false;
    QTest::newRow("é: acute") << QByteArray("\xE9") << QByteArray("e") << 1 << false;
    QTest::newRow("è: grave") << QByteArray("\xE8") << QByteArray("e") << 1 << false;
    QTest::newRow("ñ: tilde") << QByteArray("\xF1") << QByteArray("n") << 1 << false;
    QTest::newRow("ç: cedilla") << QByteArray("\xE7") << QByteArray("c") << 1 << true;
}

void HpglImportTest::accentedLetters()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, letter);
    QFETCH(int, accentStrokes);
    QFETCH(bool, below);
    const QList<Stroke> plain = labelDrawn("LB" + letter);
    const QList<Stroke> accented = labelDrawn("CS14;LB" + text);
    QVERIFY(!plain.isEmpty());
    QCOMPARE(shapeOf(accented.mid(0, plain.size())), shapeOf(plain));
    const QList<Stroke> accent = accented.mid(plain.size());
    QVERIFY2(accent.size() >= accentStrokes, qPrintable(shapeOf(accent)));
    const QRect l = boundsOf(plain);
    const QRect a = boundsOf(accent);
    if (below) {
        QVERIFY2(a.bottom() <= 2000, qPrintable(shapeOf(accent))); // below the baseline
    } else {
        QVERIFY2(a.top() > l.bottom(), qPrintable(shapeOf(accent))); // above the letter's top
        QVERIFY(std::abs(a.center().x() - l.center().x()) <= 2);     // over its middle
    }
}

void HpglImportTest::labelSizes_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("height"); // of an H, plotter units

    // With no size given, 1.5 per cent of P2 - P1 (7200 high).
    QTest::newRow("the default") << QByteArray() << 108;
    // A point is 1016/72 plotter units: a proportional font's height.
    QTest::newRow("SD, proportional 36 point") << QByteArray("SD2,1,4,36;") << 508;
    QTest::newRow("gnuplot's PCL5 font") << QByteArray("SD1,277,2,1,4,12.0,5,0,6,0,7,5;") << 169;
    // A fixed font by its pitch: cells of 1016/10 units, characters 2/3 of that wide.
    QTest::newRow("SD, fixed at 10 to the inch") << QByteArray("SD2,0,3,10;") << 135;
    QTest::newRow("SD, a height for a fixed font keeps the pitch") << QByteArray("SD4,36;") << 150;
    QTest::newRow("SI wins over SD") << QByteArray("SD2,1,4,36;SI0.1,0.2;") << 80;
    QTest::newRow("SD after SI: SI still holds") << QByteArray("SI0.1,0.2;SD2,1,4,36;") << 80;
    QTest::newRow("SI; gives the font's size back")
        << QByteArray("SD2,1,4,36;SI0.1,0.2;SI;") << 508;
    QTest::newRow("SR; the default relative size") << QByteArray("SD2,1,4,36;SR;") << 108;
    QTest::newRow("IN forgets the font") << QByteArray("SD2,1,4,36;IN;PA2000,2000;") << 108;
    QTest::newRow("DF forgets the font") << QByteArray("SD2,1,4,36;DF;") << 108;
    QTest::newRow("AD sizes the alternate set") << QByteArray("AD2,1,4,36;SA;") << 508;
    QTest::newRow("AD leaves the standard set") << QByteArray("AD2,1,4,36;") << 108;
}

void HpglImportTest::labelSizes()
{
    QFETCH(QByteArray, text);
    QFETCH(int, height);
    const QRect b = boundsOf(linesDrawn("PA2000,2000;" + text + "LBH\x03"));
    QVERIFY(b.isValid());
    QVERIFY2(std::abs(b.height() - 1 - height) <= 1, qPrintable(QString::number(b.height() - 1)));
    QCOMPARE(b.top(), 2000);
}

void HpglImportTest::labelsMoveThePen_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QPoint>("penAfter");

    // Cells 60 wide (1.5 character widths), lines 160 apart (twice the height).
    const QByteArray at = "PA2000,2000;SI0.1,0.2;";
    QTest::newRow("on past the text") << at + "LBAB\x03" << QPoint(2120, 2000);
    QTest::newRow("a carriage return goes back") << at + "LBAB\r\x03" << QPoint(2000, 2000);
    QTest::newRow("a line feed goes down") << at + "LBAB\r\n\x03" << QPoint(2000, 1840);
    QTest::newRow("back space") << at + "LBAB\x08\x03" << QPoint(2060, 2000);
    QTest::newRow("centred: back where it began") << at + "LO5;LBAB\x03" << QPoint(2000, 2000);
    QTest::newRow("CP by cells and lines") << at + "CP2,-1;" << QPoint(2120, 1840);
    QTest::newRow("a label starts where CP left the pen")
        << at + "CP2,0;LBA\x03" << QPoint(2180, 2000);
    QTest::newRow("a second label joins on") << at + "LBA\x03LBB\x03" << QPoint(2120, 2000);
    QTest::newRow("a carriage return in a later label goes back to the first")
        << at + "LBA\x03LBB\r\x03" << QPoint(2000, 2000);
    QTest::newRow("ES adds to the cell") << at + "ES1;LBAB\x03" << QPoint(2240, 2000);
    QTest::newRow("upward direction") << at + "DI0,1;LBAB\x03" << QPoint(2000, 2120);
    // DV: the path turned from DI's direction, line feeds a quarter turn clockwise from it or,
    // with DV's second parameter, the other way. Stacked characters step by cell heights
    // (160) and feed lines by cell widths (60).
    QTest::newRow("DV1 down") << at + "DV1;LBAB\x03" << QPoint(2000, 1680);
    QTest::newRow("DV2 left") << at + "DV2;LBAB\x03" << QPoint(1880, 2000);
    QTest::newRow("DV3 up") << at + "DV3;LBAB\x03" << QPoint(2000, 2320);
    QTest::newRow("DV0,1 feeds lines upward") << at + "DV0,1;LBA\r\n\x03" << QPoint(2000, 2160);
    QTest::newRow("DV1 feeds lines to the left") << at + "DV1;LBA\r\n\x03" << QPoint(1940, 2000);
    QTest::newRow("DV1,1 feeds lines to the right")
        << at + "DV1,1;LBA\r\n\x03" << QPoint(2060, 2000);
    QTest::newRow("DV2,1 feeds lines downward") << at + "DV2,1;LBA\r\n\x03" << QPoint(2000, 1840);
    QTest::newRow("DV follows DI") << at + "DI0,1;DV1;LBAB\x03" << QPoint(2320, 2000);
    QTest::newRow("DV; goes back to the right") << at + "DV1;DV;LBAB\x03" << QPoint(2120, 2000);
    QTest::newRow("IN goes back to the right") << "DV1;IN;" + at + "LBAB\x03" << QPoint(2120, 2000);
    QTest::newRow("relative size SR")
        << QByteArray("IP0,0,4000,4000;PA2000,2000;SR1,2;LBA\x03") << QPoint(2060, 2000);
}

void HpglImportTest::labelsMoveThePen()
{
    QFETCH(QByteArray, text);
    QFETCH(QPoint, penAfter);
    // A dot where the pen stands after the text.
    const QList<Stroke> strokes = strokesOf(imported("PA0,0;PD;PU;" + text + "PD;"));
    QVERIFY(!strokes.isEmpty());
    QCOMPARE(strokes.last().line, QLine(penAfter, penAfter));
}

void HpglImportTest::labelTerminators_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("characters"); // capitals I drawn, one stroke each

    QTest::newRow("ETX by default") << QByteArray("LBII\x03PA0,0;") << 2;
    QTest::newRow("DT sets another") << QByteArray("DT#;LBII#LBI#") << 3;
    QTest::newRow("DT with mode 1") << QByteArray("DTI,1;LB-I-I") << 0;
    QTest::newRow("DT mode 0 draws the terminator") << QByteArray("DTI,0;LB-I") << 1;
    QTest::newRow("DT; brings back ETX") << QByteArray("DT#;DT;LBI#I\x03") << 2;
    QTest::newRow("a label to the end of the file") << QByteArray("LBIII;acce") << 3;
    QTest::newRow("SA and SS, shift out and in")
        << QByteArray("SA;LBI\x03SS;LBI\x0eI\x0fI\x03") << -1;
}

void HpglImportTest::labelTerminators()
{
    QFETCH(QByteArray, text);
    QFETCH(int, characters);
    const QList<Stroke> lines = linesDrawn("PA1000,1000;SI0.1,0.2;" + text);
    if (characters < 0) {
        QVERIFY(lines.size() >= 4); // drawn in both sets
        return;
    }
    const auto upright = std::count_if(lines.begin(), lines.end(), [](const Stroke& s) {
        return s.line.dx() == 0 && std::abs(s.line.dy()) >= 79;
    });
    QCOMPARE(int(upright), characters);
}

// ----------------------------------------------------------------------------- bad input

void HpglImportTest::absurdShapesAreBounded_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("mostCommands");

    QTest::newRow("circle of radius 10^9") << QByteArray("PA0,0;PD;PU;CI1000000000;") << 800;
    QTest::newRow("chord angle 0.0001") << QByteArray("PA0,0;CI1000,0.0001;") << 800;
    QTest::newRow("deviation 0") << QByteArray("CT1;PA0,0;CI1000,0;") << 800;
    QTest::newRow("hatch spacing 0.0001")
        << QByteArray("FT3,0.0001,0;PA0,0;RA1000000,1000000;") << 40100;
    QTest::newRow("solid fill of a huge rectangle")
        << QByteArray("PW0;FT1;PA0,0;RA1000000000,1000000000;") << 40100;
    QTest::newRow("pattern of 0.00001 mm")
        << QByteArray("LT2,0.00001,1;PA0,0;PD1000000,0;") << 200100;
    QTest::newRow("sweep of 10^9 degrees") << QByteArray("PA0,0;PD;AA1000,0,1000000000;") << 800;
    QTest::newRow("three-point arc through one point three times")
        << QByteArray("PA4,4;PD;AT4,4,4,4;AT4,4,4,4,0;") << 10;
    QTest::newRow("coordinates beyond the range are skipped")
        << QByteArray("PA0,0;PD99999999999,0,10,10;") << 10;
}

void HpglImportTest::absurdShapesAreBounded()
{
    QFETCH(QByteArray, text);
    QFETCH(int, mostCommands);
    bool ok = false;
    const DrawingDocument d = imported(text, &ok);
    QVERIFY(ok);
    QVERIFY2(d.commandCount() <= mostCommands, qPrintable(QString::number(d.commandCount())));
    QVERIFY(d.MaxX <= 2 * 8388607 && d.MaxY <= 2 * 8388607);
}

void HpglImportTest::tooManyCommandsStopsTheImport()
{
    QByteArray text = "PA0,0;PD";
    for (int i = 0; i < 2000; ++i)
        text += QByteArray::number(i % 2 * 100) + "," + QByteArray::number(i) + ",";
    text += "0,0;";
    DrawingDocument d;
    QString error;
    HpglImportOptions options;
    options.MaxCommands = 1000;
    QVERIFY(!importHpgl(std::string_view(text.constData(), std::size_t(text.size())), d, &error,
                        options));
    QVERIFY2(error.contains("machine commands"), qPrintable(error));
    QVERIFY2(error.contains(QLocale().toString(1000)), qPrintable(error));
    QCOMPARE(d.commandCount(), 0);

    options.MaxCommands = 3000;
    QVERIFY(importHpgl(std::string_view(text.constData(), std::size_t(text.size())), d, &error,
                       options));
}

void HpglImportTest::pages_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QList<qint64>>("starts"); // the first command of each later page

    const QByteArray line = "PU0,0;PD10,10;";
    // SP, PU, PD on the first page; PU, PD from command 3 on the second.
    QTest::newRow("one PG between two drawings") << line + "PG;" + line << QList<qint64>{3};
    QTest::newRow("gnuplot's eject after every plot")
        << line + "PG;" + line + "PG;" + line + "PG;" << QList<qint64>{3, 5};
    QTest::newRow("PG twice: no empty page") << line + "PG;PG1;" + line << QList<qint64>{3};
    QTest::newRow("PG before anything is drawn") << "PG;" + line << QList<qint64>{};
    QTest::newRow("one page") << line + line << QList<qint64>{};
    QTest::newRow("a pen change alone is no page")
        << line + "PG;SP2;PG;" + line << QList<qint64>{3};
}

void HpglImportTest::pages()
{
    QFETCH(QByteArray, text);
    QFETCH(QList<qint64>, starts);
    const DrawingDocument d = imported(text);
    QCOMPARE(QList<qint64>(d.PageStarts.begin(), d.PageStarts.end()), starts);
    QCOMPARE(d.Report.Unrecognised, 0);
    // Every page begins with its pen or with the travel to its first line.
    for (qint64 s : starts) {
        const MnemonicText m = d.Commands[std::size_t(s)].Mnemonic;
        QVERIFY2(m == MnemonicText("PU") || m == MnemonicText("SP"),
                 qPrintable(QString::fromLatin1(m.view().data(), qsizetype(m.size()))));
    }
}

void HpglImportTest::theLimitKeepsRoomForTheLastPenUp_data()
{
    QTest::addColumn<int>("maxCommands");
    QTest::addColumn<bool>("fits");
    // SP, PU, PD, PA and the PU that lifts the pen at the end: five commands.
    QTest::newRow("one short") << 4 << false;
    QTest::newRow("exactly") << 5 << true;
    QTest::newRow("room to spare") << 6 << true;
}

void HpglImportTest::theLimitKeepsRoomForTheLastPenUp()
{
    QFETCH(int, maxCommands);
    QFETCH(bool, fits);
    const QByteArray text = "PU0,0;PD100,0,100,100;";
    DrawingDocument d;
    QString error;
    HpglImportOptions options;
    options.MaxCommands = maxCommands;
    QCOMPARE(importHpgl(std::string_view(text.constData(), std::size_t(text.size())), d, &error,
                        options),
             fits);
    if (!fits) {
        QVERIFY2(error.contains(QLocale().toString(maxCommands)), qPrintable(error));
        return;
    }
    QCOMPARE(d.commandCount(), 5);
    QCOMPARE(d.Commands.back(), (PlotCommand{"PU", 100, 100}));
}

void HpglImportTest::aRunsWorthOfCommandsIsTheLimit()
{
    // Each solid fill is bounded to 20 000 strokes, but 600 of them pass what a run plots.
    QByteArray text = "PW0;FT1;PA0,0;";
    for (int i = 0; i < 600; ++i)
        text += "RA1000000,1000000;";
    bool ok = true;
    QString error;
    const DrawingDocument d = imported(text, &ok, &error);
    QVERIFY(!ok);
    QVERIFY2(error.contains(QLocale().toString(qlonglong(HpglLimits::MaxCommands))),
             qPrintable(error));
    QCOMPARE(d.commandCount(), 0);
}

void HpglImportTest::workThatReachesNoPaperIsBounded_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("stops");

    QByteArray longLine = "PA0,0;PD";
    for (int i = 0; i < 1000; ++i)
        longLine += i % 2 ? "0,0," : "1000000,0,";
    longLine += "0,0;";
    // Fine dashes wholly outside the window: nothing is drawn, but each line would be walked.
    QTest::newRow("dashes outside the window")
        << "IW0,1000,10,1010;LT2,0.001,1;" + longLine << false;
    QTest::newRow("dashes with the pen put away") << "SP0;LT2,0.001,1;" + longLine << false;
    // One polygon of many points filled again and again.
    QByteArray fills = "FT3,1,0;PA0,0;PM0;PD";
    for (int i = 0; i < 2000; ++i)
        fills += QByteArray::number(i) + "," + QByteArray::number(i % 2 * 1000) + ",";
    fills += "0,0;PM2;";
    for (int i = 0; i < 50; ++i)
        fills += "FP;";
    QTest::newRow("a big polygon filled many times") << fills << true;
}

void HpglImportTest::workThatReachesNoPaperIsBounded()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, stops);
    DrawingDocument d;
    QString error;
    HpglImportOptions options;
    options.MaxWork = 1'000'000;
    const bool ok = importHpgl(std::string_view(text.constData(), std::size_t(text.size())), d,
                               &error, options);
    QVERIFY(!ok);
    if (stops)
        QVERIFY2(error.contains("steps to work out") && error.contains(QLocale().toString(1000000)),
                 qPrintable(error));
    else
        QVERIFY2(error.contains("nothing to draw"), qPrintable(error));
}

void HpglImportTest::skippedCommandsAreCounted_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("skipped");
    QTest::addColumn<QString>("strokes");

    QTest::newRow("unknown mnemonics") << QByteArray("ZZ1,2;PU0,0;QQ;PD10,10;") << 2 << "0,0-10,10";
    QTest::newRow("a byte that is no number")
        << QByteArray("PU0,0;PD10,#5;PD20,20;") << 1 << "0,0-20,20";
    QTest::newRow("a lone X") << QByteArray("PU0,0;PD10,10,20;PD30,30;") << 1
                              << "0,0-10,10 10,10-30,30";
    QTest::newRow("out of range") << QByteArray("PU0,0;PD2000000000,0,10,10;") << 1 << "0,0-10,10";
    QTest::newRow("stray numbers") << QByteArray("PU0,0;PD10,10;5,5;") << 1 << "0,0-10,10";
    QTest::newRow("SC with too few") << QByteArray("SC0,10;PU0,0;PD10,10;") << 1 << "0,0-10,10";
    QTest::newRow("UL of a type that is none, or with a negative gap")
        << QByteArray("UL9,50,50;UL2,50,-50;UL2,0,0;PU0,0;PD10,10;") << 3 << "0,0-10,10";
    QTest::newRow("set-up commands are no error")
        << QByteArray("BP1,\"title\";PS10000;NR;VS10;CO\"a;b\";CO bare text;PU0,0;PD10,10;PG;") << 0
        << "0,0-10,10";
    QTest::newRow("a rectangle with a lone number draws nothing")
        << QByteArray("PU0,0;PD10,10;PU;FT3,1,0;RA100,100,50;EA100,100,#;") << 2 << "0,0-10,10";
    QTest::newRow("each command counts once")
        << QByteArray("PU0,0;PD#,#,#;PD10,10;") << 1 << "0,0-10,10";
    QTest::newRow("surplus parameters are reported, the command still acts")
        << QByteArray("PU0,0;PD10,10;IW0,0,100,100,7;PD200,10;") << 1 << "0,0-10,10 10,10-100,10";
    // A malformed parameter counts its command once, whichever command it is.
    for (const char* m : {"FP", "EP", "WU", "PT", "IN", "TL", "SA", "CT", "SP", "DF", "LO", "PW"})
        QTest::addRow("%s with a malformed parameter", m)
            << "PU0,0;PD10,10;" + QByteArray(m) + "#;PU0,0;PD10,10;" << 1 << "0,0-10,10 0,0-10,10";
}

void HpglImportTest::skippedCommandsAreCounted()
{
    QFETCH(QByteArray, text);
    QFETCH(int, skipped);
    QFETCH(QString, strokes);
    const DrawingDocument d = imported(text);
    QCOMPARE(d.Report.Unrecognised, std::int64_t(skipped));
    QCOMPARE(d.Reading, DrawingReading::Hpgl);
    QString shown;
    const QList<Stroke> lines = strokesOf(d);
    QStringList parts;
    for (const Stroke& s : lines)
        parts << QStringLiteral("%1,%2-%3,%4")
                     .arg(s.line.x1())
                     .arg(s.line.y1())
                     .arg(s.line.x2())
                     .arg(s.line.y2());
    QCOMPARE(parts.join(' '), strokes);
}

void HpglImportTest::firstSkippedAreKept()
{
    const DrawingDocument d = imported("PU0,0;ZZ1,2;PD10,10;\r\nQQ;12 34;AB;CD;EF;GH;");
    QCOMPARE(d.Report.Unrecognised, 7);
    QCOMPARE(d.Report.FirstUnrecognised.size(), LoadReport::KeptCount);
    QCOMPARE(d.Report.FirstUnrecognised[0], (UnrecognisedCommand{6, "ZZ1,2;"}));
    QCOMPARE(d.Report.FirstUnrecognised[1], (UnrecognisedCommand{22, "QQ;"}));
    QCOMPARE(d.Report.FirstUnrecognised[2], (UnrecognisedCommand{25, "12 34"}));
    QCOMPARE(d.Report.FirstUnrecognised[4].Text, QString("CD;"));
}

void HpglImportTest::nothingToDraw_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("moves only") << QByteArray("IN;SP1;PU100,100;PU200,200;");
    QTest::newRow("pen put away") << QByteArray("SP0;PD100,100;");
    QTest::newRow("not HP-GL") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
}

void HpglImportTest::nothingToDraw()
{
    QFETCH(QByteArray, text);
    bool ok = true;
    QString error;
    imported(text, &ok, &error);
    QVERIFY(!ok);
    QVERIFY2(error.contains("nothing to draw"), qPrintable(error));
}

void HpglImportTest::drawingIsMovedToTheOrigin()
{
    // Only what is drawn counts: the travel to 5000,5000 neither stretches the fit nor stays.
    const DrawingDocument d = imported("PU-100,-50;PD100,50;PU5000,5000;PU-9000,-9000;");
    QCOMPARE(strokesOf(d).size(), 1);
    QCOMPARE(strokesOf(d).first().line, QLine(0, 0, 200, 100));
    QCOMPARE(d.MaxX, 200);
    QCOMPARE(d.MaxY, 100);
    for (const PlotCommand& c : d.Commands) {
        if (c.Mnemonic == "SP")
            continue;
        QVERIFY(c.Arg1 >= 0 && c.Arg1 <= 200 && c.Arg2 >= 0 && c.Arg2 <= 100);
    }
    QVERIFY(d.PensUsed[1]);
    QVERIFY(!d.PensUsed[2]);
    // The run ends with the pen lifted.
    QVERIFY(d.Commands.back().Mnemonic == MnemonicText("PU"));
}

void HpglImportTest::filesReadInBlocksGiveTheSameDrawing()
{
    // Larger than a block, with commands, labels and encoded data across the joins.
    QByteArray text = "IN;SP1;SI0.2,0.3;";
    int i = 0;
    while (text.size() < 3 * 1024 * 1024 + 100) {
        text += "PU" + QByteArray::number(i % 977) + "," + QByteArray::number(i % 613) + ";PD\r\n" +
                QByteArray::number(i % 911) + ".5 " + QByteArray::number(i % 701) + " " +
                QByteArray::number(i % 13) + "," + QByteArray::number(i % 17) + ";";
        if (i % 50 == 0)
            text += "LBlabel " + QByteArray::number(i) + "\x03";
        if (i % 70 == 0)
            text += "PE=" + encoded(i % 300) + encoded(i % 200) + encoded(30) + encoded(-20) + ";";
        ++i;
    }
    TempFolder folder;
    const QString path = folder.write("big.plt", text);
    DrawingDocument fromFile;
    QString error;
    QVERIFY2(readHpglFile(path, fromFile, &error), qPrintable(error));
    const DrawingDocument fromBytes = imported(text);
    QVERIFY(fromFile.commandCount() > 100000);
    QCOMPARE(fromFile.commandCount(), fromBytes.commandCount());
    QVERIFY(fromFile.Commands == fromBytes.Commands);
    QCOMPARE(fromFile.MaxX, fromBytes.MaxX);
    QCOMPARE(fromFile.MaxY, fromBytes.MaxY);
    QCOMPARE(fromFile.Report.Unrecognised, fromBytes.Report.Unrecognised);
    QVERIFY(fromFile.Report.FirstUnrecognised == fromBytes.Report.FirstUnrecognised);
}

// The text shown for a skipped command is the command's own bytes, also where the file's blocks
// cut it (and its numbers) anywhere: every block size from one byte to beyond the commands.
void HpglImportTest::skippedTextIsKeptAcrossBlocks()
{
    const QByteArray text = "IN;PU0,0;ZZ12345,67890,13579,24680,11111,22222,33333;PD10,10;\r\n"
                            "PD 20,1#5;QQ;PA30,30,40,40,5.5e;  YY 1,2\r\n;PU;";
    const DrawingDocument whole = imported(text);
    QCOMPARE(whole.Report.FirstUnrecognised.size(), LoadReport::KeptCount);
    QCOMPARE(whole.Report.FirstUnrecognised[0].Text,
             QString("ZZ12345,67890,13579,24680,11111,22222,33")); // at most 40 bytes
    QCOMPARE(whole.Report.FirstUnrecognised[1].Text, QString("PD 20,1#5;"));
    TempFolder folder;
    const QString path = folder.write("cut.plt", text);
    for (int block = 1; block <= 80; ++block) {
        HpglImportOptions options;
        options.ReadBlockSize = block;
        DrawingDocument d;
        QString error;
        QVERIFY2(readHpglFile(path, d, &error, options), qPrintable(error));
        QVERIFY2(d.Report.FirstUnrecognised == whole.Report.FirstUnrecognised,
                 qPrintable(QStringLiteral("blocks of %1: %2")
                                .arg(block)
                                .arg(d.Report.FirstUnrecognised.empty()
                                         ? QString()
                                         : d.Report.FirstUnrecognised[0].Text)));
        QCOMPARE(d.Report.Unrecognised, whole.Report.Unrecognised);
        QVERIFY(d.Commands == whole.Commands);
    }
}

void HpglImportTest::fitKeepsTheOutermostLineOnTheSheet_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("reading");
    QTest::addColumn<QPoint>("farthest"); // the largest column and row the run moves to

    // A sheet of 792 x 559: columns 0..791, rows 0..558.
    QTest::newRow("HP-GL frame, the width decides")
        << QByteArray("PU0,0;PD10000,0,10000,1000,0,1000,0,0;") << int(DrawingReading::Hpgl)
        << QPoint(791, 79);
    QTest::newRow("HP-GL frame, the height decides")
        << QByteArray("PU0,0;PD1000,0,1000,10000,0,10000,0,0;") << int(DrawingReading::Hpgl)
        << QPoint(56, 558);
    QTest::newRow("HP-GL frame of the sheet's own size")
        << QByteArray("PU0,0;PD791,0,791,558,0,558,0,0;") << int(DrawingReading::Hpgl)
        << QPoint(791, 558);
    // Every stroke of a label counts: the tops of its letters reach the sheet's last row.
    // An H and an i, capitals 800 high: the i's dot stands 38 above them, the ink is 80 by
    // 838, scaled by 558/838.
    QTest::newRow("a label, its highest stroke decides")
        << QByteArray("SI0.1,2;LBHi\x03") << int(DrawingReading::Hpgl) << QPoint(53, 558);
    // The machine's own files keep the fit they always had.
    QTest::newRow("dialect, the width decides")
        << QByteArray("SP0;PU0,0;PD10000,0;PD10000,1000;PU0,0;") << int(DrawingReading::Dialect)
        << QPoint(792, 79);
}

void HpglImportTest::fitKeepsTheOutermostLineOnTheSheet()
{
    QFETCH(QByteArray, text);
    QFETCH(int, reading);
    QFETCH(QPoint, farthest);
    TempFolder folder;
    DrawingDocument d;
    QString error;
    QVERIFY2(readDrawing(folder.write("frame.plt", text), "frame", 792, 559, d, &error,
                         DrawingReading(reading)),
             qPrintable(error));
    // Where the run moves the pen: each pair scaled, then rounded to the sheet's grid.
    QPoint most(INT_MIN, INT_MIN);
    for (const PlotCommand& c : d.Commands) {
        if (c.Mnemonic == "SP" || c.Arg1 <= -1.0f || c.Arg2 <= -1.0f)
            continue;
        most.setX(std::max(most.x(), int(roundToInt32(float(d.DrawScale * c.Arg1)))));
        most.setY(std::max(most.y(), int(roundToInt32(float(d.DrawScale * c.Arg2)))));
    }
    QCOMPARE(most, farthest);
}

void HpglImportTest::unreadableFileIsNamed()
{
    TempFolder folder;
    DrawingDocument d;
    QString error;
    QVERIFY(!readHpglFile(folder.file("missing.hpgl"), d, &error));
    QVERIFY2(error.contains("missing.hpgl"), qPrintable(error));

    const QString empty = folder.write("empty.plt", QByteArray());
    QVERIFY(!readHpglFile(empty, d, &error));
    QVERIFY2(error.contains("empty.plt") && error.contains("nothing to draw"), qPrintable(error));
}

QTEST_GUILESS_MAIN(HpglImportTest)
#include "tst_hpglimport.moc"
