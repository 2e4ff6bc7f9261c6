/*
 * Drives the console's main window from outside and compares what it shows with fixed
 * expectations: size, placement, captions and colours of the controls as built, then pen handling,
 * manual moves, buttons during a run, and closing. Test functions build their own Console, so
 * nothing done to one window carries over to another test or data row. Input goes in through
 * clicks, typed text or direct calls on the machine's host; results are read back from the labels,
 * from the machine's state and from the files left in the console's folder. Where timing decides
 * the outcome, the test sets the clock up before the action it measures.
 */
#include "ConsoleRig.h"
#include "FactorySettingsFile.h"
#include "PaintRecorder.h"
#include "TempFolder.h"
#include "console/MainWindow.h"
#include "settings/SettingsFile.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPaintEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyleOptionButton>
#include <QTest>
#include <QTimer>

using namespace ductora;
using ductora::test::PaintRecorder;

namespace {

// The window with its own dialogs and the real clock, quiet.
struct Console : test::ConsoleRig {
    // Tests that don't care about settings take the quiet ones. One that compares the written
    // settings file has to pass its own, because the file reflects what the console was started
    // with.
    explicit Console(const Settings& start = quietSettings()) : ConsoleRig(start, Seams::Real) {}
};

// Records the regions in which a widget was asked to paint.
QString captionOf(QWidget* w)
{
    // The first matching type decides. QAbstractButton is asked for rather than QPushButton, so
    // that other kinds of button give their text too.
    if (auto* b = qobject_cast<QAbstractButton*>(w))
        return b->text();
    if (auto* l = qobject_cast<QLabel*>(w))
        return l->text();
    if (auto* e = qobject_cast<QLineEdit*>(w))
        return e->text();
    // A widget of another kind gives a null string. QString compares null and empty as equal, so
    // such a control still matches a row whose expected caption is "".
    return QString();
}

// The order matters: enabledButtons() reports in this order and its callers compare whole lists,
// so the expected lists must be written in the same order.
const QStringList CommandButtons = {"btnStart", "btnEject", "btnStop",  "btnRelease", "btnHome",
                                    "btnTest",  "btnSave",  "Command2", "btnOption"};

QStringList enabledButtons(Console& c)
{
    QStringList on;
    for (const QString& name : CommandButtons)
        if (c.get(name)->isEnabled())
            on << name;
    return on;
}

} // namespace

// QtTest runs the private slots in the order they are declared. A slot ending in _data is not a
// test itself: it fills the table for the slot of the same name without the suffix, which then
// runs once for each row.
class TestMainWindow : public QObject {
    Q_OBJECT
private slots:
    void window();
    void layout_data();
    void layout();
    void captions_data();
    void captions();
    void captionsFit();
    void colours_data();
    void colours();
    void geometry();
    void manualMove_data();
    void manualMove();
    void entryClickSelects_data();
    void entryClickSelects();
    void penControls();
    void exchangeLocksPenControls();
    void refreshPaintsOnlyTheChange();
    void runButtons();
    void logoWritesSettings();
    void titleCloseWritesNothing();
    void closeEndsExchange();
};

