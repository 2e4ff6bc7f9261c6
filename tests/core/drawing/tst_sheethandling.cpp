#include "RecordingHost.h"
#include "ScriptedQuestions.h"
#include "TempFolder.h"
#include "TestPictures.h"
#include "drawing/DrawingRun.h"
#include "drawing/Loader.h"
#include "drawing/SheetHandling.h"
#include "machine/Machine.h"

#include <QFile>
#include <QImageReader>
#include <QSet>
#include <QTest>

#include <algorithm>

using namespace ductora;
using namespace ductora::test;

namespace {

int countColour(const QImage& img, Color colour)
{
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            n += fromQRgb(img.pixel(x, y)) == colour;
    return n;
}

// A recording host that also notes, at every cue, where the sheet stood and what it held.
class TraceHost : public RecordingHost {
public:
    Machine* machine = nullptr;
    QStringList trace;
    int minOffset = 0;

    void playCue(Cue cue) override
    {
        RecordingHost::playCue(cue);
        const QImage& sheet = machine->sheet().image();
        const bool blank = countColour(sheet, machine->sheet().backgroundColor()) ==
                           sheet.width() * sheet.height();
        trace << QStringLiteral("%1@%2 %3 %4")
                     .arg(cue == CuePenUpDown  ? "pen"
                          : cue == CueCarousel ? "carousel"
                                               : "other")
                     .arg(sheetOffset)
                     .arg(blank ? "blank" : "ink")
                     .arg(machine->drawing().DrawingTitle);
    }
    void slideSheet(int dx) override
    {
        RecordingHost::slideSheet(dx);
        minOffset = std::min(minOffset, sheetOffset);
    }
    void forget()
    {
        RecordingHost::operator=(RecordingHost());
        trace.clear();
        minOffset = 0;
    }
};

// A reset machine with its own program folder, questions and sheet handler.
struct SheetRig {
    TempFolder folder;
    TraceHost host;
    Settings settings;
    DrawingDocument drawing;
    Machine machine{host, settings, drawing, testPictures(), folder.path()};
    ScriptedQuestions questions;
    SheetHandler handler{machine, questions};

    SheetRig()
    {
        host.machine = &machine;
        machine.setupGeometry(BoardLayout{792, 559, 16, 514, 66});
        machine.ResetMachine();
        host.forget();
    }
    MachineState& state() { return machine.state(); }

    // A red line and the sprites on the sheet, as a drawing "House" leaves them.
    void drawSomething(bool unsaved)
    {
        machine.ChangePen(2);
        machine.DownPen();
        machine.Move2XY(300, 300);
        machine.RaisePen();
        machine.Move2XY(500, 100);
        drawing.DrawingTitle = "House";
        state().SheetChanged = unsaved;
        host.forget();
    }
    int ink() const { return countColour(machine.sheet().image(), settings.PenColors[2]); }
    bool blankInPaper() const
    {
        const QImage& img = machine.sheet().image();
        return countColour(img, settings.PaperColor) == img.width() * img.height();
    }
};

constexpr int SlideSteps = 396; // 792 / 2
constexpr int SlideOut = -3 * SlideSteps;

std::vector<int> ejectSleeps()
{
    std::vector<int> sleeps(SlideSteps, 1);
    sleeps.push_back(300);
    sleeps.insert(sleeps.end(), SlideSteps, 1);
    return sleeps;
}

// A square and some travel: enough commands for a run to be stopped in the middle.
std::vector<PlotCommand> squareDrawing()
{
    std::vector<PlotCommand> c = {{"SP", 2}, {"PU", 100, 100}};
    for (int i = 0; i < 5; ++i) {
        c.push_back({"PD", 200.0f + i, 100});
        c.push_back({"PD", 200.0f + i, 200});
        c.push_back({"PD", 100.0f + i, 200});
        c.push_back({"PD", 100.0f + i, 100});
    }
    c.push_back({"PU", 0, 0});
    return c;
}

} // namespace

