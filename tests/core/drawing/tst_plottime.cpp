#include "MachineRig.h"
#include "drawing/DrawingRun.h"
#include "drawing/Loader.h"
#include "drawing/PlotReader.h"
#include "drawing/PlotTime.h"

#include <QTest>

using namespace ductora;
using namespace ductora::test;

namespace {

struct Switches {
    bool fast = true;
    bool jump = false;
};

// The milliseconds a real run of `d` takes on a machine in `rig`'s state, and what the
// model said beforehand.
struct Timing {
    std::int64_t run = -1;
    std::int64_t model = -2;
    std::vector<std::int64_t> timeline;
};

Timing timeBoth(MachineRig& rig, DrawingDocument d)
{
    Timing t;
    t.model = plotTimeMs(d.Commands, d.DrawScale, rig.state(), rig.settings);
    t.timeline = plotTimeline(d.Commands, d.DrawScale, rig.state(), rig.settings);
    rig.machine.drawing() = std::move(d);
    const std::int64_t before = rig.host.sleptMicros;
    DrawIt(rig.machine);
    t.run = (rig.host.sleptMicros - before) / 1000;
    return t;
}

// The drawing at `scale`, or with 0 at `share` of the scale that fits it to the sheet.
DrawingDocument fromText(const QByteArray& text, float scale = 0.0f, float share = 1.0f)
{
    DrawingDocument d;
    readPlotText(std::string_view(text.constData(), std::size_t(text.size())), d);
    d.DrawScale = scale > 0.0f ? scale : share * fitScale(d.MaxX, d.MaxY, 792, 559);
    return d;
}

} // namespace

class TestPlotTime : public QObject {
    Q_OBJECT
private slots:
    void equalsTheRun_data();
    void equalsTheRun();
    void startsFromTheMachineAsItStands();
    void timelineEndsAtTheTotal();
};

void TestPlotTime::equalsTheRun_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<float>("scale"); // 0: fitted to the sheet
    QTest::addColumn<float>("share"); // of the fitted scale
    QTest::addColumn<bool>("fast");
    QTest::addColumn<bool>("jump");

    QByteArray drawings[] = {"TestDuctora.PLT", "House.plt", "Rosette.plt", "Spiral.plt"};
    for (const QByteArray& name : drawings) {
        QFile f(QStringLiteral(DRAWINGS_DIR "/") + QString::fromLatin1(name));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray text = f.readAll();
        QTest::addRow("%s fast", name.constData()) << text << 0.0f << 1.0f << true << false;
        QTest::addRow("%s slow", name.constData()) << text << 0.0f << 1.0f << false << false;
        QTest::addRow("%s jump", name.constData()) << text << 0.0f << 1.0f << true << true;
        QTest::addRow("%s half size", name.constData()) << text << 0.0f << 0.5f << true << false;
    }
    // Pen exchanges in both directions round the carousel, with the pen down and up.
    const QByteArray pens = "SP0;PD100,100;SP5;PD300,20;SP2;PU10,500;SP7;PD400,400;SP0;PA0,0;";
    QTest::newRow("pens fast") << pens << 1.0f << 1.0f << true << false;
    QTest::newRow("pens slow") << pens << 1.0f << 1.0f << false << false;
    QTest::newRow("pens jump") << pens << 1.0f << 1.0f << true << true;
    // Targets beyond the sheet: the pen is held at its edge and the move gives up early.
    const QByteArray off = "SP1;PD5000,10;PD5000,9000;PU0,0;PD3000,3;";
    QTest::newRow("off the sheet fast") << off << 1.0f << 1.0f << true << false;
    QTest::newRow("off the sheet slow") << off << 1.0f << 1.0f << false << false;
    // Pen-down moves without a pen, fractional scaled targets, commands that do nothing.
    QTest::newRow("no pen, odd scale")
        << QByteArray("PD13,17;PA29,31;\r\nPX1,2;PU;PD;PA5,;SP99;PA3,700;") << 3.3f << 1.0f << true
        << false;
    QTest::newRow("empty") << QByteArray() << 1.0f << 1.0f << true << false;
}

void TestPlotTime::equalsTheRun()
{
    QFETCH(QByteArray, text);
    QFETCH(float, scale);
    QFETCH(float, share);
    QFETCH(bool, fast);
    QFETCH(bool, jump);
    MachineRig rig;
    rig.settings.FastMovement = fast;
    rig.settings.QuickJump = jump;
    const Timing t = timeBoth(rig, fromText(text, scale, share));
    QCOMPARE(t.model, t.run);
}

void TestPlotTime::startsFromTheMachineAsItStands()
{
    // A pen mounted and lowered by hand, the pen away from home: the model starts there.
    MachineRig rig;
    rig.machine.ChangePen(3);
    rig.machine.Move2XY(600, 300);
    rig.machine.DownPen();
    const QByteArray text = "PA10,10;SP2;PA700,50;SP3;PU20,20;";
    const Timing t = timeBoth(rig, fromText(text, 1.0f));
    QCOMPARE(t.model, t.run);

    // From a reset machine the same drawing takes a different time.
    MachineRig fresh;
    QVERIFY(plotTimeMs(fromText(text, 1.0f).Commands, 1.0f, fresh.state(), fresh.settings) !=
            t.model);
}

void TestPlotTime::timelineEndsAtTheTotal()
{
    MachineRig rig;
    const DrawingDocument d = fromText("SP0;PD100,0;PD100,100;SP1;PU0,0;", 1.0f);
    const Timing t = timeBoth(rig, d);
    QCOMPARE(t.timeline.size(), d.Commands.size());
    QCOMPARE(t.timeline.back(), t.model);
    QVERIFY(std::is_sorted(t.timeline.begin(), t.timeline.end()));
    // The first pen exchange: from no pen to pen 1 turns the carousel once (500 ms).
    QVERIFY(t.timeline[0] >= 500);
    // PD100,0 from the origin: 100 units, strides of 5 with fast movement on.
    QCOMPARE(t.timeline[1] - t.timeline[0], std::int64_t(20));
}

QTEST_GUILESS_MAIN(TestPlotTime)
#include "tst_plottime.moc"