void TestMainWindow::window()
{
    Console c;
    QCOMPARE(c.window.objectName(), QString("frmMain"));
    QCOMPARE(c.window.windowTitle(), QString(" Ductora ver  1.05"));
    QCOMPARE(c.window.size(), QSize(966, 595));
    QCOMPARE(c.window.minimumSize(), c.window.maximumSize());
    const Qt::WindowFlags f = c.window.windowFlags();
    QVERIFY(f & Qt::WindowCloseButtonHint);
    QVERIFY(!(f & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(f & Qt::WindowMaximizeButtonHint));
    QVERIFY(!c.window.windowIcon().isNull());
    QCOMPARE(c.window.openDialogFolder(), QDir(c.folder.path()).filePath("Drawings"));
    QVERIFY(!c.window.isVisible()); // shown by the start-up, not by the load sequence
}

// Rows hold positions relative to the direct parent, so a control moved to another panel fails
// even if it lands on the same spot of the window. Example: btnStart at 2,8 inside commands at
// 846,398 stands at 848,406 in the window.
void TestMainWindow::layout_data()
{
    QTest::addColumn<QRect>("panel"); // the enclosing panel, in window pixels
    QTest::addColumn<QRect>("rect");  // the control, inside its panel

    const QRect win(0, 0, 966, 595);
    const QRect jog(844, 16, 121, 123), coord(844, 140, 121, 49), display(844, 276, 121, 111),
        dsp(2, 8, 117, 101), commands(846, 398, 121, 83), pens(912, 506, 53, 73);
    // The name is both the row's tag and the object name by which layout() finds the control, so
    // it must match the object name exactly.
    const struct {
        const char* name;
        QRect panel, rect;
    } rows[] = {
        {"board", win, {32, 16, 796, 563}},
        {"Image1", win, {0, 0, 32, 594}},
        {"Image2", win, {32, 0, 930, 16}},
        {"Image3", win, {30, 579, 930, 16}},
        {"Image4", win, {828, 16, 16, 498}},
        {"Image5", win, {828, 498, 80, 80}},
        {"storage", win, {828, 514, 66, 66}},
        {"logo", win, {888, 202, 34, 34}},
        {"Label1", win, {876, 238, 59, 15}},
        {"imgCnt1", jog, {42, 14, 32, 16}},
        {"imgCnt5", jog, {42, 30, 32, 16}},
        {"imgCnt4", jog, {10, 46, 16, 32}},
        {"imgCnt8", jog, {26, 46, 16, 32}},
        {"btnCtrl", jog, {40, 44, 36, 37}},
        {"imgCnt6", jog, {76, 48, 16, 32}},
        {"imgCnt2", jog, {92, 48, 16, 32}},
        {"imgCnt7", jog, {44, 80, 32, 16}},
        {"imgCnt3", jog, {44, 96, 32, 16}},
        {"lposx", coord, {2, 8, 35, 19}},
        {"lposy", coord, {84, 8, 35, 19}},
        {"Label2", coord, {42, 12, 41, 13}},
        {"txMX", coord, {2, 28, 35, 19}},
        {"btnMan", coord, {37, 28, 46, 19}},
        {"txMY", coord, {84, 28, 35, 19}},
        {"dsp", display, dsp},
        {"Label3", dsp, {2, 4, 27, 13}},
        {"ltitle", dsp, {32, 4, 77, 19}},
        {"Label4", dsp, {0, 36, 27, 13}},
        {"lcmd", dsp, {32, 36, 71, 19}},
        {"Label5", dsp, {0, 56, 27, 13}},
        {"lscale", dsp, {32, 56, 75, 19}},
        {"Label6", dsp, {0, 74, 27, 13}},
        {"ltime", dsp, {32, 74, 77, 19}},
        {"btnStart", commands, {2, 8, 38, 23}},
        {"btnEject", commands, {42, 8, 38, 23}},
        {"btnStop", commands, {80, 8, 38, 23}},
        {"btnRelease", commands, {2, 32, 38, 23}},
        {"btnHome", commands, {42, 32, 38, 23}},
        {"btnTest", commands, {80, 32, 38, 23}},
        {"btnSave", commands, {2, 56, 38, 23}},
        {"Command2", commands, {42, 56, 38, 23}},
        {"btnOption", commands, {80, 56, 38, 23}},
        {"optPen1", pens, {6, 14, 19, 13}},
        {"optPen2", pens, {26, 14, 19, 13}},
        {"optPen3", pens, {6, 28, 19, 13}},
        {"optPen4", pens, {26, 28, 19, 13}},
        {"optPen5", pens, {6, 40, 19, 13}},
        {"optPen6", pens, {26, 42, 19, 13}},
        {"optPen7", pens, {6, 54, 19, 13}},
        {"optPen8", pens, {26, 54, 19, 13}},
    };
    // Rows of the text panel are recognised by their panel being equal to dsp. For them 2,8 is
    // moved by the display's corner 844,276, giving 846,284 with the size 117 by 101 unchanged.
    // The row that describes dsp itself names display as its panel and is left as it is.
    for (const auto& r : rows) {
        // The text panel sits inside the display panel: its own panel is given relative to it.
        const QRect panel = r.panel == dsp ? dsp.translated(display.topLeft()) : r.panel;
        QTest::newRow(r.name) << panel << r.rect;
    }
}

void TestMainWindow::layout()
{
    QFETCH(QRect, panel);
    QFETCH(QRect, rect);
    Console c;
    QWidget* w = c.get(QTest::currentDataTag());
    QVERIFY(w);
    QCOMPARE(w->geometry(), rect);
    QWidget* parent = w->parentWidget();
    // Built from the parent's origin mapped to the window and the parent's size, so nested panels
    // come out in window pixels however deep they lie. Rows with win as their panel need a parent
    // that covers the whole window from 0,0.
    const QRect parentOnWindow(parent->mapTo(&c.window, QPoint(0, 0)), parent->size());
    QCOMPARE(parentOnWindow, panel);
}

// The state described is that of a console just built, before any run. The disabled rows (Eject,
// Stop, Save and Command2) must agree with the list atStart in runButtons().
void TestMainWindow::captions_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("tooltip");
    QTest::addColumn<bool>("enabled");

    // The outer arrows, imgCnt1 to imgCnt4, carry the first text and the inner ones, imgCnt5 to
    // imgCnt8, the second. The comparison is exact, so the blank at the end of the second text
    // counts.
    const QString cont = "Move continuosly (Rgt btn = 4x)", single = "Single step pen move ";
    const struct {
        const char* name;
        QString caption, tooltip;
        bool enabled;
    } rows[] = {
        {"btnStart", "Start", "Open & start a new drawing (Ctrl+O)", true},
        {"btnEject", "Eject", "Eject the current sheet (New drawing) (Ctrl+E)", false},
        {"btnStop", "Stop", "Stop the current drawing (Esc)", false},
        {"btnRelease", "Rel", "Release the Pen", true},
        {"btnHome", "Home", "Move to Home position", true},
        {"btnTest", "Test", "Plot a test (Ctrl+T)", true},
        {"btnSave", "Save", "Save the current image (Ctrl+S)", false},
        {"Command2", "", "", false},
        {"btnOption", "Prefs", "Select the preferences (Ctrl+,)", true},
        {"logo", "", "Turn OFF Ductora", true},
        {"Label1", "Power OFF", "", true},
        {"Label2", "X       Y", "", true},
        {"lposx", "000", "Pen X coord.", true},
        {"lposy", "000", "Pen Y coord.", true},
        {"txMX", "0", "Set Pen X coord.", true},
        {"txMY", "0", "Set Pen Y coord.", true},
        {"btnMan", "manual", "Move pen to selected coord.", true},
        {"btnCtrl", "", "Raise/Down pen", true},
        {"imgCnt1", "", cont, true},
        {"imgCnt2", "", cont, true},
        {"imgCnt3", "", cont, true},
        {"imgCnt4", "", cont, true},
        {"imgCnt5", "", single, true},
        {"imgCnt6", "", single, true},
        {"imgCnt7", "", single, true},
        {"imgCnt8", "", single, true},
        {"Label3", "File:", "", true},
        {"ltitle", "No title", "", true},
        {"Label4", "Cmd-:", "", true},
        {"lcmd", "0 - 0", "", true},
        {"Label5", "Scale:", "", true},
        {"lscale", "1", "", true},
        {"Label6", "Time:", "", true},
        {"ltime", "00:00:00", "", true},
    };
    for (const auto& r : rows)
        QTest::newRow(r.name) << r.caption << r.tooltip << r.enabled;
    // The eight pens differ only in their number, so their rows are made in a loop. newRow keeps
    // its own copy of the tag, which is why a temporary string will do here.
    for (int pen = 1; pen <= 8; ++pen)
        QTest::newRow(qPrintable(QString("optPen%1").arg(pen)))
            << QString() << QString("Change the Pen color") << true;
}

