// Ending the program at any moment: the console's close box and its power-off badge while a
// drawing runs, a pen is exchanged, the sheet slides, a jog is held or a dialog is waited
// for. The machine stops at its next step, the program ends within 0.3 s, leaves no window,
// loop or thread behind, and writes the settings file only on the badge's way out.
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
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <functional>
#include <thread>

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
    explicit Console(const Settings& start = Settings()) : ConsoleRig(start) { window.show(); }

    // Start, with the preview answered "Draw It !" without showing it.
    void plot(const QByteArray& plotText)
    {
        questions.chosen = folder.write("Drawings/Sample.plt", plotText);
        questions.previewAnswer = 1;
        click("btnStart");
    }

    // Taken while the machine stands still (held, or ended): it does not wait for it.
    Snapshot snapshot()
    {
        Machine& m = window.machine();
        Snapshot s;
        s.taken = true;
        s.command = command();
        s.motionSteps = m.motionSteps();
        s.clock = clock.micros();
        s.penX = m.state().PenX;
        s.penY = m.state().PenY;
        s.currentPen = m.state().CurrentPen;
        s.carousel = m.carouselPicture().index;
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
// the settings file written by the badge alone (the factory file, unless the console began
// with other settings).
void checkEnded(Console& c, const QString& way, const QSignalSpy& ended)
{
    const bool factory = c.settings == Settings();
    QVERIFY(c.window.isShuttingDown());
    QCOMPARE(ended.count(), 1);
    QCOMPARE(visibleTopLevels(), QStringList());
    QVERIFY(!c.get<QTimer>("Timer")->isActive());
    if (way == QLatin1String("logo")) {
        QByteArray written = c.folder.read("Ductora.ini");
        written.replace("\r\n", "\n");
        if (factory) {
            QCOMPARE(written, FactorySettingsFile);
        } else {
            Settings read;
            read.PaperColor = 0; // every value must come from the file
            LoadSettings(read, IniPath(c.folder.path()));
            QCOMPARE(read, c.settings);
        }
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
    QCOMPARE(c.state().PenX, at.penX);
    QCOMPARE(c.state().PenY, at.penY);
    QVERIFY(!c.machine().isExchanging());
    // Events still come in (a late jog tick, a click); none of them starts anything.
    QTest::qWait(40);
    QCOMPARE(c.machine().motionSteps(), at.motionSteps);
}

// Ends the program the given way while the machine stands held on its clock: the hold is let
// go from another thread once the end has been asked for, as the machine's next step would
// come on its own.
void endWhileHeld(Console& c, const QString& way)
{
    std::thread letGo([&c] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        c.clock.release();
    });
    c.endProgram(way);
    letGo.join();
}

void addWays()
{
    QTest::addColumn<QString>("way");
}

} // namespace

class ShutdownTest : public QObject {
    Q_OBJECT
private slots:
    void atAMoment_data();
    void atAMoment();
    void duringAContinuousJog_data();
    void duringAContinuousJog();
    void duringADialogWait_data();
    void duringADialogWait();
    void dialogCloseBoxIsCancel_data();
    void dialogCloseBoxIsCancel();
    void startProgramEndsItsEventLoop_data();
    void startProgramEndsItsEventLoop();
    void endsWithinAMomentInEveryState_data();
    void endsWithinAMomentInEveryState();
};

void ShutdownTest::atAMoment_data()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("atMs"); // on the machine's clock, from the click
    for (const char* way : {"close box", "logo"}) {
        // The run fetches pen 1 first (about 0.9 s), then draws the square.
        QTest::addRow("%s, the run's exchange", way) << way << "run" << 300;
        QTest::addRow("%s, a line of the run", way) << way << "run" << 915;
        // From no pen to pen 5: five carousel steps of half a second.
        QTest::addRow("%s, turning the carousel", way) << way << "exchange" << 1200;
        QTest::addRow("%s, sliding out", way) << way << "eject" << 100;
        QTest::addRow("%s, sheet outside", way) << way << "eject" << 500;
        QTest::addRow("%s, sliding back", way) << way << "eject" << 800;
    }
}

