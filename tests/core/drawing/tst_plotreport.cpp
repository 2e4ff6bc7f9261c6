#include "MachineRig.h"
#include "common/Rounding.h"
#include "drawing/DrawingRun.h"
#include "drawing/Loader.h"
#include "drawing/PlotReader.h"
#include "drawing/PlotReport.h"
#include "drawing/PlotTime.h"

#include <QTest>

#include <cmath>

using namespace ductora;
using namespace ductora::test;

namespace {

DrawingDocument fromText(const QByteArray& text, float scale)
{
    DrawingDocument d;
    readPlotText(std::string_view(text.constData(), std::size_t(text.size())), d);
    d.DrawScale = scale;
    return d;
}

const PenReport* penOf(const PlotReport& r, int pen)
{
    for (const PenReport& p : r.pens) {
        if (p.pen == pen)
            return &p;
    }
    return nullptr;
}

// Every figure of every pen adds up to the totals, and the time to the plot time.
void checkSums(const PlotReport& r)
{
    PenReport sum;
    for (const PenReport& p : r.pens) {
        sum.downLength += p.downLength;
        sum.upLength += p.upLength;
        sum.lifts += p.lifts;
        sum.exchanges += p.exchanges;
        sum.drawMs += p.drawMs;
        sum.travelMs += p.travelMs;
        sum.exchangeMs += p.exchangeMs;
        sum.feedMs += p.feedMs;
    }
    QCOMPARE(sum.totalMs(), r.plotMs);
    QCOMPARE(r.total.totalMs(), r.plotMs);
    QCOMPARE(sum.drawMs, r.total.drawMs);
    QCOMPARE(sum.travelMs, r.total.travelMs);
    QCOMPARE(sum.exchangeMs, r.total.exchangeMs);
    QCOMPARE(sum.feedMs, r.total.feedMs);
    QCOMPARE(sum.lifts, r.total.lifts);
    QCOMPARE(sum.exchanges, r.total.exchanges);
    QVERIFY(std::abs(sum.downLength - r.total.downLength) < 1e-6);
    QVERIFY(std::abs(sum.upLength - r.total.upLength) < 1e-6);
}

// The ink a drawing lays down, worked out from its list alone: the straight distance between
// the scaled targets of every move made with a pen lowered.
double inkLength(const DrawingDocument& d)
{
    double x = 0, y = 0, length = 0;
    bool down = false;
    bool pen = false;
    for (const PlotCommand& c : d.Commands) {
        if (c.Mnemonic == "SP")
            pen = pen || (c.Arg1 >= 1 && c.Arg1 <= 8);
        if (c.Mnemonic == "PU" && pen)
            down = false;
        if (c.Mnemonic == "PD" && pen)
            down = true;
        const bool moves = c.Mnemonic == "PU" || c.Mnemonic == "PD" || c.Mnemonic == "PA";
        if (!moves || !(c.Arg1 > -1 && c.Arg2 > -1))
            continue;
        const double tx = roundToInt32(float(double(d.DrawScale) * c.Arg1));
        const double ty = roundToInt32(float(double(d.DrawScale) * c.Arg2));
        if (down)
            length += std::hypot(tx - x, ty - y);
        x = tx;
        y = ty;
    }
    return length;
}

} // namespace

class TestPlotReport : public QObject {
    Q_OBJECT
private slots:
    void handCount_data();
    void handCount();
    void drawingsAddUpToTheRun_data();
    void drawingsAddUpToTheRun();
    void unitsOfTheReadings();
};