void TestMainWindow::captions()
{
    QFETCH(QString, caption);
    QFETCH(QString, tooltip);
    QFETCH(bool, enabled);
    Console c;
    QWidget* w = c.get(QTest::currentDataTag());
    QVERIFY(w);
    QCOMPARE(captionOf(w), caption);
    QCOMPARE(w->toolTip(), tooltip);
    QCOMPARE(w->isEnabled(), enabled);
}

// No caption is cut off: each fits the space its control gives to text.
void TestMainWindow::captionsFit()
{
    Console c;
    const QList<QWidget*> all = c.window.findChildren<QWidget*>();
    int checked = 0;
    for (QWidget* w : all) {
        const QString text = captionOf(w);
        // Entry boxes are passed over because a line edit scrolls text that is wider than itself.
        if (text.isEmpty() || qobject_cast<QLineEdit*>(w))
            continue;
        // For a label the room is the contents rectangle. A push button loses more to its frame
        // and margins, and how much depends on the style, so the style is asked for it.
        QRect room = w->contentsRect();
        if (auto* b = qobject_cast<QPushButton*>(w)) {
            QStyleOptionButton option;
            option.initFrom(b);
            room = b->style()->subElementRect(QStyle::SE_PushButtonContents, &option, b);
        }
        const QFontMetrics fm(w->font());
        const QRect needed = fm.boundingRect(text);
        // The width is that of this very text, but the height is the font's full line height, so
        // the result does not depend on whether the caption has tall letters or descenders.
        QVERIFY2(needed.width() <= room.width() && fm.height() <= room.height(),
                 qPrintable(QString("%1: \"%2\" needs %3x%4, has %5x%6")
                                .arg(w->objectName(), text)
                                .arg(needed.width())
                                .arg(fm.height())
                                .arg(room.width())
                                .arg(room.height())));
        ++checked;
    }
    // Keeps the test from passing with nothing measured. The table in captions_data() holds 21
    // captions that are neither empty nor in an entry box, so the bound leaves room for one less.
    QVERIFY(checked >= 20); // every captioned control was looked at
}