// The machine held at a moment of a run, an exchange or an eject, and the program ended
// there: nothing of the action goes on, and nothing is reset behind the ending program.
void ShutdownTest::atAMoment()
{
    QFETCH(QString, way);
    QFETCH(QString, action);
    QFETCH(int, atMs);
    Console c;
    if (action == QLatin1String("eject")) {
        c.plot("SP2;PD300,0;PD300,200;");
        QVERIFY(c.state().SheetChanged);
        c.questions.continueAnyway = true;
    }
    const QString title = c.text("ltitle");
    QSignalSpy ended(&c.window, &MainWindow::shutDown);
    c.clock.holdAt(c.clock.micros() + std::int64_t(atMs) * 1000);
    if (action == QLatin1String("run")) {
        c.questions.chosen =
            c.folder.write("Drawings/Sample.plt", "SP1;PD100,0;PA100,100;PA0,100;PA0,0;PU50,50;");
        c.questions.previewAnswer = 1;
        QTest::mouseClick(c.get("btnStart"), Qt::LeftButton);
    } else if (action == QLatin1String("exchange")) {
        QTest::mouseClick(c.get("optPen5"), Qt::LeftButton);
    } else {
        QTest::mouseClick(c.get("btnEject"), Qt::LeftButton);
    }
    QVERIFY(c.clock.waitHeld());
    const Snapshot at = c.snapshot();
    endWhileHeld(c, way);

    QCOMPARE(c.command(), at.command); // a run went no further than the command it was in
    QVERIFY(!c.state().Drawing);
    QCOMPARE(c.state().CurrentPen, at.currentPen);
    QCOMPARE(c.machine().carouselPicture().index, at.carousel);
    QCOMPARE(c.get("board")->x(), at.boardX); // a slide stopped where it was
    if (action == QLatin1String("eject")) {
        // The machine was not reset: the sheet keeps its drawing's title and stays unsaved.
        QCOMPARE(c.text("ltitle"), title);
        QVERIFY(c.state().SheetChanged);
    }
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
    QTRY_VERIFY(c.text("lposx").toInt() >= 12); // the real 10 ms timer has ticked a few times

    c.endProgram(way);
    QVERIFY(!timer->isActive());
    const Snapshot at = c.snapshot();
    checkNothingRanAfter(c, at);
    QTest::mouseRelease(right, Qt::RightButton); // the button comes up after the end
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
    QString asked;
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
            QTimer::singleShot(300, console, [&, number] {
                commandAtEnd = number();
                // A run going on: the question first, and Yes ends the program.
                answerNextQuestion(QMessageBox::Yes, &asked);
                if (way == QLatin1String("logo"))
                    QTest::mouseClick(console->findChild<QWidget*>("logo"), Qt::LeftButton);
                else
                    console->close();
            });
            QTest::mouseClick(console->findChild<QWidget*>("btnTest"), Qt::LeftButton);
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
    QVERIFY(commandAtEnd > 0); // ended in the middle of the run
    QCOMPARE(asked, QStringLiteral("Continue anyway ?"));
    QCOMPARE(visibleTopLevels(), QStringList());
    if (way == QLatin1String("logo")) {
        QByteArray written = folder.read("Ductora.ini");
        written.replace("\r\n", "\n");
        QCOMPARE(written, FactorySettingsFile);
    } else {
        QVERIFY(!QFile::exists(IniPath(folder.path())));
    }
}

void ShutdownTest::endsWithinAMomentInEveryState_data()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<QString>("state");
    for (const char* way : {"close box", "logo"})
        for (const char* state :
             {"idle", "mid-run", "mid-exchange", "carousel pause",
              "full-width move, Fast Movement off", "eject slide", "sheet outside"})
            QTest::addRow("%s, %s", way, state) << way << state;
}

// At the machine's real pace, on its own thread: the program is told to end in each state,
// and the close has returned with the machine's thread gone within 0.3 s.
void ShutdownTest::endsWithinAMomentInEveryState()
{
    QFETCH(QString, way);
    QFETCH(QString, state);
    Settings settings = ConsoleRig::quietSettings();
    settings.FastMovement = state != QLatin1String("full-width move, Fast Movement off");
    Console c(settings);
    c.window.setClock(nullptr);
    QSignalSpy ended(&c.window, &MainWindow::shutDown);
    const int home = c.get("board")->x();
    QFile::copy(QStringLiteral(DRAWINGS_DIR "/TestDuctora.PLT"),
                c.folder.file("Drawings/TestDuctora.PLT"));

    std::function<bool()> reached = [] { return true; };
    c.get("btnEject")->setEnabled(true); // as after a first run
    if (state == QLatin1String("mid-run")) {
        QTest::mouseClick(c.get("btnTest"), Qt::LeftButton);
        reached = [&] { return c.command() >= 3; };
    } else if (state == QLatin1String("mid-exchange") || state == QLatin1String("carousel pause")) {
        // The trip to the store and the back-off take some 200 ms, then the first pause.
        QTest::mouseClick(c.get("optPen5"), Qt::LeftButton);
        QElapsedTimer since;
        since.start();
        const int into = state == QLatin1String("carousel pause") ? 400 : 100;
        reached = [&c, since, into] {
            return c.window.machine().isExchanging() && since.elapsed() > into;
        };
    } else if (state.startsWith(QLatin1String("full-width"))) {
        c.get<QLineEdit>("txMX")->setText("792");
        QTest::mouseClick(c.get("btnMan"), Qt::LeftButton);
        QElapsedTimer since;
        since.start();
        reached = [since] { return since.elapsed() > 150; }; // some 150 of its 792 steps
    } else if (state == QLatin1String("eject slide")) {
        QTest::mouseClick(c.get("btnEject"), Qt::LeftButton);
        reached = [&] { return c.get("board")->x() < home - 60; };
    } else if (state == QLatin1String("sheet outside")) {
        QTest::mouseClick(c.get("btnEject"), Qt::LeftButton);
        reached = [&] { return c.get("board")->x() <= home - 3 * 396; };
    }
    QTRY_VERIFY_WITH_TIMEOUT(reached(), 10000);
    if (state != QLatin1String("idle"))
        QVERIFY(c.window.runner().busy());

    QElapsedTimer answered;
    answered.start();
    c.endProgram(way);
    const qint64 ms = answered.elapsed();
    QVERIFY2(ms <= 300, qPrintable(QStringLiteral("%1 ms").arg(ms)));
    QVERIFY(!c.window.runner().busy());
    QCOMPARE(ended.count(), 1);
    const Snapshot at = c.snapshot();
    QTest::qWait(40);
    QCOMPARE(c.machine().motionSteps(), at.motionSteps);
    QCOMPARE(c.get("board")->x(), at.boardX);
    checkEnded(c, way, ended);
}

QTEST_MAIN(ShutdownTest)
#include "tst_shutdown.moc"
