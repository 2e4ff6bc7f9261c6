// What a desktop user expects around the console, through the real window on a virtual
// clock: the clock and the time left during a run, files opened from the command line, by
// drop and by the dialog, preferences kept on OK, what a load did not understand, keys, the
// pens' colours in the pictures, and the panels' look.
#include "ConsoleRig.h"
#include "FactorySettingsFile.h"
#include "console/WindowQuestions.h"
#include "drawing/DrawingRun.h"
#include "drawing/Loader.h"
#include "preferences/OptionsDialog.h"
#include "preview/PreviewDialog.h"
#include "settings/SettingsFile.h"
#include "widgets/FramePanel.h"

#include <QCheckBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <cmath>
#include <numbers>

using namespace ductora;
using namespace ductora::test;

namespace {

const QString TestDrawing = QStringLiteral(DRAWINGS_DIR "/TestDuctora.PLT");

// The renderer's plot time for a file: the machine's pace measured on its own clock.
qint64 rendererPlotMs(const QString& path, const QStringList& options = {})
{
    QTemporaryDir out;
    QProcess p;
    p.start(QStringLiteral(DUCTORA_RENDER),
            options + QStringList{"--info", "-o", out.filePath("o.bmp"), path});
    if (!p.waitForFinished(120000) || p.exitCode() != 0)
        return -1;
    const QList<QByteArray> lines = p.readAllStandardOutput().trimmed().split('\n');
    return qint64(QJsonDocument::fromJson(lines.last()).object()["plotMs"].toDouble());
}

// The console, shown and active so that its keys reach it, with the preview's real dialog.
struct Console : ConsoleRig {
    explicit Console(const Settings& start = quietSettings()) : ConsoleRig(start)
    {
        questions.preview = [this] { return window.previewLoadedDrawing(); };
        window.show();
        window.activateWindow();
        if (!QTest::qWaitForWindowActive(&window))
            qWarning("console not active");
    }
    QString addTestDrawing()
    {
        const QString path = folder.file("Drawings/TestDuctora.PLT");
        QFile::copy(TestDrawing, path);
        return path;
    }
    QString toolTip(const QString& name)
    {
        window.showMachineNow();
        return get(name)->toolTip();
    }
};

// Runs `act` on the preview once it is the active modal window, then leaves it by the
// named button.
void inPreview(std::function<void(PreviewDialog*)> act, const QString& leaveBy = "btnCancel")
{
    pressInNextDialog(leaveBy, [act](QWidget* w) {
        if (auto* preview = qobject_cast<PreviewDialog*>(w))
            act(preview);
    });
}

QColor pixelOf(QWidget* w, QPoint at)
{
    return w->grab().toImage().pixelColor(at);
}

void drop(QWidget* target, const QList<QUrl>& urls)
{
    QMimeData mime;
    mime.setUrls(urls);
    QDragEnterEvent enter(QPoint(400, 300), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    if (!enter.isAccepted())
        return;
    QDropEvent dropped(QPointF(400, 300), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &dropped);
    QApplication::processEvents();
}

} // namespace

class DesktopUseTest : public QObject {
    Q_OBJECT
private slots:
    void clockCountsDuringARun();
    void previewPlotTime();
    void previewPlotTimeFollowsTheTrial();
    void fileNamedOnTheCommandLine_data();
    void fileNamedOnTheCommandLine();
    void dropOpensTheFile_data();
    void dropOpensTheFile();
    void openDialogRemembersItsFolder();
    void continueAnywayShowsItsTitle();
    void prefsOkKeepsTheSettings_data();
    void prefsOkKeepsTheSettings();
    void loadReportInThePreview();
    void nothingToPlotLeavesThePanel();
    void keys_data();
    void keys();
    void escapeStopsARun();
    void enterInTheEntryBoxesMoves_data();
    void enterInTheEntryBoxesMoves();
    void pensInTheirColours();
    void panelsPaintCaptionsOnTheLine();
    void previewCentred();
};

// The clock on the panel counts the run's seconds while it goes on, and the tooltips of the
// clock and the progress tell the time left, from the renderer's figure at the start.
void DesktopUseTest::clockCountsDuringARun()
{
    Console c;
    c.addTestDrawing();
    const qint64 plotMs = rendererPlotMs(TestDrawing);
    QVERIFY(plotMs > 6000);

    // The machine held just after the run's start, then just past its fifth second.
    const std::int64_t start = c.clock.micros();
    c.clock.holdAt(start + 1'000);
    QTest::mouseClick(c.get("btnTest"), Qt::LeftButton);
    QVERIFY(c.clock.waitHeld());
    const QString leftAtStart = c.toolTip("ltime");
    c.clock.holdAt(start + 5'011'000);
    QVERIFY(c.clock.waitHeld());
    const std::int64_t elapsedAtFive = (c.clock.micros() - start) / 1000;
    const QString timeAtFive = c.text("ltime");
    const QString leftAtFive = c.toolTip("lcmd");
    c.settle();

    QCOMPARE(leftAtStart, timeLeftText(plotMs));
    QCOMPARE(timeAtFive, QString("00:00:05"));
    // The time left at the panel's last second: what the run has still to do.
    const QTime left = QTime::fromString(leftAtFive.section(' ', 2), "hh:mm:ss");
    QVERIFY2(left.isValid(), qPrintable(leftAtFive));
    const int leftSeconds = left.msecsSinceStartOfDay() / 1000;
    const int expected = int((plotMs - elapsedAtFive + 999) / 1000);
    QVERIFY2(std::abs(leftSeconds - expected) <= 1, qPrintable(leftAtFive));
    // At the end: the run's own elapsed time, and no time left to tell.
    QCOMPARE(c.text("ltime"), elapsedText(std::uint32_t(plotMs)));
    QCOMPARE(c.toolTip("ltime"), QString());
    QCOMPARE(c.toolTip("lcmd"), QString());
}

// Start, through the real preview: its plot time for the test drawing is the renderer's.
void DesktopUseTest::previewPlotTime()
{
    Console c;
    c.questions.chosen = c.addTestDrawing();
    std::optional<std::int64_t> shown;
    QString label;
    inPreview([&](PreviewDialog* p) {
        shown = p->plotTimeMs();
        label = p->findChild<QLabel*>("lplottime")->text();
    });
    c.click("btnStart");
    const qint64 plotMs = rendererPlotMs(TestDrawing);
    QVERIFY(shown.has_value());
    QCOMPARE(qint64(*shown), plotMs);
    QCOMPARE(label, elapsedText(std::uint32_t(plotMs)));
}

// Try, the orientation and a substitution each give the time of what would be plotted.
void DesktopUseTest::previewPlotTimeFollowsTheTrial()
{
    Console c;
    TempFolder files;
    const QString drawing = files.write("d.plt", "SP0;PD100,100;SP1;PD600,200;PU30,400;");
    // The same drawing with pen 2 given pen 5: what "Draw It !" would hand to the run.
    const QString substituted = files.write("s.plt", "SP0;PD100,100;SP4;PD600,200;PU30,400;");
    c.questions.chosen = drawing;
    std::vector<std::int64_t> times;
    inPreview([&](PreviewDialog* p) {
        times.push_back(p->plotTimeMs().value_or(-1));
        p->findChild<QLineEdit*>("txscaling")->setText("0.5");
        QTest::mouseClick(p->findChild<QPushButton*>("btnTry"), Qt::LeftButton);
        times.push_back(p->plotTimeMs().value_or(-1));
        p->findChild<QRadioButton*>("opLay1")->click();
        times.push_back(p->plotTimeMs().value_or(-1));
        p->findChild<QRadioButton*>("opLay0")->click();
        times.push_back(p->plotTimeMs().value_or(-1));
        pressInNextDialog("btnOk", [](QWidget* w) {
            QTest::mouseClick(w->findChild<QPushButton*>("sel5"), Qt::LeftButton);
        });
        QTest::mouseClick(p->findChild<QPushButton*>("opPen2"), Qt::LeftButton);
        times.push_back(p->plotTimeMs().value_or(-1));
    });
    c.click("btnStart");
    QCOMPARE(times.size(), std::size_t(5));
    const qint64 fitted = rendererPlotMs(drawing);
    QCOMPARE(times[0], std::int64_t(fitted));
    QCOMPARE(times[1], std::int64_t(rendererPlotMs(drawing, {"--scale", "0.5"})));
    QVERIFY(times[2] != times[0]); // the rotated drawing travels other paths
    QCOMPARE(times[3], times[0]);
    QCOMPARE(times[4], std::int64_t(rendererPlotMs(substituted)));
}

void DesktopUseTest::fileNamedOnTheCommandLine_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("title");
    QTest::newRow("House.plt") << "House.plt"
                               << "House";
    QTest::newRow("sample") << "sample"
                            << "sample";
    QTest::newRow("typo.hpgl") << "typo.hpgl"
                               << "typo";
    QTest::newRow(".plt") << ".plt"
                          << ".plt";
    // Too long for the File field: cut short with an ellipsis, whole in the tooltip.
    QTest::newRow("a long name") << "Quarterly report figure 3 (final version).plt"
                                 << "Quarterly report figure 3 (final version)";
}

// A file named to the program reaches the preview as Start's choice would, titled by its
// name without the extension; "Draw It !" plots it under that title.
void DesktopUseTest::fileNamedOnTheCommandLine()
{
    QFETCH(QString, file);
    QFETCH(QString, title);
    Console c;
    QFile house(QStringLiteral(DRAWINGS_DIR "/House.plt"));
    QVERIFY(house.open(QIODevice::ReadOnly));
    const QString path = c.folder.write("elsewhere/" + file, house.readAll());
    QString caption;
    inPreview([&](PreviewDialog* p) { caption = p->windowTitle(); }, "btnDraw");
    c.window.openDrawing(path);
    c.settle();
    QCOMPARE(caption, "Drawing preview: " + title);
    const QString shown = c.text("ltitle");
    const QLabel* field = c.get<QLabel>("ltitle");
    QVERIFY(field->fontMetrics().horizontalAdvance(shown) <= field->width());
    if (field->fontMetrics().horizontalAdvance(title) <= field->width()) {
        QCOMPARE(shown, title);
        QCOMPARE(field->toolTip(), QString());
    } else {
        QVERIFY2(shown.endsWith(QChar(0x2026)) && title.startsWith(shown.chopped(1)),
                 qPrintable(shown));
        QCOMPARE(field->toolTip(), title);
    }
    QVERIFY(c.text("lcmd").endsWith(" - " + QString::number(c.drawing.commandCount())));
}

void DesktopUseTest::dropOpensTheFile_data()
{
    QTest::addColumn<bool>("sheetChanged");
    QTest::addColumn<bool>("folder");
    QTest::addColumn<QStringList>("asked");
    const QStringList load{"busy", "normal", "preview"};
    QTest::newRow("clean sheet") << false << false << load;
    QTest::newRow("unsaved sheet") << true << false << QStringList{"confirm"} + load;
    QTest::newRow("a folder") << false << true << QStringList{};
}

void DesktopUseTest::dropOpensTheFile()
{
    QFETCH(bool, sheetChanged);
    QFETCH(bool, folder);
    QFETCH(QStringList, asked);
    ConsoleRig c(ConsoleRig::quietSettings());
    c.state().SheetChanged = sheetChanged;
    c.questions.previewAnswer = -1;
    const QString path =
        folder ? c.folder.path() : c.folder.write("dropped/Kite.plt", "SP0;PD10,10;PD90,40;");
    drop(&c.window, {QUrl::fromLocalFile(path)});
    c.settle();
    QCOMPARE(c.questions.asked, asked);
    QCOMPARE(c.drawing.DrawingTitle, asked.contains("preview") ? QString("Kite") : "No title");
}

// The dialog itself: it starts in Drawings, offers all files after the drawings, and the
// next time starts where the last drawing was chosen.
void DesktopUseTest::openDialogRemembersItsFolder()
{
    TempFolder folder;
    const QString drawings = folder.file("Drawings");
    const QString chosen = folder.write("other place/typo.hpgl", "PD1,1;");
    QDir().mkpath(drawings);
    QWidget parent;
    WindowQuestions questions(parent, {});
    QStringList seenFolders, filters;
    auto answer = [&](const QString& file) {
        onNextModal([&, file](QWidget* w) {
            auto* dialog = qobject_cast<QFileDialog*>(w);
            QVERIFY(dialog);
            seenFolders << QFileInfo(dialog->directory().absolutePath()).canonicalFilePath();
            filters = dialog->nameFilters();
            if (file.isEmpty()) {
                dialog->reject();
                return;
            }
            dialog->selectNameFilter(filters.last());
            dialog->selectFile(file);
            static_cast<QDialog*>(dialog)->accept(); // as its Open button does
        });
    };
    answer(chosen);
    const std::optional<ChosenDrawing> first = questions.chooseDrawingToOpen(drawings);
    answer(QString());
    const std::optional<ChosenDrawing> second = questions.chooseDrawingToOpen(drawings);

    QCOMPARE(filters.first(), QString("Ductora drawings (*.plt)"));
    QCOMPARE(filters.last(), QString("All files (*)"));
    QVERIFY(first.has_value());
    QCOMPARE(QFileInfo(first->path).canonicalFilePath(), QFileInfo(chosen).canonicalFilePath());
    QCOMPARE(first->filter, OpenFilter::AllFiles);
    QVERIFY(!second.has_value());
    QCOMPARE(seenFolders, (QStringList{QFileInfo(drawings).canonicalFilePath(),
                                       QFileInfo(chosen).canonicalPath()}));
}

// The question's box is wider than its title with room for the title bar's buttons, so a
// window manager shows the title whole; its texts and its answers are the machine's own.
void DesktopUseTest::continueAnywayShowsItsTitle()
{
    QWidget parent;
    WindowQuestions questions(parent, {});
    for (const QMessageBox::StandardButton answer : {QMessageBox::No, QMessageBox::Yes}) {
        QString title, text;
        int width = 0, titleWidth = 0, line = 0;
        onNextModal([&](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            QVERIFY(box);
            title = box->windowTitle();
            text = box->text();
            width = box->width();
            QFont bold = box->font();
            bold.setBold(true);
            titleWidth = QFontMetrics(bold).horizontalAdvance(title);
            line = box->fontMetrics().height();
            box->button(answer)->click();
        });
        QCOMPARE(questions.confirmContinueAnyway(), answer == QMessageBox::Yes);
        QCOMPARE(title, QString("Drawing is changed"));
        QCOMPARE(text, QString("Continue anyway ?"));
        // A title bar (openbox's) sets the title in bold beside the window's icon and three
        // buttons, each a line and a half wide with its gap.
        QVERIFY2(
            width >= titleWidth + 6 * line,
            qPrintable(QStringLiteral("%1 < %2 + 6 * %3").arg(width).arg(titleWidth).arg(line)));
    }
}

void DesktopUseTest::prefsOkKeepsTheSettings_data()
{
    QTest::addColumn<QByteArray>("before"); // the settings file before; empty: none
    QTest::addColumn<QString>("button");
    QTest::newRow("no file, OK") << QByteArray() << "cmdOK";
    QTest::newRow("a file of the user's, OK")
        << QByteArray("; kept by hand\r\n[GENERAL]\r\nEnable Sounds=false\r\n[OTHER]\r\nx=1\r\n")
        << "cmdOK";
    QTest::newRow("Cancel") << QByteArray("[GENERAL]\r\nEnable Sounds=false\r\n") << "cmdCancel";
}

// OK writes the file at once, as the power badge would; a close by the close box after it
// loses nothing. The file is the one the badge's writer makes, line for line.
void DesktopUseTest::prefsOkKeepsTheSettings()
{
    QFETCH(QByteArray, before);
    QFETCH(QString, button);
    TempFolder expected;
    ConsoleRig c(ConsoleRig::quietSettings());
    const QString ini = IniPath(c.folder.path());
    if (!before.isEmpty()) {
        c.folder.write(QFileInfo(ini).fileName(), before);
        expected.write("Ductora.ini", before);
    }
    c.window.show();
    pressInNextDialog(button, [](QWidget* w) { w->findChild<QCheckBox*>("optJump")->click(); });
    c.click("btnOption");
    c.window.close();

    if (button == "cmdCancel") {
        QCOMPARE(c.folder.read("Ductora.ini"), before);
        return;
    }
    Settings wanted = ConsoleRig::quietSettings();
    wanted.QuickJump = true;
    SaveSettings(wanted, expected.file("Ductora.ini"));
    QCOMPARE(c.folder.read("Ductora.ini"), expected.read("Ductora.ini"));
    if (!before.isEmpty())
        QVERIFY(c.folder.read("Ductora.ini").startsWith("; kept by hand\r\n[GENERAL]\r\n"));
    Settings reread;
    LoadSettings(reread, ini);
    QCOMPARE(reread, wanted);
}

// The commands the machine cannot act on are counted in the preview, with where they are.
void DesktopUseTest::loadReportInThePreview()
{
    Console c;
    c.questions.chosen = c.folder.write(
        "typos.plt", "SP0;PU0,0;PX3000,100;PD4000,abc;P D7000,10;PD100,100;<img src=x>;");
    QString text, details;
    bool shown = false;
    inPreview([&](PreviewDialog* p) {
        auto* l = p->findChild<QLabel*>("lunread");
        shown = l->isVisible();
        text = l->text();
        details = l->toolTip();
    });
    c.click("btnStart");
    QVERIFY(shown);
    QVERIFY2(text.contains("4 commands not understood"), qPrintable(text));
    // What the file holds shows as text, never as markup.
    QVERIFY2(details.contains("at byte 53: &lt;img src=x&gt;;"), qPrintable(details));
    QVERIFY2(details.contains("at byte 10: PX3000,100;") &&
                 details.contains("at byte 21: PD4000,abc;") &&
                 details.contains("at byte 32: P D7000,10;"),
             qPrintable(details));

    // A clean file shows nothing of the kind.
    c.questions.chosen = c.folder.write("clean.plt", "SP0;PD100,100;");
    c.state().SheetChanged = false;
    inPreview([&](PreviewDialog* p) { shown = p->findChild<QLabel*>("lunread")->isVisible(); });
    c.click("btnStart");
    QVERIFY(!shown);
}

// An empty file (or one of nothing but typos) says so, and the panel, the sheet and the next
// Start stay as the last run left them.
void DesktopUseTest::nothingToPlotLeavesThePanel()
{
    Console c;
    c.addTestDrawing();
    c.click("btnTest");
    c.questions.bitmapName = c.folder.file("sheet.bmp");
    c.click("btnSave"); // saved: the next Start has nothing to ask about
    QVERIFY(!c.state().SheetChanged);
    const QStringList labels{"ltitle", "lcmd", "lscale", "ltime"};
    QStringList panel;
    for (const QString& l : labels)
        panel << c.text(l);
    const QImage sheet = c.machine().sheet().image();
    const bool changed = c.state().SheetChanged;

    for (const QByteArray& text : {QByteArray(), QByteArray("PX1,2;\r\nPD3,4;")}) {
        c.questions.errors.clear();
        c.questions.chosen = c.folder.write("blank.plt", text);
        c.click("btnStart");
        QCOMPARE(c.questions.errors.size(), 1);
        QVERIFY(c.questions.errors[0].contains("nothing to plot"));
        QVERIFY(!c.questions.asked.contains("preview"));
        QStringList now;
        for (const QString& l : labels)
            now << c.text(l);
        QCOMPARE(now, panel);
        QCOMPARE(c.machine().sheet().image(), sheet);
        QCOMPARE(c.state().SheetChanged, changed);
    }
}

void DesktopUseTest::keys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("afterARun");
    QTest::addColumn<QString>("effect");
    const int ctrl = int(Qt::ControlModifier);
    QTest::newRow("Ctrl+O: Start") << int(Qt::Key_O) << ctrl << false << "open";
    QTest::newRow("Ctrl+T: Test") << int(Qt::Key_T) << ctrl << false << "run";
    QTest::newRow("Ctrl+,: Prefs") << int(Qt::Key_Comma) << ctrl << false << "frmOptions";
    QTest::newRow("Ctrl+S before a run") << int(Qt::Key_S) << ctrl << false << "";
    QTest::newRow("Ctrl+S: Save") << int(Qt::Key_S) << ctrl << true << "save";
    QTest::newRow("Ctrl+E before a run") << int(Qt::Key_E) << ctrl << false << "";
    QTest::newRow("Ctrl+E: Eject") << int(Qt::Key_E) << ctrl << true << "confirm";
    QTest::newRow("Esc outside a run") << int(Qt::Key_Escape) << 0 << true << "";
}