void TestMainWindow::colours_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("role");
    QTest::addColumn<uint>("colour"); // 0xBBGGRR

    // Red is in the lowest byte, so 0x0000FF on Stop is pure red and 0xFFFF00 on the title is
    // cyan. The tag is separate from the control's name because one control can have several rows,
    // as lposx has for its ground and its text.
    const struct {
        const char* tag;
        const char* control;
        QPalette::ColorRole role;
        Color colour;
    } rows[] = {
        {"window", "frmMain", QPalette::Window, 0xE8FFFD},
        {"Start", "btnStart", QPalette::Button, 0x00C000},
        {"Eject", "btnEject", QPalette::Button, 0x80FFFF},
        {"Stop", "btnStop", QPalette::Button, 0x0000FF},
        {"Rel", "btnRelease", QPalette::Button, 0xFFFFC0},
        {"Home", "btnHome", QPalette::Button, 0xFFFFC0},
        {"Test", "btnTest", QPalette::Button, 0xFFFFC0},
        {"Save", "btnSave", QPalette::Button, 0xFFC0FF},
        {"Command2", "Command2", QPalette::Button, 0x000000},
        {"Prefs", "btnOption", QPalette::Button, 0xFFC0FF},
        {"lposx ground", "lposx", QPalette::Window, 0x008000},
        {"lposx text", "lposx", QPalette::WindowText, 0x00FF00},
        {"lposy text", "lposy", QPalette::WindowText, 0x00FF00},
        {"txMX text", "txMX", QPalette::Text, 0xC00000},
        {"txMY text", "txMY", QPalette::Text, 0xC00000},
        {"Power OFF", "Label1", QPalette::WindowText, 0x008000},
        {"dsp", "dsp", QPalette::Window, 0x800000},
        {"File:", "Label3", QPalette::WindowText, 0x00FFFF},
        {"ltitle", "ltitle", QPalette::WindowText, 0xFFFF00},
        {"ltime", "ltime", QPalette::WindowText, 0xFFFF00},
    };
    for (const auto& r : rows)
        QTest::newRow(r.tag) << QString(r.control) << int(r.role) << uint(r.colour);
    // The pen's number is the index into DefaultPenColors directly, counted from 1; entry 0
    // belongs to none of these buttons.
    for (int pen = 1; pen <= 8; ++pen)
        QTest::newRow(qPrintable(QString("pen %1").arg(pen)))
            << QString("optPen%1").arg(pen) << int(QPalette::Button) << uint(DefaultPenColors[pen]);
}

