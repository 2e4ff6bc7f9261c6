// Ending the program at any moment: the console's close box and its power-off badge while a
// drawing runs, a pen is exchanged, the sheet slides, a jog is held or a dialog is waited
// for. The program ends once the move under way is over, leaves no window or loop behind,
// and writes the settings file only on the badge's way out.
#include "ConsoleRig.h"
#include "FactorySettingsFile.h"
#include "console/MainWindow.h"
#include "drawing/SheetHandling.h"
#include "machine/MachineClock.h"
#include "settings/SettingsFile.h"
#include "startup/StartProgram.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <functional>

using namespace ductora;
using namespace ductora::test;

namespace {

// What the machine looked like when the program was told to end.
struct Snapshot {
    bool taken = false;
    int command = 0; // the run's progress label, first number
    std::uint64_t motionSteps = 0;
    std::int64_t clock = 0;
    float penX = 0, penY = 0;
    int currentPen = 0;
    int carousel = 0;
    int boardX = 0;
    QString title;
};

// A console on a program folder of its own, with the factory settings (the badge's file is
// then the fourteen factory lines), on a virtual clock, its questions answered by the test.
struct Console : ConsoleRig {
    Console() { window.show(); }

    // Start, with the preview answered "Draw It !" without showing it.
    void plot(const QByteArray& plotText)
    {
        questions.chosen = folder.write("Drawings/Sample.plt", plotText);
        questions.previewAnswer = 1;
        click("btnStart");
    }

    Snapshot snapshot()
    {
        Snapshot s;
        s.taken = true;
        s.command = command();
        s.motionSteps = machine().motionSteps();
        s.clock = clock.now;
        s.penX = state().PenX;
        s.penY = state().PenY;
        s.currentPen = state().CurrentPen;
        s.carousel = machine().carouselPicture().index;
        s.boardX = get("board")->x();
        s.title = text("ltitle");
        return s;
    }

    // The close box (what the title bar's close does) or a click on the power-off badge.
    void endProgram(const QString& way)
    {
        if (way == QLatin1String("logo"))
            click("logo");
        else
            window.close();
    }
};

// Runs `act` inside the first yield (or event round) at which `ready` holds.
void atMoment(QObject* context, std::function<bool()> ready, std::function<void()> act)
{
    QTimer::singleShot(0, context, [=] {
        if (ready())
            act();
        else
            atMoment(context, ready, act);
    });
}

QStringList visibleTopLevels()
{
    QStringList names;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible())
            names << (w->objectName().isEmpty() ? w->metaObject()->className() : w->objectName());
    return names;
}

// The program has ended the one way it may: one shutDown, no window left on screen, and
// the settings file written by the badge alone.
void checkEnded(Console& c, const QString& way, const QSignalSpy& ended)
{
    QVERIFY(c.window.isShuttingDown());
    QCOMPARE(ended.count(), 1);
    QCOMPARE(visibleTopLevels(), QStringList());
    QVERIFY(!c.get<QTimer>("Timer")->isActive());
    if (way == QLatin1String("logo")) {
        QByteArray written = c.folder.read("Ductora.ini");
        written.replace("\r\n", "\n");
        QCOMPARE(written, FactorySettingsFile);
    } else {
        QVERIFY(!QFile::exists(IniPath(c.folder.path())));
        QCOMPARE(QDir(c.folder.path()).entryList(QDir::Files), QStringList());
    }
}

// Nothing of the machine moves once the program was told to end: no step, no sleep.
void checkNothingRanAfter(Console& c, const Snapshot& at)
{
    QVERIFY(at.taken);
    QCOMPARE(c.machine().motionSteps(), at.motionSteps);
    QCOMPARE(c.clock.now, at.clock);
    QCOMPARE(c.state().PenX, at.penX);
    QCOMPARE(c.state().PenY, at.penY);
    QVERIFY(!c.machine().isExchanging());
    // Events still come in (a late jog tick, a click); none of them starts anything.
    QTest::qWait(40);
    QCOMPARE(c.machine().motionSteps(), at.motionSteps);
    QCOMPARE(c.clock.now, at.clock);
}