void DesktopUseTest::keys()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, afterARun);
    QFETCH(QString, effect);
    Console c;
    c.addTestDrawing();
    if (afterARun)
        c.click("btnTest");
    c.questions.asked.clear();
    c.questions.continueAnyway = false;
    const QString before = c.text("lcmd");
    QString dialog;
    if (effect == "frmOptions")
        pressInNextDialog("cmdCancel", [&](QWidget* w) { dialog = w->objectName(); });

    QTest::keyClick(&c.window, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    c.settle();

    if (effect == "run")
        QVERIFY(c.text("lcmd") != before && c.command() > 0);
    else if (effect == "frmOptions")
        QCOMPARE(dialog, effect);
    else if (effect.isEmpty())
        QCOMPARE(c.questions.asked, QStringList());
    else
        QCOMPARE(c.questions.asked.value(0), effect);
}

void DesktopUseTest::escapeStopsARun()
{
    Console c;
    c.addTestDrawing();
    int pressedAt = 0;
    // Two seconds into the run, the machine held where it is.
    c.clock.holdAt(c.clock.micros() + 2'000'000);
    QTest::mouseClick(c.get("btnTest"), Qt::LeftButton);
    QVERIFY(c.clock.waitHeld());
    pressedAt = c.command();
    QTest::keyClick(&c.window, Qt::Key_Escape);
    c.settle();
    QVERIFY(pressedAt >= 2);
    QCOMPARE(c.command(), pressedAt);
    QVERIFY(c.command() < c.drawing.commandCount());
    QVERIFY(c.get("btnSave")->isEnabled());
}