void TestMainWindow::colours()
{
    QFETCH(QString, control);
    QFETCH(int, role);
    QFETCH(uint, colour);
    Console c;
    // The window is the one row that is not a control inside the window, so it is taken directly
    // instead of being looked up.
    QWidget* w = control == "frmMain" ? &c.window : c.get(control);
    QVERIFY(w);
    // The palette's colour is converted to the byte order of the table before the comparison;
    // comparing with a QRgb value would swap red and blue.
    QCOMPARE(fromQColor(w->palette().color(QPalette::ColorRole(role))), Color(colour));
}

void TestMainWindow::geometry()
{
    Console c;
    const MachineState& s = c.window.machine().state();
    // The board control measures 796 by 563 and the sheet lies two pixels in on every side, which
    // leaves 792 by 559. OriginY is the last of the 559 rows, 558, since rows count from 0 at the
    // top.
    QCOMPARE(s.BoardWidth, 792);
    QCOMPARE(s.BoardHeight, 559);
    QCOMPARE(s.OriginX, 0);
    QCOMPARE(s.OriginY, 558);
    QCOMPARE(s.StorageX, 797);
    QCOMPARE(s.StorageY, 27);
    QCOMPARE(s.BarRect, (SpriteRect{0, 0, 14, 557}));
    QCOMPARE(s.HolderRect, (SpriteRect{0, 0, 31, 31}));
    QCOMPARE(c.window.machine().sheet().image().size(), QSize(792, 559));
    // The load sequence reset the machine: a blank sheet in the paper colour, no pen.
    QCOMPARE(c.window.machine().sheet().image().pixel(400, 300), toQRgb(DefaultPaperColor));
    QCOMPARE(s.CurrentPen, 0);
    QCOMPARE(s.StepDelay, 1);
}

// The expected x and y are what the position labels show. They are rounded to whole numbers with
// halves going to the even neighbour (12.5 gives 12, 7.5 gives 8) and limited to 0 to 792 and 0 to
// 559. Text without a number counts as 0, blanks between digits are skipped, a comma ends the
// number and &H starts a hexadecimal one.
void TestMainWindow::manualMove_data()
{
    QTest::addColumn<QString>("typedX");
    QTest::addColumn<QString>("typedY");
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");

    QTest::newRow("halves to even") << "12.5"
                                    << "7.5" << 12 << 8;
    QTest::newRow("negative") << "-30"
                              << "5" << 0 << 5;
    QTest::newRow("beyond the width") << "5000"
                                      << "5" << 792 << 5;
    QTest::newRow("beyond the height") << "3"
                                       << "9999" << 3 << 559;
    QTest::newRow("huge") << "1E300"
                          << "-1E300" << 792 << 0;
    QTest::newRow("letters") << "abc"
                             << "6" << 0 << 6;
    QTest::newRow("blank inside") << "1 0"
                                  << "2" << 10 << 2;
    QTest::newRow("comma stops") << "4,9"
                                 << "&H10" << 4 << 16;
}

void TestMainWindow::manualMove()
{
    QFETCH(QString, typedX);
    QFETCH(QString, typedY);
    QFETCH(int, x);
    QFETCH(int, y);
    Console c;
    c.get<QLineEdit>("txMX")->setText(typedX);
    c.get<QLineEdit>("txMY")->setText(typedY);
    c.click("btnMan");
    QCOMPARE(c.text("lposx"), QString::number(x));
    QCOMPARE(c.text("lposy"), QString::number(y));
    const MachineState& s = c.window.machine().state();
    QCOMPARE(qRound(s.PenX), std::min(x, s.BoardWidth));
    // Label and pen part ways at the lower edge: 9999 typed for Y shows 559, while the pen stops
    // at 558, the last row. To the right both reach 792, so the limit on X above changes nothing
    // for these rows.
    QCOMPARE(qRound(s.PenY), std::min(y, s.BoardHeight - 1));
    // The entry boxes keep what was typed.
    QCOMPARE(c.get<QLineEdit>("txMX")->text(), typedX);
}

