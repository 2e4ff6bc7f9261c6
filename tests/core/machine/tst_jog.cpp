#include "MachineRig.h"
#include "machine/Jog.h"

#include <QTest>

using namespace ductora;
using namespace ductora::test;

namespace {

// Puts the pen at (x, y) and forgets what the host saw on the way.
void placePen(MachineRig& rig, int x, int y)
{
    rig.machine.Move2XY(x, y);
    rig.host = RecordingHost();
}

} // namespace

class JogTest : public QObject {
    Q_OBJECT

private slots:
    void click_data();
    void click();
    void timerSpan_data();
    void timerSpan();
    void ticks_data();
    void ticks();
    void quickJumpTickIsOneStep_data();
    void quickJumpTickIsOneStep();
    void jogWithThePenDownDraws();
};

void JogTest::click_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QPoint>("start");
    QTest::addColumn<bool>("sounds");
    QTest::addColumn<int>("targetsShown");
    QTest::addColumn<QPoint>("target"); // what the position labels show
    QTest::addColumn<QPointF>("reached");

    const QPoint mid(100, 100);
    QTest::newRow("5 up") << 5 << mid << true << 1 << QPoint(100, 101) << QPointF(100, 101);
    QTest::newRow("6 right") << 6 << mid << true << 1 << QPoint(101, 100) << QPointF(101, 100);
    QTest::newRow("7 down") << 7 << mid << true << 1 << QPoint(100, 99) << QPointF(100, 99);
    QTest::newRow("8 left") << 8 << mid << true << 1 << QPoint(99, 100) << QPointF(99, 100);
    QTest::newRow("8 left, silent")
        << 8 << mid << false << 1 << QPoint(99, 100) << QPointF(99, 100);
    for (int index = 1; index <= 4; ++index)
        QTest::addRow("%d continuous: cue only", index)
            << index << mid << true << 0 << QPoint() << QPointF(100, 100);
    QTest::newRow("8 at X 0") << 8 << QPoint(0, 50) << true << 1 << QPoint(-1, 50)
                              << QPointF(0, 50);
    QTest::newRow("7 at Y 0") << 7 << QPoint(50, 0) << true << 1 << QPoint(50, -1)
                              << QPointF(50, 0);
    QTest::newRow("6 at X 792") << 6 << QPoint(792, 50) << true << 1 << QPoint(793, 50)
                                << QPointF(792, 50);
    QTest::newRow("5 at Y 558") << 5 << QPoint(50, 558) << true << 1 << QPoint(50, 559)
                                << QPointF(50, 558);
    QTest::newRow("0 is no piece") << 0 << mid << true << 0 << QPoint() << QPointF(100, 100);
    QTest::newRow("9 is no piece") << 9 << mid << true << 0 << QPoint() << QPointF(100, 100);
}

void JogTest::click()
{
    QFETCH(int, index);
    QFETCH(QPoint, start);
    QFETCH(bool, sounds);
    QFETCH(int, targetsShown);
    QFETCH(QPoint, target);
    QFETCH(QPointF, reached);

    MachineRig rig;
    rig.settings.SoundsEnabled = sounds;
    placePen(rig, start.x(), start.y());
    JogPad pad(rig.machine);
    pad.click(index);

    const bool piece = index >= 1 && index <= 8;
    QCOMPARE(rig.host.cueNames(), QString(piece && sounds ? "tick" : ""));
    QCOMPARE(rig.host.targetsShown, targetsShown);
    if (targetsShown > 0)
        QCOMPARE(QPoint(rig.host.targetX, rig.host.targetY), target);
    QCOMPARE(rig.state().PenX, float(reached.x()));
    QCOMPARE(rig.state().PenY, float(reached.y()));
    QCOMPARE(rig.state().JogDirection, std::int16_t(0));
}

void JogTest::timerSpan_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("enables");
    QTest::addColumn<int>("direction");

    const int buttons[] = {JogPad::LeftButton, JogPad::RightButton, JogPad::MiddleButton};
    const char* names[] = {"left", "right", "middle"};
    for (int index = 1; index <= 8; ++index) {
        for (int b = 0; b < 3; ++b) {
            const bool continuous = index <= 4;
            const int direction =
                continuous ? (buttons[b] == JogPad::RightButton ? -index : index) : 0;
            QTest::addRow("%d %s", index, names[b])
                << index << buttons[b] << continuous << direction;
        }
    }
}

// The timer runs exactly from MouseDown to MouseUp on a continuous piece.
void JogTest::timerSpan()
{
    QFETCH(int, index);
    QFETCH(int, button);
    QFETCH(bool, enables);
    QFETCH(int, direction);

    MachineRig rig;
    placePen(rig, 100, 100);
    JogPad pad(rig.machine);
    QCOMPARE(pad.mouseDown(index, button), enables);
    QCOMPARE(int(rig.state().JogDirection), direction);
    QCOMPARE(pad.mouseUp(index), enables);
    QCOMPARE(rig.state().JogDirection, std::int16_t(0));
    // Pressing and releasing moves nothing; only ticks and single-step clicks do.
    QCOMPARE(rig.host.targetsShown, 0);
    QCOMPARE(rig.host.cueNames(), QString());
}

