// The console's buttons driven as an operator would, on a virtual clock so that whole plots
// run in moments: Start, Test, Stop, Eject, Save, Prefs and the jog pad.
#include "ConsoleRig.h"
#include "drawing/SheetHandling.h"
#include "machine/Jog.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <QTimer>

#include <cmath>
#include <set>
#include <thread>

using namespace ductora;
using namespace ductora::test;

namespace {

struct Console : ConsoleRig {
    Console() : ConsoleRig(quietSettings()) { window.show(); }

    void copyTestDrawing() const
    {
        QFile::copy(QStringLiteral(DRAWINGS_DIR "/TestDuctora.PLT"),
                    folder.file("Drawings/TestDuctora.PLT"));
    }
    // The pen colours found on the sheet.
    std::set<QRgb> inks()
    {
        std::set<QRgb> found;
        const QImage& img = machine().sheet().image();
        for (int pen = 1; pen <= 8; ++pen) {
            const QRgb ink = toQRgb(settings.PenColors[pen]);
            for (int y = 0; y < img.height() && !found.count(ink); ++y)
                for (int x = 0; x < img.width(); ++x)
                    if (img.pixel(x, y) == ink) {
                        found.insert(ink);
                        break;
                    }
        }
        return found;
    }
};

} // namespace

class ConsoleActionsTest : public QObject {
    Q_OBJECT
private slots:
    void testPlotsTheTestDrawing();
    void testWithoutTheTestDrawingSaysSo();
    void startGoesThroughThePreview_data();
    void startGoesThroughThePreview();
    void startTryPreviewSubstituteDraw();
    void startAsksBeforeDiscarding();
    void noDrawingStartsInsideAnExchange();
    void stopEndsTheRunAfterItsCommand();
    void ejectAfterARun();
    void saveWritesTheSheet();
    void prefsCommitOnOk();
    void jogTimerRunsWhileHeld_data();
    void jogTimerRunsWhileHeld();
    void closingDuringARunEndsIt();
};

void ConsoleActionsTest::testPlotsTheTestDrawing()
{
    Console c;
    c.copyTestDrawing();
    c.settings.FastMovement = true; // factory switches
    c.settings.QuickJump = false;
    c.click("btnTest");

    QCOMPARE(c.text("ltitle"), QString("TestDuctora.PLT"));
    const int n = c.drawing.commandCount();
    QVERIFY(n > 100);
    QCOMPARE(c.text("lcmd"), QString("%1 - %1").arg(n));
    QVERIFY(!c.state().Drawing);
    QVERIFY(c.state().SheetChanged);
    QVERIFY(c.inks().size() >= 4);
    // Under a minute at the machine's own pace.
    QVERIFY2(c.clock.micros() < 60'000'000, qPrintable(QString::number(c.clock.micros() / 1000)));
    QCOMPARE(c.text("ltime"),
             QStringLiteral("00:00:%1").arg(c.clock.micros() / 1'000'000, 2, 10, QLatin1Char('0')));
    QVERIFY(c.get("btnSave")->isEnabled());
    QVERIFY(c.get("btnEject")->isEnabled());
    QVERIFY(c.get("btnStart")->isEnabled());
    QVERIFY(!c.get("btnStop")->isEnabled());
    QVERIFY(c.questions.asked.indexOf("preview") < 0); // Test plots without the preview
}

void ConsoleActionsTest::testWithoutTheTestDrawingSaysSo()
{
    Console c; // no TestDuctora.PLT in its Drawings folder
    c.click("btnTest");
    QCOMPARE(c.questions.errors.size(), 1);
    QVERIFY(c.questions.errors.first().contains("TestDuctora.PLT"));
    QCOMPARE(c.text("ltitle"), QString("No title"));
    QVERIFY(!c.state().SheetChanged);
    QVERIFY(!c.get("btnSave")->isEnabled());
}