void DesktopUseTest::enterInTheEntryBoxesMoves_data()
{
    QTest::addColumn<QString>("box");
    QTest::newRow("txMX") << "txMX";
    QTest::newRow("txMY") << "txMY";
}

void DesktopUseTest::enterInTheEntryBoxesMoves()
{
    QFETCH(QString, box);
    Console c;
    c.get<QLineEdit>("txMX")->setText("120.5");
    c.get<QLineEdit>("txMY")->setText("9999");
    QTest::keyClick(c.get(box), Qt::Key_Return);
    c.settle();
    QCOMPARE(c.state().PenX, 120.0f);
    QCOMPARE(c.state().PenY, float(c.state().BoardHeight - 1));
    QCOMPARE(c.text("lposx"), QString("120"));
}

// The carousel beside the store and the holder on the sheet show each pen in its colour of
// the moment; after OK in the preferences the carousel follows at once.
void DesktopUseTest::pensInTheirColours()
{
    Settings s = ConsoleRig::quietSettings();
    s.PenColors[1] = 0x3080F0; // an orange of the user's own
    Console c(s);
    QWidget* storage = c.get("storage");
    // Pen 1 waits at the pick-up slot, on the left of the disc; pen 2 follows clockwise.
    auto slot = [](int k) {
        const double a = (180.0 - 45.0 * k) * std::numbers::pi / 180.0;
        return QPoint(1 + int(std::floor(32.5 + 20.0 * std::cos(a))),
                      1 + int(std::floor(32.5 - 20.0 * std::sin(a))));
    };
    QCOMPARE(pixelOf(storage, slot(0)), toQColor(s.PenColors[1]));
    QCOMPARE(pixelOf(storage, slot(1)), toQColor(DefaultPenColors[2]));

    // The holder carrying pen 1, shown over the sheet where it parked (two pixels into the
    // sheet's frame).
    c.machine().ChangePen(1);
    const MachineState& m = c.state();
    const QColor tip = pixelOf(c.get("board"), QPoint(2 + m.SpriteLeft + 26, 2 + m.SpriteTop + 16));
    QCOMPARE(tip, toQColor(s.PenColors[1]));

    // Prefs: Reset default, OK: the factory orange-less carousel again.
    pressInNextDialog("cmdOK", [](QWidget* w) {
        QTest::mouseClick(w->findChild<QPushButton*>("btnReset"), Qt::LeftButton);
    });
    c.click("btnOption");
    QCOMPARE(c.settings.PenColors[1], DefaultPenColors[1]);
    QCOMPARE(pixelOf(storage, slot(0)), toQColor(DefaultPenColors[1]));
}