void JogTest::ticks_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("button");
    QTest::addColumn<QPoint>("start");
    QTest::addColumn<int>("ticks");
    QTest::addColumn<QPoint>("lastTarget");
    QTest::addColumn<QPointF>("reached");

    const QPoint mid(100, 100);
    QTest::newRow("up left") << 1 << 1 << mid << 3 << QPoint(100, 103) << QPointF(100, 103);
    QTest::newRow("up right") << 1 << 2 << mid << 3 << QPoint(100, 112) << QPointF(100, 112);
    QTest::newRow("up middle") << 1 << 4 << mid << 3 << QPoint(100, 103) << QPointF(100, 103);
    QTest::newRow("right right") << 2 << 2 << mid << 2 << QPoint(108, 100) << QPointF(108, 100);
    QTest::newRow("down left") << 3 << 1 << mid << 2 << QPoint(100, 98) << QPointF(100, 98);
    QTest::newRow("left right") << 4 << 2 << mid << 2 << QPoint(92, 100) << QPointF(92, 100);
    // At an edge every tick still plays its cue and redraws in place; the labels show the
    // target beyond the edge.
    QTest::newRow("left at X 0, left")
        << 4 << 1 << QPoint(0, 40) << 3 << QPoint(-1, 40) << QPointF(0, 40);
    QTest::newRow("left at X 0, right")
        << 4 << 2 << QPoint(0, 40) << 3 << QPoint(-4, 40) << QPointF(0, 40);
    QTest::newRow("down at Y 0, right")
        << 3 << 2 << QPoint(40, 0) << 2 << QPoint(40, -4) << QPointF(40, 0);
    QTest::newRow("right at X 790, right")
        << 2 << 2 << QPoint(790, 40) << 2 << QPoint(796, 40) << QPointF(792, 40);
}

void JogTest::ticks()
{
    QFETCH(int, index);
    QFETCH(int, button);
    QFETCH(QPoint, start);
    QFETCH(int, ticks);
    QFETCH(QPoint, lastTarget);
    QFETCH(QPointF, reached);

    MachineRig rig;
    placePen(rig, start.x(), start.y());
    JogPad pad(rig.machine);
    pad.click(index); // a click on the piece comes with the press
    QVERIFY(pad.mouseDown(index, button));
    for (int i = 0; i < ticks; ++i)
        pad.tick();
    QVERIFY(pad.mouseUp(index));
    pad.tick(); // a tick already queued when the button came up moves nothing

    QStringList expected;
    for (int i = 0; i < ticks + 2; ++i)
        expected << "tick";
    QCOMPARE(rig.host.cueNames(), expected.join(','));
    QCOMPARE(QPoint(rig.host.targetX, rig.host.targetY), lastTarget);
    QCOMPARE(rig.host.targetsShown, ticks);
    QCOMPARE(rig.state().PenX, float(reached.x()));
    QCOMPARE(rig.state().PenY, float(reached.y()));
}

void JogTest::quickJumpTickIsOneStep_data()
{
    QTest::addColumn<bool>("quickJump");
    QTest::addColumn<int>("steps");
    QTest::newRow("step by step") << false << 4;
    QTest::newRow("quick jump") << true << 1;
}

void JogTest::quickJumpTickIsOneStep()
{
    QFETCH(bool, quickJump);
    QFETCH(int, steps);

    MachineRig rig;
    placePen(rig, 100, 100);
    rig.settings.QuickJump = quickJump;
    JogPad pad(rig.machine);
    pad.mouseDown(2, JogPad::RightButton);
    pad.tick();
    QCOMPARE(rig.state().PenX, 104.0f);
    // One sleep of StepDelay (1 ms) follows every motion step.
    QCOMPARE(rig.host.sleptMs(), std::int64_t(steps));
}

void JogTest::jogWithThePenDownDraws()
{
    MachineRig rig;
    rig.settings.QuickJump = true; // the lowered pen must still move step by step
    placePen(rig, 100, 200);
    rig.machine.ChangePen(2);
    rig.machine.Move2XY(100, 200);
    rig.machine.DownPen();
    const Color ink = rig.state().InkColor;
    QCOMPARE(ink, rig.settings.PenColors[2]);

    JogPad pad(rig.machine);
    // A pen slightly off a whole unit is brought back onto one by the jog.
    rig.state().PenY = 199.99998f;
    pad.mouseDown(2, JogPad::RightButton);
    for (int i = 0; i < 20; ++i)
        pad.tick();
    pad.mouseUp(2);
    QCOMPARE(rig.state().PenX, 180.0f);
    QCOMPARE(rig.state().PenY, 200.0f);

    const QImage& sheet = rig.machine.sheet().image();
    const int row = rig.state().OriginY - 200;
    // Away from the bar and the holder, which now stand around column 180.
    for (int x = 101; x <= 150; ++x)
        QCOMPARE(fromQRgb(sheet.pixel(x, row)), ink);
    QCOMPARE(fromQRgb(sheet.pixel(100, row - 2)), DefaultPaperColor);
}

QTEST_GUILESS_MAIN(JogTest)

#include "tst_jog.moc"
