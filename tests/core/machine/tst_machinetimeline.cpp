// The machine's pace on the virtual clock: when every event of a pen exchange happens, and
// how one timeline for a whole action absorbs the time spent between sleeps.
#include "MachineRig.h"
#include "drawing/DrawingRun.h"

#include <QTest>

using namespace ductora;
using namespace ductora::test;

namespace {

// A recording host whose work takes time: every refresh of the sheet costs `refreshMicros`
// and the yield numbered `slowYield` (from 1) holds the program up for `holdMicros`.
class BusyHost : public RecordingHost {
public:
    std::int64_t refreshMicros = 0;
    int slowYield = 0;
    std::int64_t holdMicros = 0;

    void showFrame(const SheetFrame& frame, const QImage& paper) override
    {
        RecordingHost::showFrame(frame, paper);
        time.now += refreshMicros;
    }
    void yieldOnce() override
    {
        RecordingHost::yieldOnce();
        if (yields == slowYield)
            time.now += holdMicros;
    }
};

using BusyRig = BasicMachineRig<BusyHost>;

PlotCommand command(const char* mnemonic, float x, float y)
{
    PlotCommand c;
    c.Mnemonic = MnemonicText(mnemonic);
    c.Arg1 = x;
    c.Arg2 = y;
    return c;
}

} // namespace

class MachineTimelineTest : public QObject {
    Q_OBJECT
private slots:
    void exchangePace_data();
    void exchangePace();
    void homeTicksOnArrival();
    void runAbsorbsTheWorkBetweenSleeps_data();
    void runAbsorbsTheWorkBetweenSleeps();
    void idleTimeBetweenActionsIsNotCaughtUp();
};

void MachineTimelineTest::exchangePace_data()
{
    QTest::addColumn<int>("mounted");
    QTest::addColumn<bool>("penDown");
    QTest::addColumn<bool>("running");
    QTest::addColumn<int>("requested"); // -1: Release
    QTest::addColumn<QString>("pace");

    // From (300, 200), fast movement on: 25 steps of 1 ms to the store (clamped at 792),
    // the 11-step back-off at 10 ms, 500 ms on every carousel picture, the 16-step
    // approach at 10 ms, then back to the drawing at 1 ms or to the parking point at 10 ms.
    QTest::newRow("no pen to 3, by hand")
        << 0 << false << false << 3
        << "0 →797,27 | 0 25×1 | 25 grip | 25 →781,27 | 25 11×10 | 135 carousel | 135 wait 500 | "
           "635 carousel | 635 wait 500 | 1135 carousel | 1135 wait 500 | 1635 →797,27 | "
           "1635 16×10 | 1795 grip | 1795 →781,27 | 1795 11×10 | 1905 end";
    QTest::newRow("1 to 3 in a run, pen down")
        << 1 << true << true << 3
        << "0 pen | 0 →797,27 | 0 25×1 | 25 grip | 25 →781,27 | 25 11×10 | 135 carousel | "
           "135 wait 500 | 635 carousel | 635 wait 500 | 1135 →797,27 | 1135 16×10 | "
           "1295 grip | 1295 →300,200 | 1295 25×1 | 1320 pen | 1320 end";
    QTest::newRow("8 to 1 in a run, pen up")
        << 8 << false << true << 1
        << "0 pen | 0 →797,27 | 0 25×1 | 25 grip | 25 →781,27 | 25 11×10 | 135 carousel | "
           "135 wait 500 | 635 →797,27 | 635 16×10 | 795 grip | 795 →300,200 | 795 25×1 | "
           "820 end";
    QTest::newRow("13 with 6 mounted, by hand, pen down")
        << 6 << true << false << 13
        << "0 pen | 0 →797,27 | 0 25×1 | 25 grip | 25 →781,27 | 25 11×10 | 135 →797,27 | "
           "135 16×10 | 295 grip | 295 →781,27 | 295 11×10 | 405 end";
    QTest::newRow("release, pen down")
        << 2 << true << false << -1
        << "0 pen | 0 pen | 0 →797,27 | 0 25×1 | 25 grip | 25 →781,27 | 25 11×10 | 135 end";
}

