// The machine plots an imported drawing: every line where the file draws it, in its pen,
// and nothing along the pen-up travel.
#include "MachineRig.h"
#include "drawing/DrawingRun.h"
#include "drawing/PlotReader.h"
#include "hpgl/HpglImport.h"

#include <QTest>

using namespace ductora;
using namespace ductora::test;

class HpglRunTest : public QObject {
    Q_OBJECT

private slots:
    void drawsTheFilesLines();
    void linesAreAsWideAsThePen_data();
    void linesAreAsWideAsThePen();
    void linesEndRound();
    void loweringThePenLeavesADot_data();
    void loweringThePenLeavesADot();
    void aPenExchangeLeavesNoDot();
    void solidFillsComeOutSolid_data();
    void solidFillsComeOutSolid();
};

namespace {

// A drawing run of HP-GL text at `scale` sheet pixels per plotter unit (the fit when 0), read
// as HP-GL or, with `reading` Dialect, run as the plot-file dialect runs its commands. Every
// text starts with a dot at the origin, so that coordinates stay as the file gives them.
struct PlottedText {
    MachineRig rig;

    PlottedText(const QByteArray& text, double scale, DrawingReading reading = DrawingReading::Hpgl)
    {
        const QByteArray all = "IN;SP1;PA0,0;PD;PU;" + text;
        QString error;
        const bool ok = importHpgl(std::string_view(all.constData(), std::size_t(all.size())),
                                   rig.drawing, &error);
        if (!ok)
            qFatal("%s", qPrintable(error));
        rig.drawing.Reading = reading;
        rig.drawing.DrawScale =
            scale > 0 ? float(scale) : fitScale(rig.drawing.MaxX, rig.drawing.MaxY, 792, 559);
        rig.settings.SoundsEnabled = false;
        DrawIt(rig.machine);
    }

    const QImage& sheet() const { return rig.machine.sheet().image(); }
    // The sheet pixel of a point in plotter units.
    QPoint pixelAt(double x, double y) const
    {
        const double s = rig.drawing.DrawScale;
        return QPoint(int(std::lround(rig.machine.state().OriginX + x * s)),
                      int(std::lround(rig.machine.state().OriginY - y * s)));
    }
    bool inked(QPoint p) const
    {
        return sheet().valid(p) && sheet().pixel(p) != toQRgb(rig.settings.PaperColor);
    }
    // The inked pixels in a row (dy 0) or column (dx 0) run through p, p included.
    int runThrough(QPoint p, int dx, int dy) const
    {
        if (!inked(p))
            return 0;
        int n = 1;
        for (QPoint q = p + QPoint(dx, dy); inked(q); q += QPoint(dx, dy))
            ++n;
        for (QPoint q = p - QPoint(dx, dy); inked(q); q -= QPoint(dx, dy))
            ++n;
        return n;
    }
    int inkWithin(QPoint centre, int radius) const
    {
        int n = 0;
        for (int y = centre.y() - radius; y <= centre.y() + radius; ++y)
            for (int x = centre.x() - radius; x <= centre.x() + radius; ++x)
                n += inked(QPoint(x, y));
        return n;
    }
};

} // namespace