class SheetHandlingTest : public QObject {
    Q_OBJECT

private slots:
    void eject_data();
    void eject();
    void secondEjectDuringTheSlide_data();
    void secondEjectDuringTheSlide();
    void endingProgramStopsTheSlide();
    void ejectDuringARun_data();
    void ejectDuringARun();
    void saveNames_data();
    void saveNames();
    void saveProposesTheTitle();
    void cancelledSaveKeepsTheSheetUnsaved();
    void savedFileIsThePaperAlone();
    void writeFailure_data();
    void writeFailure();
    void saveDuringARunKeepsTheSheetUnsaved();
};

void SheetHandlingTest::eject_data()
{
    QTest::addColumn<bool>("unsaved");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<bool>("sounds");
    QTest::addColumn<int>("asked");
    QTest::addColumn<bool>("ejects");

    QTest::newRow("saved sheet: no question") << false << false << true << 0 << true;
    QTest::newRow("unsaved, Yes") << true << true << true << 1 << true;
    QTest::newRow("unsaved, No: nothing moves") << true << false << true << 1 << false;
    QTest::newRow("sounds off: silent") << false << false << false << 0 << true;
}

void SheetHandlingTest::eject()
{
    QFETCH(bool, unsaved);
    QFETCH(bool, answer);
    QFETCH(bool, sounds);
    QFETCH(int, asked);
    QFETCH(bool, ejects);

    SheetRig rig;
    rig.settings.SoundsEnabled = sounds;
    rig.drawSomething(unsaved);
    const int inkBefore = rig.ink();
    QVERIFY(inkBefore > 100);
    rig.questions.continueAnyway = answer;
    bool slidingSeen = false;
    rig.host.onYield = [&] { slidingSeen |= rig.handler.ejectInProgress(); };

    rig.handler.eject();

    QCOMPARE(rig.questions.continueAsked, asked);
    QCOMPARE(rig.host.sheetOffset, 0);
    QVERIFY(!rig.handler.ejectInProgress());
    if (!ejects) {
        QCOMPARE(rig.host.slides, 0);
        QCOMPARE(rig.host.cueNames(), QString());
        QCOMPARE(rig.ink(), inkBefore);
        QVERIFY(rig.state().SheetChanged);
        QCOMPARE(rig.state().CurrentPen, 2);
        QCOMPARE(rig.drawing.DrawingTitle, QString("House"));
        return;
    }
    QVERIFY(slidingSeen);
    QCOMPARE(rig.host.slides, 2 * SlideSteps);
    QCOMPARE(rig.host.minOffset, SlideOut);
    QCOMPARE(rig.host.yields, 2 * SlideSteps);
    QCOMPARE(rig.host.sleeps, ejectSleeps());
    // The sheet goes out with its drawing, comes back clean, and only then the reset.
    const QStringList cues = {QStringLiteral("pen@%1 ink House").arg(SlideOut),
                              "carousel@0 blank House"};
    QCOMPARE(rig.host.trace, sounds ? cues : QStringList());
    QVERIFY(rig.blankInPaper());
    QVERIFY(!rig.state().SheetChanged);
    QCOMPARE(rig.state().CurrentPen, 0);
    QCOMPARE(rig.host.title, QString("No title"));
}

void SheetHandlingTest::secondEjectDuringTheSlide_data()
{
    QTest::addColumn<bool>("unsaved");
    QTest::addColumn<QList<bool>>("answers");
    QTest::addColumn<int>("asked");
    QTest::addColumn<int>("ejects");

    QTest::newRow("saved sheet") << false << QList<bool>{} << 0 << 2;
    QTest::newRow("unsaved, Yes twice") << true << QList<bool>{true, true} << 2 << 2;
    QTest::newRow("unsaved, the second No") << true << QList<bool>{true, false} << 2 << 1;
}