void addWays()
{
    QTest::addColumn<QString>("way");
}

} // namespace

class ShutdownTest : public QObject {
    Q_OBJECT
private slots:
    void duringARun_data();
    void duringARun();
    void duringAnExchange_data();
    void duringAnExchange();
    void duringAnEject_data();
    void duringAnEject();
    void duringAContinuousJog_data();
    void duringAContinuousJog();
    void duringADialogWait_data();
    void duringADialogWait();
    void dialogCloseBoxIsCancel_data();
    void dialogCloseBoxIsCancel();
    void startProgramEndsItsEventLoop_data();
    void startProgramEndsItsEventLoop();
    void closeCutsAPauseShort_data();
    void closeCutsAPauseShort();
};

void ShutdownTest::duringARun_data()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<QByteArray>("plot");
    QTest::addColumn<QString>("moment");
    // The square's third command, PA, moves without yielding: the run's own yield after it.
    const QByteArray square = "SP0;PD100,0;PA100,100;PA0,100;PA0,0;PU50,50;";
    // Its third command lifts the pen (a yield) before its move.
    const QByteArray lift = "SP0;PD100,0;PU100,100;PD0,100;PA0,0;";
    // Its third command fetches pen 4 through three carousel steps.
    const QByteArray fetch = "SP0;PD100,0;SP3;PD100,100;PA0,100;";
    for (const char* way : {"close box", "logo"}) {
        QTest::addRow("%s, between commands", way) << way << square << "between commands";
        QTest::addRow("%s, lifting the pen", way) << way << lift << "lifting the pen";
        QTest::addRow("%s, in the run's exchange", way) << way << fetch << "carousel";
    }
    // Prefs opened inside the run's yield; the console is closed while its dialog waits.
    QTest::newRow("close box, preferences open") << "close box" << square << "preferences open";
}

void ShutdownTest::duringARun()
{
    QFETCH(QString, way);
    QFETCH(QByteArray, plot);
    QFETCH(QString, moment);
    Console c;
    QSignalSpy ended(&c.window, &MainWindow::shutDown);
    Snapshot at;
    atMoment(
        &c.window,
        [&] {
            if (!c.state().Drawing || c.command() != 3)
                return false;
            return moment != QLatin1String("carousel") || c.machine().carouselPicture().index > 1;
        },
        [&] {
            if (moment != QLatin1String("preferences open")) {
                at = c.snapshot();
                c.endProgram(way);
                return;
            }
            atMoment(
                &c.window,
                [] {
                    QWidget* m = QApplication::activeModalWidget();
                    return m && m->objectName() == QLatin1String("frmOptions");
                },
                [&] {
                    at = c.snapshot();
                    c.endProgram(way);
                });
            c.click("btnOption");
        });
    c.plot(plot);

    QVERIFY(at.taken);
    QCOMPARE(c.command(), 3); // the run went no further than the command it was in
    QVERIFY(!c.state().Drawing);
    QCOMPARE(c.state().CurrentPen, 1);
    if (moment == QLatin1String("carousel"))
        QCOMPARE(c.machine().carouselPicture().index, at.carousel); // pens 3 and 4 not shown
    checkNothingRanAfter(c, at);
    checkEnded(c, way, ended);
}

void ShutdownTest::duringAnExchange_data()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<int>("mounted");
    for (const char* way : {"close box", "logo"}) {
        // From no pen to pen 5: five carousel steps; the end comes at the second.
        QTest::addRow("%s, turning the carousel", way) << way << 0;
        // Pen 3 is lifted first (a yield) before the carriage goes to the store.
        QTest::addRow("%s, lifting the old pen", way) << way << 3;
    }
}