void HpglRunTest::drawsTheFilesLines()
{
    // A frame in pen 2 drawn as one multi-pair PD and closed after a pen-up travel, a
    // diagonal in pen 3, a circle in pen 4, all with line breaks as tools write them.
    const QByteArray text = "IN;SP2;PU0,0;PD4000,0,\r\n4000,3000;PU0,3000;PD0,0;\r\n"
                            "SP3;PU1000,1000;PD3000,2000;SP4;PU2000,1500;CI500;\r\n";
    MachineRig rig;
    QString error;
    QVERIFY2(importHpgl(std::string_view(text.constData(), std::size_t(text.size())), rig.drawing,
                        &error),
             qPrintable(error));
    QCOMPARE(rig.drawing.MaxX, 4000);
    QCOMPARE(rig.drawing.MaxY, 3000);
    rig.drawing.DrawScale = fitScale(rig.drawing.MaxX, rig.drawing.MaxY, 792, 559);
    rig.settings.SoundsEnabled = false;
    DrawIt(rig.machine);

    const QImage& sheet = rig.machine.sheet().image();
    const double s = rig.drawing.DrawScale;
    const auto pixelAt = [&](double x, double y) {
        return QPoint(int(std::lround(rig.state().OriginX + x * s)),
                      int(std::lround(rig.state().OriginY - y * s)));
    };
    // The pen's colour at the point or one pixel beside it.
    const auto inkNear = [&](QPoint p, int pen) {
        const QRgb colour = toQRgb(rig.settings.PenColors[pen]);
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (sheet.valid(p.x() + dx, p.y() + dy) &&
                    sheet.pixel(p.x() + dx, p.y() + dy) == colour)
                    return true;
        return false;
    };
    struct Line {
        double x1, y1, x2, y2;
        int pen;
    };
    const Line lines[] = {{0, 0, 4000, 0, 2},          {4000, 0, 4000, 3000, 2},
                          {0, 3000, 0, 0, 2},          {1000, 1000, 3000, 2000, 3},
                          {2500, 1500, 2000, 2000, 4}, {2000, 1000, 1500, 1500, 4}};
    for (const Line& l : lines) {
        for (int i = 1; i < 20; ++i) {
            const double t = i / 20.0;
            const QPoint p = pixelAt(l.x1 + t * (l.x2 - l.x1), l.y1 + t * (l.y2 - l.y1));
            if (l.pen == 4) // the circle: only its chord ends lie on it; check the quarter's ends
                break;
            QVERIFY2(inkNear(p, l.pen),
                     qPrintable(QString("pen %1 at %2,%3").arg(l.pen).arg(p.x()).arg(p.y())));
        }
    }
    QVERIFY(inkNear(pixelAt(2500, 1500), 4));
    QVERIFY(inkNear(pixelAt(2000, 2000), 4));
    QVERIFY(inkNear(pixelAt(1500, 1500), 4));
    // The travel along the top from (4000, 3000) to (0, 3000) leaves no ink.
    for (int i = 2; i < 19; ++i) {
        const QPoint p = pixelAt(4000 - i * 200.0, 3000);
        for (int pen = 1; pen <= PenCount; ++pen)
            QVERIFY2(!inkNear(p, pen), qPrintable(QString("ink at %1,%2").arg(p.x()).arg(p.y())));
    }
}

// ---------------------------------------------------------------------------- pen widths

void HpglRunTest::linesAreAsWideAsThePen_data()
{
    QTest::addColumn<QByteArray>("pen");
    QTest::addColumn<double>("scale");
    QTest::addColumn<bool>("dialect");
    QTest::addColumn<int>("pixels");

    // PW in mm, 40 plotter units to the mm: 1 mm at 0.2 pixels per unit is 8 pixels.
    QTest::newRow("PW at one scale") << QByteArray("PW1;") << 0.2 << false << 8;
    QTest::newRow("PW at half that scale") << QByteArray("PW1;") << 0.1 << false << 4;
    QTest::newRow("PT without PW") << QByteArray("PT0.8;") << 0.25 << false << 8;
    QTest::newRow("0.35 mm when the file names none") << QByteArray() << 0.5 << false << 7;
    QTest::newRow("a fraction of a pixel rounds up") << QByteArray() << 0.25 << false << 4;
    QTest::newRow("a hair line is one pixel") << QByteArray("PW0.01;") << 0.1 << false << 1;
    QTest::newRow("the dialect draws one pixel") << QByteArray("PW1;") << 0.2 << true << 1;
}

void HpglRunTest::linesAreAsWideAsThePen()
{
    QFETCH(QByteArray, pen);
    QFETCH(double, scale);
    QFETCH(bool, dialect);
    QFETCH(int, pixels);
    // A horizontal and a vertical line, measured across at their middles.
    const PlottedText p(pen + "PU200,600;PD1400,600;PU1000,700;PD1000,1000;", scale,
                        dialect ? DrawingReading::Dialect : DrawingReading::Hpgl);
    QCOMPARE(p.runThrough(p.pixelAt(600, 600), 0, 1), pixels);
    QCOMPARE(p.runThrough(p.pixelAt(1000, 850), 1, 0), pixels);
}

void HpglRunTest::linesEndRound()
{
    // 1 mm at 0.25 pixels per unit: a tip 10 pixels across.
    const PlottedText p("PW1;PU200,1000;PD1000,1000;", 0.25);
    const QPoint end = p.pixelAt(1000, 1000);
    QCOMPARE(p.runThrough(p.pixelAt(600, 1000), 0, 1), 10);
    // The tip's pixel is the one left of and above the middle of its even width. On the centre
    // line the ink goes on half a tip beyond the end...
    QVERIFY(p.inked(end + QPoint(5, 0)));
    QVERIFY(!p.inked(end + QPoint(6, 0)));
    // ...but the corners a square end would have stay paper.
    QVERIFY(p.inked(end + QPoint(0, 5)));
    QVERIFY(p.inked(end + QPoint(0, -4)));
    QVERIFY(!p.inked(end + QPoint(5, 5)));
    QVERIFY(!p.inked(end + QPoint(5, -4)));
}

// ---------------------------------------------------------------------------------- dots