void SheetHandlingTest::secondEjectDuringTheSlide()
{
    QFETCH(bool, unsaved);
    QFETCH(QList<bool>, answers);
    QFETCH(int, asked);
    QFETCH(int, ejects);

    SheetRig rig;
    rig.drawSomething(unsaved);
    rig.questions.answers = answers;
    int yields = 0;
    rig.host.onYield = [&] {
        if (++yields == 100)
            rig.handler.eject();
    };

    rig.handler.eject();

    QCOMPARE(rig.questions.continueAsked, asked);
    QCOMPARE(rig.host.slides, ejects * 2 * SlideSteps);
    QCOMPARE(rig.host.sheetOffset, 0);
    if (ejects == 2) {
        QCOMPARE(rig.host.minOffset, -3 * (100 + SlideSteps));
        QCOMPARE(rig.host.cueNames(), QString("pen,carousel,pen,carousel"));
    }
    QVERIFY(rig.blankInPaper());
    QVERIFY(!rig.state().SheetChanged);
    QVERIFY(!rig.handler.ejectInProgress());
}

void SheetHandlingTest::endingProgramStopsTheSlide()
{
    SheetRig rig;
    rig.drawSomething(false);
    int yields = 0;
    rig.host.onYield = [&] {
        if (++yields == 50)
            rig.host.shuttingDown = true;
    };
    rig.handler.eject();
    QCOMPARE(rig.host.slides, 50);
    QCOMPARE(rig.host.cueNames(), QString());
    QCOMPARE(rig.drawing.DrawingTitle, QString("House")); // no reset on the way out
    QVERIFY(!rig.handler.ejectInProgress());
}

void SheetHandlingTest::ejectDuringARun_data()
{
    QTest::addColumn<int>("stopAtYield"); // 0: no Stop
    QTest::addColumn<int>("ejectAtYield");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<bool>("ejects");

    // Yields 1 and 2 are the carousel steps of the first SP, 3 follows it.
    QTest::newRow("Yes stops the run") << 0 << 6 << true << true;
    QTest::newRow("Yes inside a pen exchange") << 0 << 1 << true << true;
    QTest::newRow("No lets it run") << 0 << 6 << false << false;
    QTest::newRow("after Stop, inside the exchange") << 1 << 2 << true << true;
}

void SheetHandlingTest::ejectDuringARun()
{
    QFETCH(int, stopAtYield);
    QFETCH(int, ejectAtYield);
    QFETCH(bool, answer);
    QFETCH(bool, ejects);

    SheetRig rig;
    rig.drawing.Commands = squareDrawing();
    rig.drawing.DrawingTitle = "Square";
    const int commands = rig.drawing.commandCount();
    rig.questions.continueAnyway = answer;
    int yields = 0;
    rig.host.onYield = [&] {
        ++yields;
        if (yields == stopAtYield)
            rig.state().Drawing = false; // Stop
        if (yields == ejectAtYield)
            rig.handler.eject();
    };

    rig.handler.runStarted();
    DrawIt(rig.machine);
    // Nothing slid inside the run, and the run ended early when the eject was agreed.
    QCOMPARE(rig.host.slides, 0);
    QCOMPARE(rig.questions.continueAsked, 1);
    QCOMPARE(rig.handler.ejectPending(), ejects);
    if (ejects)
        QVERIFY(rig.host.progress.size() < 5);
    else
        QCOMPARE(rig.host.progress.size(), commands);
    QCOMPARE(rig.host.runsEnded, 1);

    rig.host.onYield = nullptr;
    rig.handler.runEnded();
    QCOMPARE(rig.questions.continueAsked, 1); // not asked again
    QVERIFY(!rig.handler.ejectPending());
    QCOMPARE(rig.host.sheetOffset, 0);
    if (ejects) {
        QCOMPARE(rig.host.slides, 2 * SlideSteps);
        QVERIFY(rig.blankInPaper());
        QVERIFY(!rig.state().SheetChanged);
        QCOMPARE(rig.drawing.commandCount(), 0);
    } else {
        QCOMPARE(rig.host.slides, 0);
        QVERIFY(rig.state().SheetChanged);
        QVERIFY(rig.ink() > 100);
    }
}