// A square with pen 1, a pen-up jump across the sheet, an exchange to pen 2 and one line
// (the plot file numbers its pens from 0).
// Fast movement off, so every step is one sheet pixel and one millisecond; counted by hand:
// - to the square (100,100): 100 steps up; the square: 4 x 100 steps down;
// - the jump to (400,300): 300 steps, 360.555 pixels, after one lift;
// - an exchange: to the store at (797,27), held at the sheet's edge 792; 11 slow steps
//   (10 ms) to park at 781; 500 ms for one turn of the carousel; 16 slow steps back; then
//   back to the drawing. From (0,0): 797 + 110 + 500 + 160 + 792 = 2359 ms;
//   from (400,300): 397 + 110 + 500 + 160 + 392 = 1559 ms.
// With quick jumps every pen-up move is a single step, the exchanges included:
//   1 + 10 + 500 + 10 + 1 = 522 ms each.
void TestPlotReport::handCount_data()
{
    QTest::addColumn<bool>("jump");
    QTest::addColumn<int>("speed");
    QTest::addColumn<qint64>("pen1TravelMs");
    QTest::addColumn<qint64>("pen1ExchangeMs");
    QTest::addColumn<qint64>("pen2ExchangeMs");
    QTest::newRow("machine's pace") << false << 1 << qint64(400) << qint64(2359) << qint64(1559);
    QTest::newRow("quick jumps") << true << 1 << qint64(2) << qint64(522) << qint64(522);
    // Every sleep a fifth as long: 80 ms, 471.8 ms, 311.8 ms; the parts stay whole
    // milliseconds that add up to the plot time.
    QTest::newRow("five times") << false << 5 << qint64(80) << qint64(471) << qint64(312);
}

void TestPlotReport::handCount()
{
    QFETCH(bool, jump);
    QFETCH(int, speed);
    QFETCH(qint64, pen1TravelMs);
    QFETCH(qint64, pen1ExchangeMs);
    QFETCH(qint64, pen2ExchangeMs);
    MachineRig rig;
    rig.settings.FastMovement = false;
    rig.settings.QuickJump = jump;
    const DrawingDocument d = fromText(
        "SP0;PU100,100;PD200,100;PD200,200;PD100,200;PD100,100;PU400,300;SP1;PD500,300;", 1.0f);
    const PlotReport r =
        plotReport(d.Commands, d.DrawScale, d.Reading, rig.state(), rig.settings, speed);

    QCOMPARE(r.pens.size(), std::size_t(2)); // no row for "no pen": nothing moved before SP0
    const PenReport* one = penOf(r, 1);
    const PenReport* two = penOf(r, 2);
    QVERIFY(one && two);
    QCOMPARE(one->downLength, 400.0);
    QVERIFY(std::abs(one->upLength - (std::hypot(100, 100) + std::hypot(300, 200))) < 1e-3);
    QCOMPARE(one->lifts, qint64(1));
    QCOMPARE(one->exchanges, qint64(1));
    QCOMPARE(one->drawMs, qint64(400 / speed));
    QCOMPARE(one->travelMs, pen1TravelMs);
    QCOMPARE(one->exchangeMs, pen1ExchangeMs);
    QCOMPARE(two->downLength, 100.0);
    QCOMPARE(two->upLength, 0.0);
    QCOMPARE(two->lifts, qint64(0));
    QCOMPARE(two->exchanges, qint64(1));
    QCOMPARE(two->drawMs, qint64(100 / speed));
    QCOMPARE(two->exchangeMs, pen2ExchangeMs);

    checkSums(r);
    QCOMPARE(r.plotMs, plotTimeMs(d.Commands, d.DrawScale, rig.state(), rig.settings, speed));
    // At the machine's pace the real run takes what the report says.
    if (speed == 1) {
        rig.machine.drawing() = d;
        const std::int64_t before = rig.host.sleptMicros;
        DrawIt(rig.machine);
        QCOMPARE((rig.host.sleptMicros - before) / 1000, r.plotMs);
    }
    // The share is the pen's part of the plot time.
    QCOMPARE(r.share(*one) + r.share(*two), 1.0);
    QVERIFY(r.share(*one) > r.share(*two));
}