void MachineTimelineTest::exchangePace()
{
    QFETCH(int, mounted);
    QFETCH(bool, penDown);
    QFETCH(bool, running);
    QFETCH(int, requested);
    QFETCH(QString, pace);
    MachineRig rig;
    if (mounted)
        rig.machine.ChangePen(mounted);
    rig.state().StepDelay = 1;
    rig.machine.Move2XY(300, 200);
    if (penDown)
        rig.machine.DownPen();
    rig.state().Drawing = running;
    rig.host = RecordingHost();

    if (requested < 0)
        rig.machine.Release();
    else
        rig.machine.ChangePen(requested);

    QCOMPARE(rig.host.paceTrace(), pace);
}

// The tick sounds once the carriage has arrived, not when it sets off.
void MachineTimelineTest::homeTicksOnArrival()
{
    MachineRig rig;
    rig.machine.ChangePen(2);
    rig.machine.Move2XY(300, 200);
    rig.host = RecordingHost();
    rig.machine.GoHome();
    QCOMPARE(rig.host.paceTrace(), QString("0 pen | 0 →0,0 | 0 15×1 | 15 tick | 15 end"));
}

void MachineTimelineTest::runAbsorbsTheWorkBetweenSleeps_data()
{
    QTest::addColumn<qint64>("refreshMicros");
    QTest::addColumn<qint64>("holdMicros"); // in the yield after the first command
    QTest::addColumn<qint64>("elapsedMicros");

    // Two moves of 100 steps at 1 ms: 200 ms of sleeps.
    QTest::newRow("no work") << qint64(0) << qint64(0) << qint64(200'000);
    // Drawing a step takes less than the step's sleep: the sleeps take it all back.
    QTest::newRow("300 us a step") << qint64(300) << qint64(0) << qint64(200'000);
    // Held up for a moment: the next steps take it back.
    QTest::newRow("held up 30 ms") << qint64(0) << qint64(30'000) << qint64(200'000);
    QTest::newRow("held up 50 ms") << qint64(0) << qint64(50'000) << qint64(200'000);
    // Held up for longer: a new timeline from then on, every step sleeps its own time.
    QTest::newRow("held up 51 ms") << qint64(0) << qint64(51'000) << qint64(251'000);
    QTest::newRow("a dialog, 5 s") << qint64(0) << qint64(5'000'000) << qint64(5'200'000);
}

void MachineTimelineTest::runAbsorbsTheWorkBetweenSleeps()
{
    QFETCH(qint64, refreshMicros);
    QFETCH(qint64, holdMicros);
    QFETCH(qint64, elapsedMicros);
    BusyRig rig;
    rig.settings.FastMovement = false;
    rig.drawing.Commands = {command("PA", 100, 0), command("PA", 200, 0)};
    rig.host.refreshMicros = refreshMicros;
    rig.host.slowYield = 1;
    rig.host.holdMicros = holdMicros;
    const std::int64_t start = rig.host.time.now;

    DrawIt(rig.machine);

    QCOMPARE(rig.machine.motionSteps(), std::uint64_t(200));
    QCOMPARE(rig.host.time.now - start, elapsedMicros);
}

// Outside an action the time the operator lets pass is no debt: a move after a pause of
// 30 ms still sleeps at every step.
void MachineTimelineTest::idleTimeBetweenActionsIsNotCaughtUp()
{
    MachineRig rig;
    rig.settings.FastMovement = false;
    rig.machine.Move2XY(10, 0);
    rig.host.time.now += 30'000;
    rig.host.sleeps.clear();
    rig.machine.Move2XY(20, 0);
    QCOMPARE(rig.host.sleeps, std::vector<int>(10, 1));
}

QTEST_GUILESS_MAIN(MachineTimelineTest)
#include "tst_machinetimeline.moc"