void ConsoleActionsTest::startGoesThroughThePreview_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("plotted");
    QTest::newRow("Draw It") << "btnDraw" << true;
    QTest::newRow("Cancel") << "btnCancel" << false;
}

void ConsoleActionsTest::startGoesThroughThePreview()
{
    QFETCH(QString, button);
    QFETCH(bool, plotted);
    Console c;
    c.questions.chosen = c.folder.write("Drawings/House.plt", "SP1;PU0,0;PD100,0;PD100,50;PU;");
    // The window's own preview dialog, answered through its buttons.
    c.questions.preview = [&] {
        pressInNextDialog(button);
        return c.window.previewLoadedDrawing();
    };
    c.click("btnStart");
    QCOMPARE(c.questions.asked.mid(0, 2), QStringList({"open", "busy"}));
    QVERIFY(c.questions.openFolder.endsWith("/Drawings"));
    QCOMPARE(c.drawing.DrawingTitle, QString("House"));
    QCOMPARE(c.state().SheetChanged, plotted);
    QCOMPARE(c.text("lcmd"), plotted ? QString("5 - 5") : QString("0 - 0"));
    // A cancelled preview leaves the list as loaded.
    QCOMPARE(c.drawing.commandCount(), 5);
    QCOMPARE(c.drawing.Commands[2].Arg1, plotted ? 792.0f : 100.0f);
}

// The whole road of a drawing through the real preview: another scale, the black-and-white
// replay, pen 1 given pen 3, then "Draw It !".
void ConsoleActionsTest::startTryPreviewSubstituteDraw()
{
    Console c;
    c.questions.chosen =
        c.folder.write("Drawings/Square.plt", "SP0;PU0,0;PD1000,0;PD1000,1000;PD0,1000;PD0,0;PU;");
    QStringList seen;
    c.questions.preview = [&] {
        QTimer::singleShot(0, [&] {
            QWidget* preview = QApplication::activeModalWidget();
            seen << preview->objectName() << preview->windowTitle();
            auto* scale = preview->findChild<QLineEdit*>("txscaling");
            scale->selectAll();
            QTest::keyClicks(scale, "0,25"); // a comma works as the decimal point
            QTest::mouseClick(preview->findChild<QPushButton*>("btnTry"), Qt::LeftButton);
            QTest::mouseClick(preview->findChild<QPushButton*>("btnPreview"), Qt::LeftButton);
            // Ticking pen 1's box opens the pen selection; choose pen 3 there.
            QTimer::singleShot(0, [&] {
                QWidget* selection = QApplication::activeModalWidget();
                seen << selection->objectName();
                QTest::mouseClick(selection->findChild<QPushButton*>("sel3"), Qt::LeftButton);
                QTest::mouseClick(selection->findChild<QPushButton*>("btnOk"), Qt::LeftButton);
            });
            QTest::mouseClick(preview->findChild<QPushButton*>("opPen1"), Qt::LeftButton);
            QTest::mouseClick(preview->findChild<QPushButton*>("btnDraw"), Qt::LeftButton);
        });
        return c.window.previewLoadedDrawing();
    };
    c.click("btnStart");

    QCOMPARE(seen, QStringList({"frmPreview", "Drawing preview: Square", "frmColSel"}));
    QCOMPARE(c.text("lscale"), QString("0.25"));
    QCOMPARE(c.text("lcmd"), QString("7 - 7"));
    // Drawn at the tried scale, with pen 3 in place of pen 1.
    QCOMPARE(c.state().CurrentPen, 3);
    QCOMPARE(c.inks(), std::set<QRgb>{toQRgb(c.settings.PenColors[3])});
    const QImage& sheet = c.window.machine().sheet().image();
    QCOMPARE(sheet.pixel(125, 558), toQRgb(c.settings.PenColors[3]));
    QCOMPARE(sheet.pixel(250, 558 - 125), toQRgb(c.settings.PenColors[3]));
    QCOMPARE(sheet.pixel(400, 558 - 125), toQRgb(c.settings.PaperColor));
}