void SheetHandlingTest::saveNames_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QStringList>("existing");
    QTest::addColumn<bool>("replace");
    QTest::addColumn<QString>("written"); // empty: nothing written
    QTest::addColumn<QStringList>("replaceAsked");

    const QStringList none;
    QTest::newRow("Sheet.BMP stays Sheet.BMP")
        << "Sheet.BMP" << QStringList{"sheet.bmp"} << true << "Sheet.BMP" << none;
    QTest::newRow("x.Bmp stays") << "x.Bmp" << none << true << "x.Bmp" << none;
    QTest::newRow("notes.txt gets .bmp") << "notes.txt" << none << true << "notes.txt.bmp" << none;
    QTest::newRow("no extension") << "drawing" << none << true << "drawing.bmp" << none;
    QTest::newRow(".bmp alone is no name") << ".bmp" << none << true << ".bmp.bmp" << none;
    QTest::newRow("chosen file replaced, the dialog asked")
        << "old.bmp" << QStringList{"old.bmp"} << false << "old.bmp" << none;
    QTest::newRow("added extension names a file: Yes")
        << "drawing" << QStringList{"drawing.bmp"} << true << "drawing.bmp"
        << QStringList{"drawing.bmp"};
    QTest::newRow("added extension names a file: No")
        << "drawing" << QStringList{"drawing.bmp"} << false << "" << QStringList{"drawing.bmp"};
}

void SheetHandlingTest::saveNames()
{
    QFETCH(QString, chosen);
    QFETCH(QStringList, existing);
    QFETCH(bool, replace);
    QFETCH(QString, written);
    QFETCH(QStringList, replaceAsked);

    SheetRig rig;
    rig.drawSomething(true);
    for (const QString& name : existing)
        rig.folder.write(name, "keep");
    rig.questions.bitmapName = rig.folder.file(chosen);
    rig.questions.replace = replace;

    QCOMPARE(rig.handler.save(), !written.isEmpty());

    QStringList asked;
    for (const QString& name : replaceAsked)
        asked << rig.folder.file(name);
    QCOMPARE(rig.questions.replaceAsked, asked);
    QCOMPARE(rig.questions.errors, QStringList());
    QCOMPARE(rig.state().SheetChanged, written.isEmpty());
    for (const QString& name : existing) {
        if (name != written)
            QCOMPARE(rig.folder.read(name), QByteArray("keep"));
    }
    if (written.isEmpty())
        return;
    const QByteArray bytes = rig.folder.read(written);
    QVERIFY(bytes.startsWith("BM"));
    QCOMPARE(bytes.size(), 54 + 792 * 3 * 559); // 2376 bytes a row need no padding
    QCOMPARE(rig.host.title, QString("House"));
    QCOMPARE(rig.drawing.DrawingTitle, QString("House"));
    QDir dir(rig.folder.path());
    QCOMPARE(dir.entryList(QDir::Files | QDir::Hidden).size(),
             existing.size() + (existing.contains(written) ? 0 : 1));
}

void SheetHandlingTest::saveProposesTheTitle()
{
    SheetRig rig;
    rig.drawSomething(true);
    rig.handler.save();
    QCOMPARE(rig.questions.proposedBitmap, rig.folder.file("House.bmp"));
}

void SheetHandlingTest::cancelledSaveKeepsTheSheetUnsaved()
{
    SheetRig rig;
    rig.drawSomething(true);
    rig.questions.bitmapName.reset();
    QVERIFY(!rig.handler.save());
    QVERIFY(rig.state().SheetChanged);
    QCOMPARE(QDir(rig.folder.path()).entryList(QDir::Files).size(), 0);

    // The next eject still asks before the drawing goes.
    rig.questions.continueAnyway = false;
    rig.handler.eject();
    QCOMPARE(rig.questions.continueAsked, 1);
    QCOMPARE(rig.host.slides, 0);
}

