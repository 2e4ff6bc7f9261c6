#include "ConsoleRig.h"
#include "FactorySettingsFile.h"
#include "drawing/DrawingRun.h"
#include "drawing/Loader.h"
#include "drawing/PlotTime.h"
#include "settings/StateFile.h"

#include <QComboBox>
#include <QShortcut>
#include <QTest>

using namespace ductora;
using namespace ductora::test;

namespace {

struct Console : ConsoleRig {
    Console() : ConsoleRig(quietSettings())
    {
        window.show();
        window.activateWindow();
        if (!QTest::qWaitForWindowActive(&window))
            qWarning("console not active");
        QFile::copy(QStringLiteral(DRAWINGS_DIR "/TestDuctora.PLT"),
                    folder.file("Drawings/TestDuctora.PLT"));
    }
};

// Test's run: the sheet it leaves, the panel's time and what it slept.
struct Run {
    QImage sheet;
    QString time;
    std::int64_t sleptMicros = 0;
    QString leftAtStart; // the panel's time left as the run begins
};

Run plotTest(Console& c, bool finishEarly)
{
    // The machine held just after the run's start, where the panel first tells the time left.
    const std::int64_t start = c.clock.micros();
    c.clock.holdAt(start + 1'000);
    QTest::mouseClick(c.get("btnTest"), Qt::LeftButton);
    if (!c.clock.waitHeld())
        qWarning("the run did not start");
    c.window.showMachineNow();
    const QString leftAtStart = c.get(QStringLiteral("ltime"))->toolTip();
    std::int64_t finishedAt = -1;
    if (finishEarly) {
        // Two seconds in, the operator presses Ctrl+F. The machine takes the request at its
        // next look; the test's own look, queued just after it, tells the clock at that moment.
        c.clock.holdAt(start + 2'000'000);
        if (!c.clock.waitHeld())
            qWarning("the run ended before Ctrl+F");
        QTest::keyClick(&c.window, Qt::Key_F, Qt::ControlModifier);
        c.window.runner().atNextLook([&] { finishedAt = c.clock.micros(); });
    }
    c.settle();
    if (finishEarly && finishedAt < 0)
        qWarning("the machine never took Ctrl+F");
    return {c.machine().sheet().image(), c.text("ltime"),
            c.clock.micros() - (finishedAt >= 0 ? finishedAt : start), leftAtStart};
}

// Chooses `speed` in Prefs and presses OK.
void chooseSpeed(Console& c, int speed)
{
    pressInNextDialog("cmdOK", [speed](QWidget* w) {
        auto* box = w->findChild<QComboBox*>("cboSpeed");
        box->setCurrentIndex(box->findData(speed));
    });
    c.click("btnOption");
}

} // namespace

class SpeedWindowTest : public QObject {
    Q_OBJECT
private slots:
    // Ctrl+F during Test: the rest of the drawing at once, the same sheet as the whole run,
    // and the panel shows the time the whole run takes.
    void ctrlFFinishesTheRun()
    {
        Console full;
        const Run whole = plotTest(full, false);
        Console hurried;
        const Run finished = plotTest(hurried, true);
        QVERIFY(hurried.window.findChild<QShortcut*>("finishNowKey"));
        QCOMPARE(finished.sleptMicros, std::int64_t(0));
        QCOMPARE(finished.sheet, whole.sheet);
        QCOMPARE(finished.time, whole.time);
        QVERIFY(whole.time != QStringLiteral("00:00:00"));
    }

    // A speed chosen in Prefs: the run sleeps that much less and the time left says so, the
    // choice is in state.ini and the next start reads it, and Ductora.ini keeps its fourteen
    // lines.
    void speedChosenInPrefs_data()
    {
        QTest::addColumn<int>("speed");
        QTest::newRow("x10") << 10;
        QTest::newRow("x50") << 50;
        QTest::newRow("back to the machine's pace") << 1;
    }
    void speedChosenInPrefs()
    {
        QFETCH(int, speed);
        Console c;
        chooseSpeed(c, speed);
        QCOMPARE(c.window.programState().Speed, speed);
        QCOMPARE(c.machine().timeline().speed(), speed);
        ProgramState kept;
        LoadState(kept, c.window.folders().stateFile());
        QCOMPARE(kept.Speed, speed);
        QCOMPARE(
            c.folder.read("Ductora.ini"),
            QByteArray(FactorySettingsFile).replace("Enable Sounds=True", "Enable Sounds=False"));

        DrawingDocument d;
        QVERIFY(readDrawing(c.folder.file("Drawings/TestDuctora.PLT"), "t", 792, 559, d, nullptr));
        const std::int64_t model =
            plotTimeMs(d.Commands, d.DrawScale, c.state(), c.settings, speed);
        const Run r = plotTest(c, false);
        QCOMPARE(r.sleptMicros / 1000, model);
        QCOMPARE(r.time, elapsedText(std::uint32_t(model)));
        QCOMPARE(r.leftAtStart, timeLeftText(model));

        // The next start on the same folder runs at the speed chosen.
        MainWindow again(c.settings, c.drawing, c.folder.path());
        QCOMPARE(again.machine().timeline().speed(), speed);
    }

    // Cancel keeps the speed there was.
    void cancelKeepsTheSpeed()
    {
        Console c;
        chooseSpeed(c, 5);
        pressInNextDialog("cmdCancel", [](QWidget* w) {
            auto* box = w->findChild<QComboBox*>("cboSpeed");
            QCOMPARE(box->currentData().toInt(), 5); // the dialog opens on the choice in force
            box->setCurrentIndex(box->findData(50));
        });
        c.click("btnOption");
        QCOMPARE(c.machine().timeline().speed(), 5);
        QCOMPARE(c.window.programState().Speed, 5);
    }
};

QTEST_MAIN(SpeedWindowTest)
#include "tst_speedwindow.moc"