void ConsoleActionsTest::startAsksBeforeDiscarding()
{
    Console c;
    c.state().SheetChanged = true;
    c.questions.continueAnyway = false;
    c.click("btnStart");
    QCOMPARE(c.questions.asked, QStringList({"confirm"}));
    c.questions.continueAnyway = true;
    c.click("btnStart");
    QCOMPARE(c.questions.asked, QStringList({"confirm", "confirm", "open"}));
}

void ConsoleActionsTest::noDrawingStartsInsideAnExchange()
{
    Console c;
    c.copyTestDrawing();
    // Test and Start clicked while the carousel turns do nothing, then or later.
    c.clock.holdAt(c.clock.micros() + 400'000);
    QTest::mouseClick(c.get("optPen3"), Qt::LeftButton);
    QVERIFY(c.clock.waitHeld());
    QVERIFY(c.window.machine().isExchanging());
    QTest::mouseClick(c.get("btnTest"), Qt::LeftButton);
    QTest::mouseClick(c.get("btnStart"), Qt::LeftButton);
    c.settle();
    QCOMPARE(c.state().CurrentPen, 3);
    QVERIFY(c.questions.asked.isEmpty());
    QCOMPARE(c.drawing.commandCount(), 0);
}

void ConsoleActionsTest::stopEndsTheRunAfterItsCommand()
{
    Console c;
    c.copyTestDrawing();
    int pressedAt = -1;
    // Stop during the first pen exchange: the run ends after that SP command.
    c.clock.holdAt(c.clock.micros() + 300'000);
    QTest::mouseClick(c.get("btnTest"), Qt::LeftButton);
    QVERIFY(c.clock.waitHeld());
    QVERIFY(c.window.machine().isExchanging());
    c.window.showMachineNow();
    QVERIFY(c.get("btnStop")->isEnabled());
    QVERIFY(!c.get("btnStart")->isEnabled());
    pressedAt = c.command();
    QTest::mouseClick(c.get("btnStop"), Qt::LeftButton);
    c.settle();
    QVERIFY(pressedAt > 0);
    QCOMPARE(c.text("lcmd").section(' ', 0, 0).toInt(), pressedAt);
    QVERIFY(pressedAt < c.drawing.commandCount());
    QVERIFY(c.get("btnSave")->isEnabled());
    QVERIFY(!c.get("btnStop")->isEnabled());
}

void ConsoleActionsTest::ejectAfterARun()
{
    Console c;
    c.copyTestDrawing();
    c.click("btnTest");
    const QPoint home = c.get("board")->pos();
    c.questions.answers = {false};
    c.click("btnEject"); // "No": nothing moves
    QCOMPARE(c.questions.continueAsked, 1);
    QVERIFY(c.state().SheetChanged);
    QCOMPARE(c.text("ltitle"), QString("TestDuctora.PLT"));

    c.click("btnEject"); // "Yes"
    QCOMPARE(c.get("board")->pos(), home);
    QVERIFY(!c.state().SheetChanged);
    QCOMPARE(c.text("ltitle"), QString("No title"));
    QCOMPARE(c.text("lcmd"), QString("0 - 0"));
    QVERIFY(c.inks().empty() || c.inks() == std::set<QRgb>{toQRgb(c.settings.PenColors[1])});
    // Eject and Save stay available after an eject.
    QVERIFY(c.get("btnEject")->isEnabled());
    QVERIFY(c.get("btnSave")->isEnabled());
}

void ConsoleActionsTest::saveWritesTheSheet()
{
    Console c;
    c.copyTestDrawing();
    c.click("btnTest");
    c.questions.bitmapName = c.folder.file("Sheet.BMP");
    c.click("btnSave");
    QVERIFY(c.questions.proposedBitmap.endsWith("/TestDuctora.PLT.bmp"));
    QImage saved(c.folder.file("Sheet.BMP"));
    QCOMPARE(saved.size(), QSize(792, 559));
    QCOMPARE(saved.convertToFormat(QImage::Format_RGB32),
             c.window.machine().sheet().image().convertToFormat(QImage::Format_RGB32));
    QVERIFY(!c.state().SheetChanged);
}

void ConsoleActionsTest::prefsCommitOnOk()
{
    Console c;
    QVERIFY(!c.settings.QuickJump);
    pressInNextDialog("cmdOK", [](QWidget* dialog) {
        QCOMPARE(dialog->objectName(), QString("frmOptions"));
        dialog->findChild<QCheckBox*>("optJump")->setChecked(true);
    });
    c.click("btnOption");
    QVERIFY(c.settings.QuickJump);

    pressInNextDialog("cmdCancel", [](QWidget* dialog) {
        dialog->findChild<QCheckBox*>("optJump")->setChecked(false);
    });
    c.click("btnOption");
    QVERIFY(c.settings.QuickJump);
}

void ConsoleActionsTest::jogTimerRunsWhileHeld_data()
{
    QTest::addColumn<QString>("piece");
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<int>("direction");
    QTest::newRow("up, left button") << "imgCnt1" << Qt::LeftButton << 1;
    QTest::newRow("right, right button") << "imgCnt2" << Qt::RightButton << -2;
    QTest::newRow("left, middle button") << "imgCnt4" << Qt::MiddleButton << 4;
    QTest::newRow("single step piece") << "imgCnt5" << Qt::LeftButton << 0;
}

void ConsoleActionsTest::jogTimerRunsWhileHeld()
{
    QFETCH(QString, piece);
    QFETCH(Qt::MouseButton, button);
    QFETCH(int, direction);
    Console c;
    c.window.machine().Move2XY(100, 100);
    auto* timer = c.window.findChild<QTimer*>("Timer");
    QVERIFY(!timer->isActive());
    QTest::mousePress(c.get(piece), button);
    QCOMPARE(timer->isActive(), direction != 0);
    if (direction != 0)
        QTest::qWait(60); // the machine moves meanwhile, on its own thread
    QTest::mouseRelease(c.get(piece), button);
    QVERIFY(!timer->isActive());
    c.settle();
    QCOMPARE(int(c.state().JogDirection), 0);
    const float dx = c.state().PenX - 100.0f, dy = c.state().PenY - 100.0f;
    switch (direction) {
    case 0:
        QCOMPARE(c.state().PenY, 101.0f); // the inner piece stepped one unit on its click
        break;
    case 1: // up, a unit a tick
        QVERIFY(dy >= 1.0f && dx == 0.0f);
        break;
    case -2: // right, four units a tick
        QVERIFY(dx >= 4.0f && std::fmod(dx, 4.0f) == 0.0f && dy == 0.0f);
        break;
    case 4: // left, a unit a tick: the middle button is no right button
        QVERIFY(dx <= -1.0f && dy == 0.0f);
        break;
    }
}

void ConsoleActionsTest::closingDuringARunEndsIt()
{
    Console c;
    c.copyTestDrawing();
    // The machine stands two seconds into the drawing while the close box is pressed, and goes
    // on only once the window has told it to end: however late the close comes, the run is
    // still under way.
    c.clock.holdAt(2'000'000);
    QTest::mouseClick(c.get("btnTest"), Qt::LeftButton);
    QVERIFY(c.clock.waitHeld());
    std::thread letGo([&c] {
        while (!c.window.runner().ending())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        c.clock.release();
    });
    c.window.close();
    letGo.join();
    QVERIFY(c.window.isShuttingDown());
    QVERIFY(!c.state().Drawing);
    QVERIFY(c.text("lcmd").section(' ', 0, 0).toInt() < c.drawing.commandCount());
    QVERIFY(!QFile::exists(c.folder.file("Ductora.ini"))); // the close box writes nothing
}

QTEST_MAIN(ConsoleActionsTest)
#include "tst_consoleactions.moc"