void SheetHandlingTest::savedFileIsThePaperAlone()
{
    SheetRig rig;
    // The test drawing in the pictures the window shows, the holder left standing over it.
    rig.machine.setPictures(MachinePictures::fromResources());
    QString error;
    QVERIFY2(readDrawing(QStringLiteral(DRAWINGS_DIR "/TestDuctora.PLT"), TestDrawingName, 792, 559,
                         rig.machine.drawing(), &error),
             qPrintable(error));
    DrawIt(rig.machine);
    rig.machine.ChangePen(5);
    rig.machine.Move2XY(400, 300);
    rig.questions.bitmapName = rig.folder.file("shown.bmp");
    QVERIFY(rig.handler.save());

    QImageReader reader(rig.folder.file("shown.bmp"));
    QCOMPARE(reader.format(), QByteArray("bmp"));
    const QImage saved = reader.read().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(saved.size(), QSize(792, 559));
    const QByteArray bytes = rig.folder.read("shown.bmp");
    QCOMPARE(int(quint8(bytes[28])), 24); // bits a pixel

    // Every pixel of the file is paper or a pen's ink: nothing of the carriage or the holder.
    QSet<Color> inks{rig.settings.PaperColor};
    for (int pen = 1; pen <= PenCount; ++pen)
        inks.insert(rig.settings.PenColors[pen]);
    int notInk = 0;
    for (int y = 0; y < saved.height(); ++y)
        for (int x = 0; x < saved.width(); ++x)
            notInk += !inks.contains(fromQRgb(saved.pixel(x, y)));
    QCOMPARE(notInk, 0);
    QVERIFY(countColour(saved, rig.settings.PenColors[1]) > 1000);
    QCOMPARE(saved, rig.machine.sheet().image().convertToFormat(QImage::Format_RGB32));

    // On screen the two stand over the paper there, the holder with pen 5 around the tip.
    const MachineState& s = rig.state();
    const QImage shown = rig.host.shown();
    QCOMPARE(fromQRgb(shown.pixel(s.SpriteLeft + s.HotX, s.SpriteTop + s.HotY)),
             DefaultPenColors[5]);
    int covered = 0;
    for (const QRect& r : spriteArea(rig.host.frame))
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                covered += shown.pixel(x, y) != saved.pixel(x, y);
    QVERIFY2(covered > 1000, qPrintable(QString::number(covered)));
}

void SheetHandlingTest::writeFailure_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::newRow("folder that does not exist") << "missing/sheet.bmp";
    QTest::newRow("a folder of that name") << "taken.bmp";
    QTest::newRow("beneath a file") << "plain.txt/sheet.bmp";
}

void SheetHandlingTest::writeFailure()
{
    QFETCH(QString, chosen);

    SheetRig rig;
    rig.drawSomething(true);
    QDir(rig.folder.path()).mkdir("taken.bmp");
    rig.folder.write("plain.txt", "text");
    const QString path = rig.folder.file(chosen);
    rig.questions.bitmapName = path;
    rig.host.title = "before";

    QVERIFY(!rig.handler.save());
    QCOMPARE(rig.questions.errors.size(), 1);
    QVERIFY2(rig.questions.errors.first().contains(QDir::toNativeSeparators(path)),
             qPrintable(rig.questions.errors.first()));
    QVERIFY(rig.state().SheetChanged);
    QCOMPARE(rig.host.title, QString("before"));
    QVERIFY(!QFileInfo(path).isFile());
    QCOMPARE(rig.folder.read("plain.txt"), QByteArray("text"));
}

void SheetHandlingTest::saveDuringARunKeepsTheSheetUnsaved()
{
    SheetRig rig;
    rig.drawing.Commands = squareDrawing();
    rig.questions.bitmapName = rig.folder.file("midway.bmp");
    int yields = 0;
    bool saved = false;
    rig.host.onYield = [&] {
        if (++yields == 5)
            saved = rig.handler.save();
    };
    DrawIt(rig.machine);
    QVERIFY(saved);
    QVERIFY(QFileInfo(rig.folder.file("midway.bmp")).isFile());
    // The run drew on after the file was written: the sheet is still unsaved.
    QVERIFY(rig.state().SheetChanged);
}

QTEST_GUILESS_MAIN(SheetHandlingTest)

#include "tst_sheethandling.moc"