void ShutdownTest::duringAnExchange()
{
    QFETCH(QString, way);
    QFETCH(int, mounted);
    Console c;
    if (mounted)
        c.click(QStringLiteral("optPen%1").arg(mounted));
    QCOMPARE(c.state().CurrentPen, mounted);
    QSignalSpy ended(&c.window, &MainWindow::shutDown);
    Snapshot at;
    atMoment(
        &c.window,
        [&] {
            return c.machine().isExchanging() &&
                   (mounted || c.machine().carouselPicture().index == 2);
        },
        [&] {
            at = c.snapshot();
            c.endProgram(way);
        });
    c.click("optPen5");

    QVERIFY(at.taken);
    QCOMPARE(c.state().CurrentPen, mounted); // pen 5 was never picked up
    QCOMPARE(c.machine().carouselPicture().index, at.carousel);
    checkNothingRanAfter(c, at);
    checkEnded(c, way, ended);
}

void ShutdownTest::duringAnEject_data()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<bool>("goingBack");
    for (const char* way : {"close box", "logo"}) {
        QTest::addRow("%s, sliding out", way) << way << false;
        QTest::addRow("%s, sliding back", way) << way << true;
    }
}

void ShutdownTest::duringAnEject()
{
    QFETCH(QString, way);
    QFETCH(bool, goingBack);
    Console c;
    c.plot("SP2;PD300,0;PD300,200;");
    QVERIFY(c.state().SheetChanged);
    QCOMPARE(c.text("ltitle"), QString("Sample"));
    const int home = c.get("board")->x();
    QSignalSpy ended(&c.window, &MainWindow::shutDown);
    Snapshot at;
    int furthest = home;
    atMoment(
        &c.window,
        [&] {
            const int x = c.get("board")->x();
            furthest = std::min(furthest, x);
            // 20 steps of 3 pixels into the slide out, or into the slide back.
            return goingBack ? furthest < home - 600 && x >= furthest + 60 : x <= home - 60;
        },
        [&] {
            at = c.snapshot();
            c.endProgram(way);
        });
    c.questions.continueAnyway = true;
    c.click("btnEject");

    QVERIFY(at.taken);
    QCOMPARE(c.get("board")->x(), at.boardX); // the slide stopped where it was
    // The machine was not reset behind the ending program: the sheet keeps its drawing's
    // title and stays unsaved.
    QCOMPARE(c.text("ltitle"), QString("Sample"));
    QVERIFY(c.state().SheetChanged);
    checkNothingRanAfter(c, at);
    checkEnded(c, way, ended);
}

void ShutdownTest::duringAContinuousJog_data()
{
    addWays();
    QTest::newRow("close box") << "close box";
    QTest::newRow("logo") << "logo";
}

void ShutdownTest::duringAContinuousJog()
{
    QFETCH(QString, way);
    Console c;
    auto* timer = c.get<QTimer>("Timer");
    QWidget* right = c.get("imgCnt2");
    QSignalSpy ended(&c.window, &MainWindow::shutDown);
    // Held with the right button (four units a tick), so the left one is free for the badge.
    QTest::mousePress(right, Qt::RightButton);
    QVERIFY(timer->isActive());
    QTRY_VERIFY(c.state().PenX >= 12.0f); // the real 10 ms timer has ticked a few times

    const Snapshot at = c.snapshot();
    c.endProgram(way);
    QVERIFY(!timer->isActive());
    checkNothingRanAfter(c, at);
    QTest::mouseRelease(right, Qt::RightButton); // the button comes up after the end
    QCOMPARE(int(c.state().JogDirection), 0);
    QCOMPARE(c.machine().motionSteps(), at.motionSteps);
    checkEnded(c, way, ended);
}

void ShutdownTest::duringADialogWait_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QString>("inside"); // a control of the dialog clicked before the end
    QTest::newRow("preferences") << "btnOption"
                                 << "frmOptions"
                                 << "optJump";
    QTest::newRow("preview") << "btnStart"
                             << "frmPreview"
                             << "";
    QTest::newRow("preview replaying") << "btnStart"
                                       << "frmPreview"
                                       << "btnPreview";
    QTest::newRow("pen selection") << "btnStart"
                                   << "frmColSel"
                                   << "sel5";
    QTest::newRow("message box") << "btnStart"
                                 << "QMessageBox"
                                 << "";
}