void TestPlotReport::drawingsAddUpToTheRun_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("hpgl");
    for (const char* name : {"TestDuctora.PLT", "House.plt", "Rosette.plt", "Spiral.plt"})
        QTest::newRow(name) << QStringLiteral(DRAWINGS_DIR "/") + QLatin1String(name) << false;
    QTest::newRow("gnuplot-waves.hpgl") << QStringLiteral(CORPUS_DIR "/gnuplot-waves.hpgl") << true;
    QTest::newRow("hp2xx-subplots.plt") << QStringLiteral(CORPUS_DIR "/hp2xx-subplots.plt") << true;
    // Three pages plotted whole: the page feeds are in the report and in the run.
    QTest::newRow("gnuplot-pages.hpgl") << QStringLiteral(CORPUS_DIR "/gnuplot-pages.hpgl") << true;
}

// The report of a real drawing against its run: the same time, the same exchanges, every
// pen of the drawing in it, and, with fast movement off, as much ink as the list lays down.
void TestPlotReport::drawingsAddUpToTheRun()
{
    QFETCH(QString, path);
    QFETCH(bool, hpgl);
    for (const bool fast : {true, false}) {
        MachineRig rig;
        rig.settings.FastMovement = fast;
        DrawingDocument d;
        QString error;
        QVERIFY2(readDrawing(path, QStringLiteral("t"), 792, 559, d, &error,
                             hpgl ? DrawingReading::Hpgl : DrawingReading::Dialect),
                 qPrintable(error));
        const PlotReport r = plotReport(d.Commands, d.DrawScale, d.Reading, rig.state(),
                                        rig.settings, 1, d.PageStarts);
        checkSums(r);
        QCOMPARE(r.pageFeeds, qint64(d.PageStarts.size()));
        for (int pen = 1; pen <= PenCount; ++pen) {
            if (d.PensUsed[pen])
                QVERIFY2(penOf(r, pen) && penOf(r, pen)->exchanges > 0, qPrintable(path));
        }
        const double ink = inkLength(d);
        QVERIFY2(std::abs(r.total.downLength - ink) <= 1e-4 * ink + 1.0,
                 qPrintable(QStringLiteral("%1 against %2").arg(r.total.downLength).arg(ink)));

        rig.machine.drawing() = d;
        const std::int64_t before = rig.host.sleptMicros;
        DrawIt(rig.machine);
        QCOMPARE((rig.host.sleptMicros - before) / 1000, r.plotMs);
        QCOMPARE(qint64(rig.machine.exchanges()), r.total.exchanges);
    }
}

// Millimetres of the sheet for a plot file (an A4 sheet across 792 pixels), of the page for
// HP-GL (40 plotter units a millimetre); drawing units undo the scale.
void TestPlotReport::unitsOfTheReadings()
{
    MachineRig rig;
    DrawingDocument d = fromText("SP0;PD792,0;", 1.0f);
    PlotReport r = plotReport(d.Commands, 1.0f, DrawingReading::Dialect, rig.state(), rig.settings);
    QVERIFY(!r.mmOfPage);
    QVERIFY(std::abs(r.total.downLength * *r.mmPerPixel - 297.0) < 1e-3);
    QCOMPARE(*r.unitsPerPixel, 1.0);

    d = fromText("SP0;PD4000,0;", 0.1f);
    r = plotReport(d.Commands, 0.1f, DrawingReading::Hpgl, rig.state(), rig.settings);
    QVERIFY(r.mmOfPage);
    // The carriage steps in single precision: a hundredth of a unit off over 4000.
    QVERIFY(std::abs(r.total.downLength * *r.unitsPerPixel - 4000.0) < 1e-2);
    QVERIFY(std::abs(r.total.downLength * *r.mmPerPixel - 100.0) < 1e-3);

    // At a scale of 0 nothing moves and there is no way back to drawing units.
    r = plotReport(d.Commands, 0.0f, DrawingReading::Hpgl, rig.state(), rig.settings);
    QVERIFY(!r.unitsPerPixel && !r.mmPerPixel);
    QCOMPARE(r.total.downLength, 0.0);
    QVERIFY(!plotReportText(r).isEmpty());
}

QTEST_GUILESS_MAIN(TestPlotReport)
#include "tst_plotreport.moc"
