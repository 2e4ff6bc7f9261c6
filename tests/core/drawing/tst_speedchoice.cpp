#include "MachineRig.h"
#include "drawing/DrawingRun.h"
#include "drawing/Loader.h"
#include "drawing/PlotTime.h"
#include "settings/StateFile.h"

#include <QTest>

using namespace ductora;
using namespace ductora::test;

namespace {

DrawingDocument drawingFile(const QString& name)
{
    DrawingDocument d;
    QString error;
    if (!readDrawing(QStringLiteral(DRAWINGS_DIR "/") + name, name, 792, 559, d, &error))
        qFatal("%s", qPrintable(error));
    return d;
}

struct Run {
    QImage sheet;
    MachineState state;
    std::int64_t sleptMicros = 0; // after the request to finish, if one was made
    QString elapsed;
    int yields = 0;
    bool finishRequested = false;
};

// House at `speed`; finishNow after `finishAfterYields` yields of the run (never when -1).
Run runHouse(int speed, int finishAfterYields = -1)
{
    MachineRig rig;
    rig.machine.timeline().setSpeed(speed);
    rig.machine.drawing() = drawingFile(QStringLiteral("House.plt"));
    std::int64_t sleptAtFinish = -1;
    rig.host.onYield = [&] {
        if (rig.host.yields == finishAfterYields) {
            rig.machine.timeline().finishNow();
            sleptAtFinish = rig.host.sleptMicros;
        }
    };
    DrawIt(rig.machine);
    Run r{rig.machine.sheet().image(),
          rig.state(),
          rig.host.sleptMicros,
          rig.host.elapsed,
          rig.host.yields,
          sleptAtFinish >= 0};
    if (r.finishRequested)
        r.sleptMicros -= sleptAtFinish;
    return r;
}

} // namespace

class TestSpeedChoice : public QObject {
    Q_OBJECT
private slots:
    void everySleepIsDivided_data();
    void everySleepIsDivided();
    void finishNowDrawsTheSameSheet_data();
    void finishNowDrawsTheSameSheet();
    void finishRequestEndsWithItsAction();
};

void TestSpeedChoice::everySleepIsDivided_data()
{
    QTest::addColumn<int>("speed");
    for (const int speed : SpeedChoices)
        QTest::addRow("x%d", speed) << speed;
}

// The run at each speed: the same sheet and machine, every sleep divided, and the plot-time
// model (the preview's estimate and the time left) agreeing with the clock.
void TestSpeedChoice::everySleepIsDivided()
{
    QFETCH(int, speed);
    const Run pace = runHouse(1);
    const Run fast = runHouse(speed);
    QCOMPARE(fast.sheet, pace.sheet);
    QCOMPARE(fast.state.PenX, pace.state.PenX);
    QCOMPARE(fast.state.CurrentPen, pace.state.CurrentPen);
    QCOMPARE(fast.sleptMicros * speed, pace.sleptMicros);

    MachineRig rig;
    const DrawingDocument d = drawingFile(QStringLiteral("House.plt"));
    const std::int64_t model =
        plotTimeMs(d.Commands, d.DrawScale, rig.state(), rig.settings, speed);
    QCOMPARE(model, fast.sleptMicros / 1000);
    QCOMPARE(fast.elapsed, elapsedText(std::uint32_t(model)));
}

void TestSpeedChoice::finishNowDrawsTheSameSheet_data()
{
    QTest::addColumn<int>("speed");
    QTest::addColumn<int>("afterYields");
    // The first yield comes in the first exchange's carousel turn; later ones between
    // commands, in pen exchanges and while lifting and lowering.
    QTest::newRow("at once") << 1 << 1;
    QTest::newRow("in the first exchange") << 1 << 3;
    QTest::newRow("half way") << 1 << 200;
    QTest::newRow("before the last command") << 1 << -2; // counted from the end
    QTest::newRow("half way at x10") << 10 << 200;
}

// Finish now leaves the sheet and the machine as the full run does, sleeps no more after the
// request, and the panel shows the time the run would have taken.
void TestSpeedChoice::finishNowDrawsTheSameSheet()
{
    QFETCH(int, speed);
    QFETCH(int, afterYields);
    const Run full = runHouse(speed);
    const Run finished =
        runHouse(speed, afterYields < 0 ? full.yields + afterYields + 1 : afterYields);
    QVERIFY(finished.finishRequested);
    QCOMPARE(finished.sheet, full.sheet);
    QCOMPARE(finished.state.PenX, full.state.PenX);
    QCOMPARE(finished.state.PenY, full.state.PenY);
    QCOMPARE(finished.state.CurrentPen, full.state.CurrentPen);
    QCOMPARE(finished.state.PenIsDown, full.state.PenIsDown);
    QCOMPARE(finished.sleptMicros, std::int64_t(0));
    QCOMPARE(finished.elapsed, full.elapsed);
}

// A request made while nothing runs is no request for the next action, and the one made in
// a run ends with it: the next move keeps the pace.
void TestSpeedChoice::finishRequestEndsWithItsAction()
{
    MachineRig rig;
    rig.machine.timeline().finishNow();
    rig.machine.Move2XY(100, 0); // fast movement: 20 strides of 5, 1 ms each
    QCOMPARE(rig.host.sleptMicros, std::int64_t(20'000));

    rig.machine.drawing() = drawingFile(QStringLiteral("House.plt"));
    rig.host.onYield = [&] { rig.machine.timeline().finishNow(); };
    DrawIt(rig.machine);
    rig.host.onYield = {};
    QVERIFY(!rig.machine.timeline().finishing());
    const std::int64_t before = rig.host.sleptMicros;
    rig.machine.Move2XY(0, 0);
    QVERIFY(rig.host.sleptMicros > before);
}

QTEST_GUILESS_MAIN(TestSpeedChoice)
#include "tst_speedchoice.moc"