// A dialog's own loop ends with the console: the caller goes on as for Cancel, and nothing
// it would have started afterwards runs.
void ShutdownTest::duringADialogWait()
{
    QFETCH(QString, button);
    QFETCH(QString, dialog);
    QFETCH(QString, inside);
    Console c;
    const Settings before = c.settings;
    QSignalSpy ended(&c.window, &MainWindow::shutDown);
    c.questions.chosen = c.folder.write("Drawings/Sample.plt", "SP0;PD300,0;PA300,200;PU;");
    int previewAnswer = 0;
    c.questions.preview = [&] {
        previewAnswer = c.window.previewLoadedDrawing();
        return previewAnswer;
    };
    if (dialog == QLatin1String("QMessageBox")) {
        c.state().SheetChanged = true; // Start asks first, in the window's own message box
        c.window.setQuestions(nullptr);
    }

    QString open;
    bool stuck = false;
    bool penBoxTicked = false;
    QPointer<QWidget> modal;
    atMoment(
        &c.window,
        [&] {
            QWidget* m = QApplication::activeModalWidget();
            if (m && m->objectName() == QLatin1String("frmPreview") &&
                dialog == QLatin1String("frmColSel")) {
                // Tick pen box 1 once, from an event of its own: the pen selection opens
                // from it and waits while this look goes on.
                if (!penBoxTicked) {
                    penBoxTicked = true;
                    QTimer::singleShot(0, m, [m] {
                        QTest::mouseClick(m->findChild<QWidget*>("opPen1"), Qt::LeftButton);
                    });
                }
                return false;
            }
            return m && (m->objectName() == dialog || m->inherits(qPrintable(dialog)));
        },
        [&] {
            modal = QApplication::activeModalWidget();
            open = modal->objectName().isEmpty() ? modal->metaObject()->className()
                                                 : modal->objectName();
            if (inside == QLatin1String("btnPreview")) {
                // End the program from inside the replay, which yields after every entry.
                QTimer::singleShot(0, &c.window, [&] { c.window.close(); });
                QTest::mouseClick(modal->findChild<QWidget*>(inside), Qt::LeftButton);
                return;
            }
            if (!inside.isEmpty())
                QTest::mouseClick(modal->findChild<QWidget*>(inside), Qt::LeftButton);
            c.window.close();
        });
    // Should a wait not end, the test unblocks it and fails instead of hanging.
    QTimer::singleShot(5000, &c.window, [&] {
        if (QWidget* m = QApplication::activeModalWidget()) {
            stuck = true;
            if (auto* d = qobject_cast<QDialog*>(m))
                d->reject();
        }
    });
    c.click(button);

    QVERIFY(!stuck);
    QCOMPARE(open, dialog);
    QVERIFY(!modal || !modal->isVisible());
    QCOMPARE(c.settings, before); // the preferences' working copy was not committed
    if (button == QLatin1String("btnStart") && dialog != QLatin1String("QMessageBox"))
        QCOMPARE(previewAnswer, -1);
    QCOMPARE(c.machine().motionSteps(), std::uint64_t(0)); // no drawing run followed
    QCOMPARE(c.text("lcmd"), QString("0 - 0"));
    QTest::qWait(20);
    QCOMPARE(c.machine().motionSteps(), std::uint64_t(0));
    checkEnded(c, "close box", ended);
}

void ShutdownTest::dialogCloseBoxIsCancel_data()
{
    QTest::addColumn<QString>("dialog");
    QTest::newRow("preferences") << "frmOptions";
    QTest::newRow("preview") << "frmPreview";
    QTest::newRow("pen selection") << "frmColSel";
}