void TestMainWindow::entryClickSelects_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("selected");
    QTest::newRow("short") << "123"
                           << "123";
    // The text has 24 digits and the click selects the first 20, so the last four, 1234, must
    // survive the typing that follows.
    QTest::newRow("long") << "123456789012345678901234"
                          << "12345678901234567890";
}

void TestMainWindow::entryClickSelects()
{
    QFETCH(QString, text);
    QFETCH(QString, selected);
    Console c;
    for (const char* name : {"txMX", "txMY"}) {
        auto* e = c.get<QLineEdit>(name);
        e->setText(text);
        // setText and earlier focus could leave a selection behind; clearing it makes the click
        // the only source of the one that is checked.
        e->deselect();
        QTest::mouseClick(e, Qt::LeftButton, {}, QPoint(e->width() - 3, e->height() / 2));
        QCOMPARE(e->selectedText(), selected);
        QTest::keyClicks(e, "7");
        // Typing replaces the selection at the start and keeps the rest: the long row ends as
        // 71234, the short one as 7 alone.
        QCOMPARE(e->text(), QString("7") + text.mid(selected.size()));
    }
}

void TestMainWindow::penControls()
{
    Console c;
    Machine& m = c.window.machine();
    const MachineState& s = m.state();

    c.click("optPen1");
    QCOMPARE(s.CurrentPen, 1);
    QCOMPARE(s.InkColor, DefaultPenColors[1]);
    QVERIFY(!c.get<QPushButton>("optPen1")->isChecked());
    QCOMPARE(m.carouselPicture(), (PictureRef{PictureList::ILS, 1}));

    // The mounted pen again: nothing happens, and the button is not left selected.
    const auto exchanges = m.exchanges();
    c.click("optPen1");
    // The counter of exchanges shows what CurrentPen can't: putting pen 1 away and fetching it
    // again would end in the same state.
    QCOMPARE(m.exchanges(), exchanges);
    QVERIFY(!c.get<QPushButton>("optPen1")->isChecked());

    // The same button lowers and raises the pen in turn, and its picture follows the state: 4
    // while down, 3 while up.
    c.click("btnCtrl");
    QVERIFY(s.PenIsDown);
    QCOMPARE(m.penButtonPicture(), (PictureRef{PictureList::ILB, 4}));
    c.click("btnCtrl");
    QVERIFY(!s.PenIsDown);
    QCOMPARE(m.penButtonPicture(), (PictureRef{PictureList::ILB, 3}));

    c.click("btnRelease");
    QCOMPARE(s.CurrentPen, 0);

    c.click("btnHome");
    QCOMPARE(s.PenX, 0.0f);
    QCOMPARE(s.PenY, 0.0f);
    QCOMPARE(c.text("lposx"), QString("0"));

    // A Stop that comes when no run goes on is not kept for the next one.
    c.get<QPushButton>("btnStop")->setEnabled(true);
    // With no run going on the button is disabled and would ignore the click, which is why it was
    // enabled by hand first.
    c.click("btnStop");
    c.folder.write("Drawings/TestDuctora.PLT", "SP1;PU10,10;PD100,10;PD100,100;PU;");
    c.click("btnTest");
    // The drawing written above has five commands: SP1, PU10,10, PD100,10, PD100,100 and PU. A
    // stop carried over from before would end the run short of the fifth.
    QCOMPARE(c.text("lcmd"), QString("5 - 5"));
}