// Each panel: its frame line runs through the caption's middle, its interior (and the
// ground behind the caption) is the window's face, and its first row sits below the line.
void DesktopUseTest::panelsPaintCaptionsOnTheLine()
{
    Console c;
    DrawingDocument d;
    QVERIFY(readDrawing(TestDrawing, "Test", 792, 559, d, nullptr));
    PreviewDialog preview(d, c.settings, QSize(796, 563));
    preview.show();
    OptionsDialog options(c.settings, {});
    options.show();
    QVERIFY(QTest::qWaitForWindowExposed(&preview) && QTest::qWaitForWindowExposed(&options));

    for (QWidget* window : {static_cast<QWidget*>(&c.window), static_cast<QWidget*>(&preview),
                            static_cast<QWidget*>(&options)}) {
        const QImage shot = window->grab().toImage();
        const QColor face = window->palette().color(QPalette::Window);
        const QList<FramePanel*> panels = window->findChildren<FramePanel*>();
        QVERIFY(!panels.isEmpty());
        int interior = 0;
        for (FramePanel* panel : panels) {
            const QString name = window->objectName() + "/" + panel->title() + panel->objectName();
            const QPoint at = panel->mapTo(window, QPoint(0, 0));
            const int line = panel->frameLineY();
            // The line at the left edge; above it, and just inside the frame, the face.
            QVERIFY2(shot.pixelColor(at + QPoint(0, line + 4)) != face, qPrintable(name));
            QCOMPARE(shot.pixelColor(at + QPoint(0, line - 2)), face);
            // The interior, inside the etched lines, wherever no control covers it.
            // (A panel filled by one control, as the display is, shows none.)
            const QRect caption(0, 0,
                                panel->title().isEmpty()
                                    ? 0
                                    : 14 + panel->fontMetrics().horizontalAdvance(panel->title()),
                                panel->fontMetrics().height());
            int seen = 0;
            for (int y = line + 2; y < panel->height() - 2; ++y)
                for (int x = 2; x < panel->width() - 2; ++x)
                    if (window->childAt(at + QPoint(x, y)) == panel && !caption.contains(x, y)) {
                        ++seen;
                        if (shot.pixelColor(at + QPoint(x, y)) != face)
                            QFAIL(qPrintable(QString("%1 at %2,%3").arg(name).arg(x).arg(y)));
                    }
            interior += seen;
            int firstRow = panel->height();
            for (QWidget* child : panel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                firstRow = std::min(firstRow, child->y());
            QVERIFY2(firstRow > line + 1, qPrintable(name));
            if (panel->title().isEmpty())
                continue;
            // The caption: text drawn across the line's row, on the face.
            bool ink = false;
            for (int x = 8; x < 8 + panel->fontMetrics().horizontalAdvance(panel->title()); ++x)
                for (int y = 0; y < panel->fontMetrics().height(); ++y)
                    ink = ink || shot.pixelColor(at + QPoint(x, y)) != face;
            QVERIFY2(ink, qPrintable(name));
            // The line stops short of the caption and goes on after it.
            const QColor lineColour = shot.pixelColor(at + QPoint(4, line));
            QVERIFY2(lineColour != face, qPrintable(name));
            QVERIFY2(shot.pixelColor(at + QPoint(9, line)) != lineColour, qPrintable(name));
        }
        QVERIFY(interior > 1000);
    }
}

void DesktopUseTest::previewCentred()
{
    Console c;
    DrawingDocument d;
    QVERIFY(readDrawing(TestDrawing, "Test", 792, 559, d, nullptr));
    PreviewDialog preview(d, c.settings, QSize(796, 563), &c.window);
    preview.show();
    QVERIFY(QTest::qWaitForWindowExposed(&preview));
    const QRect area = preview.screen()->availableGeometry();
    const QRect outer = preview.frameGeometry();
    QVERIFY2(std::abs(outer.center().x() - area.center().x()) <= 1 &&
                 std::abs(outer.center().y() - area.center().y()) <= 1,
             qPrintable(QString("%1,%2").arg(outer.center().x()).arg(outer.center().y())));
}

QTEST_MAIN(DesktopUseTest)
#include "tst_desktopuse.moc"