// Through the console: a dialog closed by its own close box is answered as Cancel, and what
// was changed in it is dropped.
void ShutdownTest::dialogCloseBoxIsCancel()
{
    QFETCH(QString, dialog);
    Console c;
    const Settings before = c.settings;
    c.questions.chosen = c.folder.write("Drawings/Sample.plt", "SP0;PD300,0;PA300,200;PU;");
    int previewAnswer = 0;
    c.questions.preview = [&] {
        previewAnswer = c.window.previewLoadedDrawing();
        return previewAnswer;
    };
    int penSelectionsClosed = 0;
    atMoment(
        &c.window, [] { return QApplication::activeModalWidget() != nullptr; },
        [&] {
            QWidget* m = QApplication::activeModalWidget();
            if (dialog == QLatin1String("frmOptions")) {
                QCOMPARE(m->objectName(), dialog);
                m->findChild<QCheckBox*>("optJump")->setChecked(true);
                m->close();
            } else if (dialog == QLatin1String("frmPreview")) {
                QCOMPARE(m->objectName(), dialog);
                m->close();
            } else {
                // In the preview: pen box 1 asks the pen selection, which is closed after
                // a colour was pressed; then the drawing is plotted.
                QCOMPARE(m->objectName(), QString("frmPreview"));
                atMoment(
                    m,
                    [] {
                        QWidget* sel = QApplication::activeModalWidget();
                        return sel && sel->objectName() == QLatin1String("frmColSel");
                    },
                    [&] {
                        QWidget* sel = QApplication::activeModalWidget();
                        QTest::mouseClick(sel->findChild<QWidget*>("sel5"), Qt::LeftButton);
                        sel->close();
                        ++penSelectionsClosed;
                    });
                QTest::mouseClick(m->findChild<QWidget*>("opPen1"), Qt::LeftButton);
                QTest::mouseClick(m->findChild<QWidget*>("btnDraw"), Qt::LeftButton);
            }
        });
    c.click(dialog == QLatin1String("frmOptions") ? "btnOption" : "btnStart");

    QVERIFY(!QApplication::activeModalWidget());
    QCOMPARE(c.settings, before);
    QVERIFY(!c.window.isShuttingDown());
    if (dialog == QLatin1String("frmPreview")) {
        QCOMPARE(previewAnswer, -1);
        QCOMPARE(c.machine().motionSteps(), std::uint64_t(0));
        QVERIFY(!c.state().SheetChanged);
    } else if (dialog == QLatin1String("frmColSel")) {
        QCOMPARE(penSelectionsClosed, 1);
        QCOMPARE(previewAnswer, 1);
        // Pen 1 drew the drawing; the colour pressed before the close box was dropped.
        QCOMPARE(c.drawing.Commands[0].Arg1, 1.0f);
        QCOMPARE(c.state().CurrentPen, 1);
        QCOMPARE(c.state().InkColor, c.settings.PenColors[1]);
    }
}

void ShutdownTest::startProgramEndsItsEventLoop_data()
{
    addWays();
    QTest::newRow("close box") << "close box";
    QTest::newRow("logo") << "logo";
}