void HpglRunTest::loweringThePenLeavesADot_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QList<QPoint>>("dots"); // in plotter units
    QTest::addColumn<QList<QPoint>>("paper");

    QTest::newRow("PD without movement")
        << QByteArray("PU1000,1000;PD;PU;") << QList<QPoint>{{1000, 1000}} << QList<QPoint>{};
    QTest::newRow("AT through three equal points")
        << QByteArray("PU1000,1000;PD;AT1000,1000,1000,1000;PU;") << QList<QPoint>{{1000, 1000}}
        << QList<QPoint>{};
    QTest::newRow("LT0: dots at the points only")
        << QByteArray("LT0;PU400,1000;PD1200,1000,1200,1800;PU;")
        << QList<QPoint>{{1200, 1000}, {1200, 1800}} << QList<QPoint>{{800, 1000}, {1200, 1400}};
    QTest::newRow("LT1: a dot every pattern")
        << QByteArray("LT1,20,1;PU400,1000;PD2100,1000;PU;")
        << QList<QPoint>{{400, 1000}, {1200, 1000}, {2000, 1000}}
        << QList<QPoint>{{800, 1000}, {1600, 1000}};
}

void HpglRunTest::loweringThePenLeavesADot()
{
    QFETCH(QByteArray, text);
    QFETCH(QList<QPoint>, dots);
    QFETCH(QList<QPoint>, paper);
    // 1 mm at 0.25 pixels per unit: discs 10 pixels across, 76 of their 100 pixels inked.
    const PlottedText p("PW1;" + text, 0.25);
    for (const QPoint d : dots) {
        const QPoint at = p.pixelAt(d.x(), d.y());
        QVERIFY2(p.inkWithin(at, 6) >= 70 && p.inkWithin(at, 6) <= 90,
                 qPrintable(QStringLiteral("%1 pixels inked at %2,%3")
                                .arg(p.inkWithin(at, 6))
                                .arg(d.x())
                                .arg(d.y())));
        QCOMPARE(p.runThrough(at, 1, 0), 10);
    }
    for (const QPoint d : paper)
        QCOMPARE(p.inkWithin(p.pixelAt(d.x(), d.y()), 6), 0);

    // The dialect's machine lowers its pen without a mark, as it always has.
    const PlottedText dialect("PW1;" + text, 0.25, DrawingReading::Dialect);
    for (const QPoint d : dots)
        QVERIFY(dialect.inkWithin(dialect.pixelAt(d.x(), d.y()), 6) <= 1);
}

void HpglRunTest::aPenExchangeLeavesNoDot()
{
    // The machine takes the pen off the paper for an exchange and lowers the new one where the
    // old one stood; the file's next line starts elsewhere, so nothing of pen 2 belongs there.
    const PlottedText p("PW1;SP1;PU400,1000;PD1200,1000;SP2;PU400,1800;PD1200,1800;", 0.25);
    const QImage& sheet = p.sheet();
    const QRgb pen1 = toQRgb(p.rig.settings.PenColors[1]);
    const QRgb pen2 = toQRgb(p.rig.settings.PenColors[2]);
    QVERIFY(pen1 != pen2);
    const QPoint end = p.pixelAt(1200, 1000);
    for (int dy = -4; dy <= 4; ++dy)
        for (int dx = -4; dx <= 4; ++dx)
            QVERIFY(sheet.pixel(end + QPoint(dx, dy)) != pen2);
    QCOMPARE(sheet.pixel(end), pen1);
    QCOMPARE(sheet.pixel(p.pixelAt(800, 1800)), pen2);
}

// ---------------------------------------------------------------------------------- fills

void HpglRunTest::solidFillsComeOutSolid_data()
{
    QTest::addColumn<double>("scale");
    // The fill's strokes lie one pen width apart; at these scales 0.4 mm is 1.1 to 2.6 pixels,
    // so the machine's whole pixels put neighbours one or two rows apart.
    QTest::newRow("0.07") << 0.07;
    QTest::newRow("0.1") << 0.1;
    QTest::newRow("0.13") << 0.13;
    QTest::newRow("the fit") << 0.0;
}

void HpglRunTest::solidFillsComeOutSolid()
{
    QFETCH(double, scale);
    // Copper as KiCad plots it: its pen diameter as PT, a polygon filled solid (FT1).
    const PlottedText p("PT0.4;FT1;PU1000,1000;PM0;PD3000,1000,3500,2500,1000,2000;PM2;FP;", scale);
    int paper = 0;
    for (int y = 1100; y <= 1900; y += 7)
        for (int x = 1100; x <= 2900; x += 7)
            paper += !p.inked(p.pixelAt(x, y));
    QCOMPARE(paper, 0);
}

QTEST_GUILESS_MAIN(HpglRunTest)
#include "tst_hpglrun.moc"