// Pen clicks that come during an exchange are not carried out inside it or after it: no
// second exchange, no raise, lower, release or trip home under it. A manual move waits for
// the exchange to end and then runs.
void TestMainWindow::exchangeLocksPenControls()
{
    Console c;
    // The console starts on the real clock; the rig's own clock must be in place before the first
    // exchange, since the hold is set on that one.
    c.window.setClock(&c.clock);
    Machine& m = c.window.machine();
    c.click("optPen1");
    const MachineState& s = c.state();
    // Held in the middle of the exchange to pen 2, the machine on its own thread.
    c.clock.holdAt(c.clock.micros() + 30'000);
    // From here to settle() the clicks are sent by QTest directly, so that the test itself goes on
    // while the machine stands held.
    QTest::mouseClick(c.get("optPen2"), Qt::LeftButton);
    // The machine works on its own thread, so the test has to wait until it has reached the held
    // moment; before that, isExchanging() could still be false.
    QVERIFY(c.clock.waitHeld());
    QVERIFY(m.isExchanging());
    for (const char* name : {"optPen3", "btnCtrl", "btnRelease", "btnHome"})
        QTest::mouseClick(c.get(name), Qt::LeftButton);
    // The refused click must not leave its button selected either, or the panel would point to a
    // pen that is not mounted.
    QVERIFY(!c.get<QPushButton>("optPen3")->isChecked());
    c.get<QLineEdit>("txMX")->setText("700");
    c.get<QLineEdit>("txMY")->setText("40");
    QTest::mouseClick(c.get("btnMan"), Qt::LeftButton);
    c.settle();

    // One exchange for pen 1 and one for pen 2; a click on pen 3 carried out late would make it
    // three. The raised pen and the position checked below rule out the other clicks in the same
    // way.
    QCOMPARE(m.exchanges(), std::uint64_t(2));
    QCOMPARE(s.CurrentPen, 2);
    QVERIFY(!s.PenIsDown);
    QVERIFY(!m.isExchanging());
    QCOMPARE(c.text("lposx"), QString("700"));
    QCOMPARE(s.PenX, 700.0f);
    QCOMPARE(s.PenY, 40.0f);
}

void TestMainWindow::refreshPaintsOnlyTheChange()
{
    Console c;
    c.window.show();
    // The first paint of a window covers all of it. Waiting for the exposure before the recorder
    // is attached keeps that paint out of the recorded regions.
    QVERIFY(QTest::qWaitForWindowExposed(&c.window));
    // Time as the machine sees it, a millisecond a step, so that frames fall where they must.
    VirtualClock clock;
    c.window.setClock(&clock);
    QWidget* board = c.get("board");
    PaintRecorder painted(board);

    // Sheet pixels map into the board's frame, two pixels in.
    SheetFrame ink = c.machine().shownFrame();
    // Only the paper's changed rectangle is altered in a copy of the frame already shown, so the
    // carriage gives no reason to repaint anything else.
    ink.paperChanged = QRect(10, 20, 5, 6);
    c.machine().host().showFrame(ink, c.machine().sheet().image());
    c.window.showMachineNow();
    // Paint events arrive through the event loop, so the count is retried instead of read once.
    // The region expected next is the sheet's 10,20 moved by two pixels to 12,22.
    QTRY_COMPARE(painted.regions.size(), 1);
    QCOMPARE(painted.regions.first(), QRegion(12, 22, 5, 6));

    // A manual move of 30 strides of 20 units: the steps reach the screen at most 60 times
    // a second, each frame holding only the strips under the carriage that changed, never
    // the sheet.
    painted.regions.clear();
    c.get<QLineEdit>("txMX")->setText("600");
    c.get<QLineEdit>("txMY")->setText("200");
    c.click("btnMan");
    // Gives paint events still waiting in the loop time to reach the recorder before the regions
    // are read.
    QTest::qWait(60);
    QVERIFY(!painted.regions.isEmpty());
    QRegion all;
    for (const QRegion& r : painted.regions) {
        all += r;
        // The rectangles of a QRegion do not overlap, so their areas can simply be added. The
        // bound is half the sheet, 221364 of 442728 pixels, far above the strips of a carriage
        // step and far below a full repaint.
        qint64 area = 0;
        for (const QRect& part : r)
            area += qint64(part.width()) * part.height();
        QVERIFY2(area < 792 * 559 / 2,
                 qPrintable(QString("a frame repainted %1 of the sheet's pixels").arg(area)));
    }
    // The carriage's last place was painted (the bar covers rows 0 to 557).
    QVERIFY(all.contains(QRect(2 + 600 - 26 + 7, 2, 8, 558)));
}

void TestMainWindow::runButtons()
{
    Console c;
    const QStringList atStart = {"btnStart", "btnRelease", "btnHome", "btnTest", "btnOption"};
    QCOMPARE(enabledButtons(c), atStart);
    // Tells the window of a run through the host, with no drawing plotted, and brings the display
    // up to date at once so that the buttons can be read on the next line.
    const auto runStarted = [&] {
        c.machine().host().drawingRunStarted();
        c.window.showMachineNow();
    };
    runStarted();
    // Start too is unavailable while a run reads the list a load would replace.
    QCOMPARE(enabledButtons(c), QStringList({"btnEject", "btnStop", "btnOption"}));
    c.machine().host().drawingRunEnded();
    c.window.showMachineNow();
    // Compared with the state at start, Eject and Save have been added, as there is now a sheet to
    // throw out or keep. Stop is gone again with the run.
    const QStringList after = {"btnStart", "btnEject", "btnRelease", "btnHome",
                               "btnTest",  "btnSave",  "btnOption"};
    QCOMPARE(enabledButtons(c), after);
    // Eject and Save stay available through the next run.
    runStarted();
    QVERIFY(c.get("btnEject")->isEnabled());
    QVERIFY(c.get("btnSave")->isEnabled());
}

void TestMainWindow::logoWritesSettings()
{
    // The braces matter: with round brackets this line would declare a function named c instead of
    // creating a console.
    Console c{Settings()}; // factory settings
    c.window.show();
    QSignalSpy ended(&c.window, &MainWindow::shutDown);
    // Shows that the start-up wrote no settings file, so the one read below can only come from the
    // click.
    QVERIFY(!QFile::exists(IniPath(c.folder.path())));
    c.click("logo");
    QVERIFY(c.window.isShuttingDown());
    QVERIFY(!c.window.isVisible());
    QCOMPARE(ended.count(), 1);

    const QByteArray& expected = test::FactorySettingsFile;
    QByteArray written = c.folder.read("Ductora.ini");
    // Line ends are brought to a single form, so the comparison covers the contents and not the
    // platform's line ending.
    written.replace("\r\n", "\n");
    QCOMPARE(written, expected);
}

void TestMainWindow::titleCloseWritesNothing()
{
    Console c;
    c.window.show();
    // The dialog has no parent, so it can't disappear merely as a child of the window; the console
    // has to close it.
    QDialog other; // an open dialog closes with the console
    other.show();
    QSignalSpy ended(&c.window, &MainWindow::shutDown);
    QVERIFY(c.window.close());
    QVERIFY(c.window.isShuttingDown());
    QVERIFY(!other.isVisible());
    QCOMPARE(ended.count(), 1);
    QVERIFY(!QFile::exists(IniPath(c.folder.path())));
    // Goes further than the missing settings file: no file of another name, hidden or not, may be
    // left at the top of the folder. Subfolders are not listed.
    QVERIFY(QDir(c.folder.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

// Closing the console in the middle of an exchange ends the exchange at its next look
// instead of letting it turn the carousel on through its pauses.
void TestMainWindow::closeEndsExchange()
{
    Console c;
    c.window.show();
    // Must be queued before the click, because c.click() does not return until the exchange is
    // over. The timer fires from the event loop that runs in the meantime and so closes the window
    // mid-exchange.
    QTimer::singleShot(0, &c.window, [&] { c.window.close(); });
    QElapsedTimer clock;
    clock.start();
    c.click("optPen8"); // from no pen: eight carousel steps of half a second
    // Carried through, the eight steps would take at least 4 seconds of real time, so a limit of 2
    // seconds tells an exchange cut short from a finished one and still leaves room for a slow
    // computer.
    QVERIFY2(clock.elapsed() < 2000, qPrintable(QString("%1 ms").arg(clock.elapsed())));
    QVERIFY(!c.window.machine().isExchanging());
    QVERIFY(c.window.machine().state().CurrentPen != 8);
}

// Supplies main() with a QApplication, which widgets need. The moc output is included after it
// because the Q_OBJECT class is declared in this source and not in a header.
QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