// The real program, from the splash, at its real pace: the test drawing is plotted and the
// program ended while it runs; the application's event loop ends once and StartProgram
// returns.
void ShutdownTest::startProgramEndsItsEventLoop()
{
    QFETCH(QString, way);
    TempFolder folder;
    QDir().mkpath(folder.file("Drawings"));
    QVERIFY(QFile::copy(QStringLiteral(DRAWINGS_DIR "/TestDuctora.PLT"),
                        folder.file("Drawings/TestDuctora.PLT")));
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    QSignalSpy loopsEnded(app, &QCoreApplication::aboutToQuit);

    QObject context; // no timer of this test outlives it
    QPointer<MainWindow> console;
    int commandAtEnd = -1;
    int commandAfter = -1;
    int commands = 0;
    bool stuck = false;
    std::function<void()> drive = [&] {
        QWidget* splash = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (!w->isVisible())
                continue;
            if (w->objectName() == QLatin1String("frmSplash"))
                splash = w;
            if (auto* m = qobject_cast<MainWindow*>(w))
                console = m;
        }
        // The splash is clicked once its wait has begun: the offscreen platform handles
        // events while a window is being shown, before the wait's own loop runs.
        if (splash && QThread::currentThread()->loopLevel() > 0) {
            QTest::mouseClick(splash, Qt::LeftButton);
        } else if (console && console->isVisible()) {
            auto* lcmd = console->findChild<QLabel*>("lcmd");
            auto number = [lcmd] { return lcmd->text().section(QLatin1Char(' '), 0, 0).toInt(); };
            // A few commands into the run, the program is told to end.
            QTimer::singleShot(100, console, [&, number] {
                commandAtEnd = number();
                if (way == QLatin1String("logo"))
                    QTest::mouseClick(console->findChild<QWidget*>("logo"), Qt::LeftButton);
                else
                    console->close();
            });
            QTest::mouseClick(console->findChild<QWidget*>("btnTest"), Qt::LeftButton);
            commandAfter = number();
            commands = console->drawing().commandCount();
            return;
        }
        QTimer::singleShot(10, &context, drive);
    };
    QTimer::singleShot(0, &context, drive);
    QTimer::singleShot(30000, &context, [&] {
        stuck = true;
        QCoreApplication::exit(3);
    });

    const int code = StartProgram(*app, folder.path());

    QVERIFY(!stuck);
    QCOMPARE(code, 0);
    QCOMPARE(loopsEnded.count(), 1);
    QVERIFY(console.isNull()); // StartProgram's window is gone with it
    QVERIFY(commandAtEnd > 0);
    QCOMPARE(commandAfter, commandAtEnd);
    QVERIFY(commandAtEnd < commands);
    QCOMPARE(visibleTopLevels(), QStringList());
    if (way == QLatin1String("logo")) {
        QByteArray written = folder.read("Ductora.ini");
        written.replace("\r\n", "\n");
        QCOMPARE(written, FactorySettingsFile);
    } else {
        QVERIFY(!QFile::exists(IniPath(folder.path())));
    }
}

void ShutdownTest::closeCutsAPauseShort_data()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<QString>("pause");
    for (const char* way : {"close box", "logo"}) {
        QTest::addRow("%s, carousel", way) << way << "carousel";
        QTest::addRow("%s, sheet outside", way) << way << "sheet outside";
    }
}

// At the real pace: the program is told to end 100 ms into the carousel's half-second pause,
// or into the 300 ms the sheet waits outside the machine, and the action ends at once
// instead of sleeping out the rest.
void ShutdownTest::closeCutsAPauseShort()
{
    QFETCH(QString, way);
    QFETCH(QString, pause);
    ConsoleRig c(ConsoleRig::quietSettings(), ConsoleRig::Seams::Real);
    c.window.show();
    QSignalSpy ended(&c.window, &MainWindow::shutDown);
    const int home = c.get("board")->x();
    QElapsedTimer sinceScheduled;
    bool scheduled = false;
    atMoment(
        &c.window,
        [&] {
            // In the yield before the pause of the second carousel step, or of the sheet
            // fully out.
            return pause == QLatin1String("carousel") ? c.machine().carouselPicture().index == 2
                                                      : c.get("board")->x() <= home - 3 * 396;
        },
        [&] {
            scheduled = true;
            sinceScheduled.start();
            QTimer::singleShot(100, &c.window, [&] {
                if (way == QLatin1String("logo"))
                    c.click("logo");
                else
                    c.window.close();
            });
        });
    if (pause == QLatin1String("carousel"))
        c.click("optPen3");
    else
        c.window.sheetHandler().eject(); // its button is enabled once a run has begun

    QVERIFY(scheduled);
    // 100 ms to the end, and the action gone a moment later; the rest of the pause is not
    // slept out.
    QVERIFY2(sinceScheduled.elapsed() < 200, qPrintable(QString::number(sinceScheduled.elapsed())));
    QCOMPARE(ended.count(), 1);
    if (pause == QLatin1String("carousel"))
        QCOMPARE(c.machine().carouselPicture().index, 2); // no third step
    else
        QVERIFY(c.get("board")->x() < home); // not slid back
}

QTEST_MAIN(ShutdownTest)
#include "tst_shutdown.moc"
