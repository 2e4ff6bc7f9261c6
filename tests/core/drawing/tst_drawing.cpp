#include "MachineRig.h"
#include "RecordingHost.h"
#include "ScriptedQuestions.h"
#include "TempFolder.h"
#include "TestPictures.h"
#include "drawing/BitmapWriter.h"
#include "drawing/DrawingRun.h"
#include "drawing/Loader.h"
#include "drawing/OpenFilter.h"
#include "drawing/PlotReader.h"
#include "machine/Machine.h"

#include <QFile>
#include <QTest>
#include <QtEndian>

#include <climits>
#include <cstring>
#include <unistd.h>

using namespace ductora;
using namespace ductora::test;

namespace {

DrawingDocument readText(const QByteArray& text)
{
    DrawingDocument d;
    readPlotText(std::string_view(text.constData(), std::size_t(text.size())), d);
    return d;
}

QString pensText(const PenTable<bool>& pens)
{
    QStringList used;
    for (int p = 1; p <= PenCount; ++p)
        if (pens[p])
            used << QString::number(p);
    return used.join(',');
}

// A machine set up as the window does at load, with its own program folder.
struct Rig {
    TempFolder folder;
    RecordingHost host;
    Settings settings;
    DrawingDocument drawing;
    Machine machine{host, settings, drawing, testPictures(), folder.path()};
    ScriptedQuestions questions;

    Rig()
    {
        machine.setupGeometry(BoardLayout{792, 559, 16, 514, 66});
        machine.ResetMachine();
    }

    QString addDrawing(const QString& name, const QByteArray& text)
    {
        return folder.write("Drawings/" + name, text);
    }

    // Puts a list straight into the machine, as a load would have left it.
    void setList(const QByteArray& text, float scale)
    {
        readPlotText(std::string_view(text.constData(), std::size_t(text.size())), drawing);
        drawing.DrawScale = scale;
    }

    QRgb pixel(int column, int row) const { return machine.sheet().image().pixel(column, row); }
};

// Sheet pixels that differ from `background`.
QList<QPoint> inkPixels(const QImage& sheet, QRgb background)
{
    QList<QPoint> ink;
    for (int y = 0; y < sheet.height(); ++y)
        for (int x = 0; x < sheet.width(); ++x)
            if (sheet.pixel(x, y) != background)
                ink << QPoint(x, y);
    return ink;
}

} // namespace

class DrawingTest : public QObject {
    Q_OBJECT

private slots:
    // Reading.
    void readsCommands_data();
    void readsCommands();
    void tenCommandsThenTextWithoutSemicolon();
    void lineBreakStartsTheNextCommand();
    void blockBoundariesDoNotMatter();
    void readsLargeFilesInBlocks();
    void countsEverySemicolon_data();
    void countsEverySemicolon();
    void repeatedCoordinatesReadTheSame();
    void unreadableFiles_data();
    void unreadableFiles();
    void fit_data();
    void fit();

    // Display texts.
    void scaleText_data();
    void scaleText();
    void elapsedText_data();
    void elapsedText();

    // Loading.
    void confirmDiscard_data();
    void confirmDiscard();
    void namedLoadPlotsAtOnce();
    void chosenLoadGoesThroughThePreview_data();
    void chosenLoadGoesThroughThePreview();
    void chosenTitle_data();
    void chosenTitle();
    void nothingToPlotChangesNothing_data();
    void nothingToPlotChangesNothing();
    void openDrawingAsStartAfterItsDialog_data();
    void openDrawingAsStartAfterItsDialog();
    void chosenFilterDecidesTheReading_data();
    void chosenFilterDecidesTheReading();
    void failedLoadChangesNothing_data();
    void failedLoadChangesNothing();
    void smallDrawingAfterLargeFitsByItsOwnExtents();
    void testButton();

    // The run.
    void progressIsShownBeforeEachCommand();
    void background_data();
    void background();
    void scalesCoordinatesInPlace_data();
    void scalesCoordinatesInPlace();
    void stopDuringLongMove();
    void elapsedTimeSurvivesTheTickWrap();
    void runStartAndEndAreAnnounced();
    void emptyListClearsTheSheet();
    void spWithoutPenLeavesTheMountedPen();
    void noStrayLineFromTheCorner();
    void oneActionAtATime();
    void shutdownEndsTheRun();
    void resetDuringRunEndsIt();

    // Bitmap.
    void bitmapIs24BitBottomUp();
    void bitmapWriteFailureNamesTheFile();
};

// ---------------------------------------------------------------------------------- reading

void DrawingTest::readsCommands_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("index"); // the command to look at, from 0
    QTest::addColumn<QByteArray>("mnemonic");
    QTest::addColumn<float>("arg1");
    QTest::addColumn<float>("arg2");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("maxX");
    QTest::addColumn<int>("maxY");
    QTest::addColumn<QString>("pens");

    // The format's own cases.
    QTest::newRow("SP0") << QByteArray("SP0;") << 0 << QByteArray("SP") << 1.f << -1.f << 1 << 0
                         << 0 << "1";
    QTest::newRow("SP7") << QByteArray("SP7;") << 0 << QByteArray("SP") << 8.f << -1.f << 1 << 0
                         << 0 << "8";
    QTest::newRow("SP8") << QByteArray("SP8;") << 0 << QByteArray("SP") << 1.f << -1.f << 1 << 0
                         << 0 << "1";
    QTest::newRow("SP15") << QByteArray("SP15;") << 0 << QByteArray("SP") << 8.f << -1.f << 1 << 0
                          << 0 << "8";
    QTest::newRow("SP without number")
        << QByteArray("SP;") << 0 << QByteArray("SP") << 1.f << -1.f << 1 << 0 << 0 << "1";
    QTest::newRow("SP fraction") << QByteArray("SP2.4;") << 0 << QByteArray("SP") << 3.4f << -1.f
                                 << 1 << 0 << 0 << "3";
    QTest::newRow("PA halves to even") << QByteArray("PA10.5,20.5;") << 0 << QByteArray("PA")
                                       << 10.f << 20.f << 1 << 10 << 20 << "";
    QTest::newRow("PA 11.5") << QByteArray("PA11.5,0;") << 0 << QByteArray("PA") << 12.f << 0.f << 1
                             << 12 << 0 << "";
    QTest::newRow("PA first pair only")
        << QByteArray("PA1,2,3,4;") << 0 << QByteArray("PA") << 1.f << 2.f << 1 << 1 << 2 << "";
    QTest::newRow("PA empty x") << QByteArray("PA,5;") << 0 << QByteArray("PA") << 0.f << 5.f << 1
                                << 0 << 5 << "";
    QTest::newRow("PU alone") << QByteArray("PU;") << 0 << QByteArray("PU") << -1.f << -1.f << 1
                              << 0 << 0 << "";
    QTest::newRow("PD pair") << QByteArray("PD100,50;") << 0 << QByteArray("PD") << 100.f << 50.f
                             << 1 << 100 << 50 << "";
    QTest::newRow("BK white") << QByteArray("BK16777215,0;") << 0 << QByteArray("BK") << 16777215.f
                              << -1.f << 1 << 0 << 0 << "";
    QTest::newRow("extents") << QByteArray("PA100,50;PA200,25;") << 1 << QByteArray("PA") << 200.f
                             << 25.f << 2 << 200 << 50 << "";
    QTest::newRow("blanks inside numbers") << QByteArray("PA 7.5 , 1 2;") << 0 << QByteArray("PA")
                                           << 8.f << 12.f << 1 << 8 << 12 << "";
    QTest::newRow("negative y") << QByteArray("PD5,-3;") << 0 << QByteArray("PD") << 5.f << -3.f
                                << 1 << 5 << 0 << "";
    QTest::newRow("lower case is no command")
        << QByteArray("pa10,10;") << 0 << QByteArray("pa") << -1.f << -1.f << 1 << 0 << 0 << "";
    QTest::newRow("lone semicolon")
        << QByteArray("PA1,1;;") << 1 << QByteArray(";") << -1.f << -1.f << 2 << 1 << 1 << "";
    QTest::newRow("pens of several SP") << QByteArray("SP0;SP2;SP10;") << 2 << QByteArray("SP")
                                        << 3.f << -1.f << 3 << 0 << 0 << "1,3";

    // Choices: an SP that gives no pen keeps -1 and marks nothing.
    QTest::newRow("SP -1") << QByteArray("SP-1;") << 0 << QByteArray("SP") << -1.f << -1.f << 1 << 0
                           << 0 << "";
    QTest::newRow("SP 16") << QByteArray("SP16;") << 0 << QByteArray("SP") << -1.f << -1.f << 1 << 0
                           << 0 << "";
    QTest::newRow("SP 7.4 rounds to pen 0")
        << QByteArray("SP7.4;") << 0 << QByteArray("SP") << -1.f << -1.f << 1 << 0 << 0 << "";
    QTest::newRow("SP huge") << QByteArray("SP1e300;") << 0 << QByteArray("SP") << -1.f << -1.f << 1
                             << 0 << 0 << "";
    QTest::newRow("SP overflow") << QByteArray("SP1e999;") << 0 << QByteArray("SP") << -1.f << -1.f
                                 << 1 << 0 << 0 << "";
    // Choices: longer than three bytes without "," carries nothing.
    QTest::newRow("PD without comma")
        << QByteArray("PD12;") << 0 << QByteArray("PD") << -1.f << -1.f << 1 << 0 << 0 << "";
    QTest::newRow("PA without comma")
        << QByteArray("PA 300 ;") << 0 << QByteArray("PA") << -1.f << -1.f << 1 << 0 << 0 << "";
    QTest::newRow("BK without comma")
        << QByteArray("BK255;") << 0 << QByteArray("BK") << -1.f << -1.f << 1 << 0 << 0 << "";
    QTest::newRow("BK alone") << QByteArray("BK;") << 0 << QByteArray("BK") << -1.f << -1.f << 1
                              << 0 << 0 << "";
    // Choices: a coordinate beyond 32 bits drops the pair and leaves the extents alone.
    QTest::newRow("x beyond 32 bits") << QByteArray("PA3000000000,5;") << 0 << QByteArray("PA")
                                      << -1.f << -1.f << 1 << 0 << 0 << "";
    QTest::newRow("y beyond 32 bits")
        << QByteArray("PD5,-1e12;") << 0 << QByteArray("PD") << -1.f << -1.f << 1 << 0 << 0 << "";
    QTest::newRow("largest 32-bit x") << QByteArray("PA2147483647,1;") << 0 << QByteArray("PA")
                                      << 2147483647.f << 1.f << 1 << INT_MAX << 1 << "";
}

void DrawingTest::readsCommands()
{
    QFETCH(QByteArray, text);
    QFETCH(int, index);
    QFETCH(QByteArray, mnemonic);
    QFETCH(float, arg1);
    QFETCH(float, arg2);
    QFETCH(int, count);
    QFETCH(int, maxX);
    QFETCH(int, maxY);
    QFETCH(QString, pens);

    const DrawingDocument d = readText(text);
    QCOMPARE(d.commandCount(), count);
    const PlotCommand& c = d.Commands.at(std::size_t(index));
    QCOMPARE(QByteArray(c.Mnemonic.view().data(), qsizetype(c.Mnemonic.size())), mnemonic);
    QCOMPARE(c.Arg1, arg1);
    QCOMPARE(c.Arg2, arg2);
    QCOMPARE(d.MaxX, maxX);
    QCOMPARE(d.MaxY, maxY);
    QCOMPARE(pensText(d.PensUsed), pens);
}

void DrawingTest::tenCommandsThenTextWithoutSemicolon()
{
    const DrawingDocument d = readText("SP0;PU0,0;PD10,10;PD20,0;PU;PA5,5;PD;PA6,6;PU;SP1;PD99,99");
    QCOMPARE(d.commandCount(), 10);
    // The unfinished PD counts for nothing, not even the extents.
    QCOMPARE(d.MaxX, 20);
    QCOMPARE(d.MaxY, 10);
    QCOMPARE(readText("no semicolon at all").commandCount(), 0);
    QCOMPARE(readText("").commandCount(), 0);
}

void DrawingTest::lineBreakStartsTheNextCommand()
{
    const DrawingDocument d = readText("PU0,0;\r\nPD10,10;");
    QCOMPARE(d.commandCount(), 2);
    QCOMPARE(d.Commands[0], (PlotCommand{"PU", 0.f, 0.f}));
    QCOMPARE(d.Commands[1], (PlotCommand{"\r\n", -1.f, -1.f}));
    QCOMPARE(d.MaxX, 0);
    QCOMPARE(d.MaxY, 0);
}

void DrawingTest::blockBoundariesDoNotMatter()
{
    const QByteArray text = "SP1;PU10,20;PD 30.5,40.5;\nPA7,8;BK255,0;PD1,2,3;SP;PU;tail";
    const DrawingDocument whole = readText(text);
    for (int blockSize = 1; blockSize <= text.size(); ++blockSize) {
        DrawingDocument d;
        PlotDecoder decoder(d);
        for (qsizetype at = 0; at < text.size(); at += blockSize) {
            const QByteArray part = text.mid(at, blockSize);
            decoder.feed(std::string_view(part.constData(), std::size_t(part.size())));
        }
        decoder.finish();
        QVERIFY2(d.Commands == whole.Commands, qPrintable(QString::number(blockSize)));
        QCOMPARE(d.MaxX, whole.MaxX);
        QCOMPARE(d.MaxY, whole.MaxY);
        QCOMPARE(d.PensUsed, whole.PensUsed);
    }
}

void DrawingTest::readsLargeFilesInBlocks()
{
    // Commands that straddle the reader's 64 KiB blocks, and one command of 3 MB.
    QByteArray text;
    for (int i = 0; text.size() < 200 * 1024; ++i)
        text += "PD" + QByteArray::number(i % 997) + "," + QByteArray::number(i % 13) + ";";
    text += "PA" + QByteArray(3 * 1024 * 1024, ' ') + "1234,56;SP3;";
    TempFolder folder;
    const QString path = folder.write("big.plt", text);

    DrawingDocument fromFile;
    QString error;
    QVERIFY(readPlotFile(path, fromFile, &error));
    const DrawingDocument fromText = readText(text);
    QVERIFY(fromFile.Commands == fromText.Commands);
    QCOMPARE(fromFile.commandCount(), text.count(';'));
    QCOMPARE(fromFile.Commands.capacity(), fromFile.Commands.size()); // allocated exactly once
    QCOMPARE(fromFile.Commands[fromFile.Commands.size() - 2], (PlotCommand{"PA", 1234.f, 56.f}));
    QCOMPARE(fromFile.MaxX, 1234);
    QCOMPARE(pensText(fromFile.PensUsed), QString("4"));
}

void DrawingTest::countsEverySemicolon_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("one") << QByteArray(";");
    QTest::newRow("seven, short of a word") << QByteArray(7, ';');
    QTest::newRow("only semicolons, many words") << QByteArray(5000, ';');
    QTest::newRow("near misses")
        << QByteArray("\x3b\xbb\x3a\x3c\x7b;\x00;\xff;:<", 12).repeated(300);
    QByteArray mixed;
    for (int i = 0; i < 20000; ++i)
        mixed += (i % 7 == 0 || i % 11 == 3) ? ';' : char('0' + i % 10);
    QTest::newRow("mixed, odd length") << mixed + "PA1";
}

void DrawingTest::countsEverySemicolon()
{
    QFETCH(QByteArray, bytes);
    for (int offset = 0; offset < 8 && offset <= bytes.size(); ++offset) {
        const QByteArray part = bytes.mid(offset);
        QCOMPARE(countCommands(std::string_view(part.constData(), std::size_t(part.size()))),
                 std::size_t(part.count(';')));
    }
}

void DrawingTest::repeatedCoordinatesReadTheSame()
{
    // Texts that look alike to a cache keyed on digits must still read as their own values.
    QByteArray text;
    const QList<QByteArray> numbers = {"5",    "05",   "5.5",  "6.5",   "16389",     "5 ", " 5",
                                       "1e3",  "1000", "-5",   "4.5",   "&H10",      "16", "0016",
                                       "9999", "1639", "3e10", "99999", "2147483647"};
    for (int round = 0; round < 3; ++round)
        for (const QByteArray& x : numbers)
            for (const QByteArray& y : numbers)
                text += "PD" + x + "," + y + ";";
    const DrawingDocument d = readText(text);
    std::size_t i = 0;
    for (int round = 0; round < 3; ++round) {
        for (const QByteArray& x : numbers) {
            for (const QByteArray& y : numbers) {
                const DrawingDocument one = readText("PD" + x + "," + y + ";");
                QVERIFY2(d.Commands[i] == one.Commands[0], qPrintable(x + "," + y));
                ++i;
            }
        }
    }
}

void DrawingTest::unreadableFiles_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("makeFolder");
    QTest::newRow("missing") << "missing.plt" << false;
    QTest::newRow("a folder") << "folder.plt" << true;
}

void DrawingTest::unreadableFiles()
{
    QFETCH(QString, name);
    QFETCH(bool, makeFolder);
    TempFolder folder;
    if (makeFolder)
        QDir(folder.path()).mkdir(name);
    DrawingDocument d;
    QString error;
    QVERIFY(!readPlotFile(folder.file(name), d, &error));
    QVERIFY2(error.contains(name), qPrintable(error));
}

void DrawingTest::fit_data()
{
    QTest::addColumn<int>("maxX");
    QTest::addColumn<int>("maxY");
    QTest::addColumn<float>("scale");
    QTest::newRow("x decides") << 200 << 50 << 3.96f;
    QTest::newRow("y decides") << 100 << 100 << 5.59f;
    QTest::newRow("exact fit") << 792 << 559 << 1.0f;
    QTest::newRow("twice the sheet") << 1584 << 1118 << 0.5f;
    QTest::newRow("only y") << 0 << 100 << 5.59f;
    QTest::newRow("only x") << 1584 << 0 << 0.5f;
    QTest::newRow("neither") << 0 << 0 << 1.0f;
    QTest::newRow("largest x") << INT_MAX << 1 << 3.6880373e-07f;
}

void DrawingTest::fit()
{
    QFETCH(int, maxX);
    QFETCH(int, maxY);
    QFETCH(float, scale);
    QCOMPARE(fitScale(maxX, maxY, 792, 559), scale);
}

// ---------------------------------------------------------------------------- display texts

void DrawingTest::scaleText_data()
{
    QTest::addColumn<float>("scale");
    QTest::addColumn<QString>("text");
    QTest::newRow("one") << 1.0f << "1";
    QTest::newRow("half") << 0.5f << "0.5";
    QTest::newRow("12/17") << float(12.0 / 17.0) << "0.7058824";
    QTest::newRow("fit of 200 x 50") << 3.96f << "3.96";
    QTest::newRow("small") << 0.0001234567f << "0.0001234567";
    QTest::newRow("tiny, no exponent") << 1.5e-7f << "0.00000015";
    QTest::newRow("hundred") << 100.0f << "100";
    QTest::newRow("eight digits round") << 12345678.0f << "12345680";
    QTest::newRow("rounds up a digit") << 9.9999999f << "10";
}

void DrawingTest::scaleText()
{
    QFETCH(float, scale);
    QFETCH(QString, text);
    QCOMPARE(ductora::scaleText(scale), text);
}

void DrawingTest::elapsedText_data()
{
    QTest::addColumn<uint>("ms");
    QTest::addColumn<QString>("text");
    QTest::newRow("nothing") << 0u << "00:00:00";
    QTest::newRow("under a second") << 999u << "00:00:00";
    QTest::newRow("1 h 2 min 3.9 s") << 3723900u << "01:02:03";
    QTest::newRow("hours modulo 24") << uint(25 * 3600 * 1000 + 1000) << "01:00:01";
    QTest::newRow("whole counter") << 4294967295u << "17:02:47";
}

void DrawingTest::elapsedText()
{
    QFETCH(uint, ms);
    QFETCH(QString, text);
    QCOMPARE(ductora::elapsedText(ms), text);
}

// ---------------------------------------------------------------------------------- loading

void DrawingTest::confirmDiscard_data()
{
    QTest::addColumn<bool>("sheetChanged");
    QTest::addColumn<bool>("answerYes");
    QTest::addColumn<bool>("abandon");
    QTest::addColumn<int>("questions");
    QTest::newRow("nothing to lose") << false << false << false << 0;
    QTest::newRow("yes goes on") << true << true << false << 1;
    QTest::newRow("no abandons") << true << false << true << 1;
}

void DrawingTest::confirmDiscard()
{
    QFETCH(bool, sheetChanged);
    QFETCH(bool, answerYes);
    QFETCH(bool, abandon);
    QFETCH(int, questions);
    Rig rig;
    rig.machine.state().SheetChanged = sheetChanged;
    rig.questions.continueAnyway = answerYes;
    QCOMPARE(ConfirmDiscard(rig.machine, rig.questions), abandon);
    QCOMPARE(rig.questions.asked.count("confirm"), questions);
}

void DrawingTest::namedLoadPlotsAtOnce()
{
    Rig rig;
    rig.machine.state().SheetChanged = true; // a named load asks nothing
    const QString path = rig.addDrawing("House.PLT", "SP0;PU0,0;PD100,50;PD200,25;");
    LoadDrawing(rig.machine, rig.questions, "House.PLT");

    QCOMPARE(rig.questions.asked, QStringList({"busy", "normal"}));
    QCOMPARE(rig.drawing.DrawingTitle, QString("House.PLT"));
    QCOMPARE(QFileInfo(rig.drawing.DrawingPath), QFileInfo(path));
    QCOMPARE(rig.drawing.commandCount(), 4);
    QCOMPARE(rig.drawing.DrawScale, 3.96f);
    QCOMPARE(pensText(rig.drawing.PensUsed), QString("1"));
    QCOMPARE(rig.host.runsStarted, 1);
    QCOMPARE(rig.host.title, QString("House.PLT"));
    QCOMPARE(rig.host.scale, QString("3.96"));
    QCOMPARE(rig.host.progress.last(), QString("4 - 4"));
}

void DrawingTest::chosenLoadGoesThroughThePreview_data()
{
    QTest::addColumn<bool>("sheetChanged");
    QTest::addColumn<bool>("answerYes");
    QTest::addColumn<bool>("cancelDialog");
    QTest::addColumn<int>("previewAnswer");
    QTest::addColumn<QStringList>("asked");
    QTest::addColumn<bool>("loaded");
    QTest::addColumn<bool>("plotted");

    const QStringList throughPreview{"open", "busy", "normal", "preview"};
    QTest::newRow("clean sheet, draw it")
        << false << true << false << 1 << throughPreview << true << true;
    QTest::newRow("preview cancelled")
        << false << true << false << -1 << throughPreview << true << false;
    QTest::newRow("changed sheet, yes")
        << true << true << false << 1 << (QStringList{"confirm"} + throughPreview) << true << true;
    QTest::newRow("changed sheet, no")
        << true << false << false << 1 << QStringList{"confirm"} << false << false;
    QTest::newRow("dialog cancelled")
        << false << true << true << 1 << QStringList{"open"} << false << false;
}

void DrawingTest::chosenLoadGoesThroughThePreview()
{
    QFETCH(bool, sheetChanged);
    QFETCH(bool, answerYes);
    QFETCH(bool, cancelDialog);
    QFETCH(int, previewAnswer);
    QFETCH(QStringList, asked);
    QFETCH(bool, loaded);
    QFETCH(bool, plotted);

    Rig rig;
    const QString path = rig.addDrawing("House.plt", "PA100,50;PA200,25;");
    rig.machine.state().SheetChanged = sheetChanged;
    rig.questions.continueAnyway = answerYes;
    if (!cancelDialog)
        rig.questions.chosen = path;
    rig.questions.previewAnswer = previewAnswer;
    const QImage sheetBefore = rig.machine.sheet().image();
    int countAtPreview = -1;
    rig.questions.onPreview = [&] { countAtPreview = rig.drawing.commandCount(); };

    LoadDrawing(rig.machine, rig.questions, QString());

    QCOMPARE(rig.questions.asked, asked);
    if (asked.contains("open"))
        QCOMPARE(QFileInfo(rig.questions.openFolder), QFileInfo(rig.folder.file("Drawings")));
    QCOMPARE(rig.drawing.DrawingTitle, loaded ? QString("House") : QString("No title"));
    QCOMPARE(rig.drawing.commandCount(), loaded ? 2 : 0);
    if (loaded) {
        QCOMPARE(countAtPreview, 2); // the preview sees the new list
        QCOMPARE(rig.drawing.DrawScale, 3.96f);
    }
    QCOMPARE(rig.host.runsStarted, plotted ? 1 : 0);
    if (!plotted)
        QCOMPARE(rig.machine.sheet().image(), sheetBefore);
}

// One text that the two readings take differently: the machine's own dialect turns SP 1 into
// pen 2 and keeps only the first pair of the PD; HP-GL selects pen 1 and draws both lines.
const QByteArray TwoWayText = "SP1;PU0,0;PD100,0,100,200;";

void DrawingTest::chosenFilterDecidesTheReading_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<OpenFilter>("filter");
    QTest::addColumn<bool>("asHpgl");
    QTest::addColumn<QString>("title");

    QTest::newRow("Ductora filter") << "House.plt" << OpenFilter::Ductora << false << "House";
    QTest::newRow("HP-GL filter, .plt") << "House.plt" << OpenFilter::Hpgl << true << "House";
    QTest::newRow("HP-GL filter, .hpgl") << "chart.hpgl" << OpenFilter::Hpgl << true << "chart";
    QTest::newRow("All files, .plt") << "House.PLT" << OpenFilter::AllFiles << false << "House";
    QTest::newRow("All files, .HPGL") << "chart.HPGL" << OpenFilter::AllFiles << true << "chart";
    QTest::newRow("All files, .hp") << "acad.hp" << OpenFilter::AllFiles << true << "acad";
    QTest::newRow("All files, .pcl") << "page.pcl" << OpenFilter::AllFiles << true << "page";
    QTest::newRow("All files, .prn") << "plot.Prn" << OpenFilter::AllFiles << true << "plot";
    QTest::newRow("All files, .hpg") << "plot.hpg" << OpenFilter::AllFiles << true << "plot";
    QTest::newRow("All files, other extension")
        << "notes.txt" << OpenFilter::AllFiles << false << "notes";
}

void DrawingTest::chosenFilterDecidesTheReading()
{
    QFETCH(QString, fileName);
    QFETCH(OpenFilter, filter);
    QFETCH(bool, asHpgl);
    QFETCH(QString, title);

    Rig rig;
    rig.questions.chosen = rig.addDrawing(fileName, TwoWayText);
    rig.questions.chosenFilter = filter;
    rig.questions.previewAnswer = -1;
    LoadDrawing(rig.machine, rig.questions, QString());

    const DrawingDocument& d = rig.machine.drawing();
    QCOMPARE(d.DrawingTitle, title);
    QCOMPARE(d.Reading, asHpgl ? DrawingReading::Hpgl : DrawingReading::Dialect);
    QCOMPARE(pensText(d.PensUsed), asHpgl ? QString("1") : QString("2"));
    // The dialect's PD reaches (100, 0); HP-GL's goes on up to (100, 200).
    QCOMPARE(d.MaxY > 0, asHpgl);
    QVERIFY(rig.questions.errors.isEmpty());
}

void DrawingTest::chosenTitle_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("title");
    QTest::newRow("three-letter extension") << "House.plt"
                                            << "House";
    QTest::newRow("upper case") << "TestDuctora.PLT"
                                << "TestDuctora";
    QTest::newRow("no extension") << "sample"
                                  << "sample";
    QTest::newRow("four-letter extension") << "typo.hpgl"
                                           << "typo";
    QTest::newRow("only an extension") << ".plt"
                                       << ".plt";
    QTest::newRow("short name") << "a.p"
                                << "a";
    QTest::newRow("two dots") << "plan.v2.plt"
                              << "plan.v2";
}

// The name without its extension, whatever the extension's length; names of fewer than four
// characters load too.
void DrawingTest::chosenTitle()
{
    QFETCH(QString, file);
    QFETCH(QString, title);
    Rig rig;
    rig.questions.chosen = rig.addDrawing(file, "PA10,10;");
    LoadDrawing(rig.machine, rig.questions, QString());
    QCOMPARE(rig.questions.asked.count("preview"), 1);
    QCOMPARE(rig.drawing.commandCount(), 1);
    QCOMPARE(rig.drawing.DrawingTitle, title);
    QCOMPARE(rig.host.title, title);
}

void DrawingTest::nothingToPlotChangesNothing_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("how"); // named, chosen or opened
    QTest::addColumn<QString>("mentions");
    const QByteArray typos = "PX3000,100;P D7000,10;PU;SP0;";
    for (const char* how : {"named", "chosen", "opened"}) {
        QTest::addRow("empty, %s", how) << QByteArray() << how << QString();
        QTest::addRow("typos, %s", how)
            << typos << how << "2 commands were not understood; the first:\n  at byte 0: PX3000";
        QTest::addRow("line breaks, %s", how)
            << QByteArray("SP0;\r\nPD1,1;") << how << "at byte 4: \\r\\nPD1,1;";
    }
}

// A file without a single move: a clear message, and the panel, the sheet and the list stay
// as the previous run left them.
void DrawingTest::nothingToPlotChangesNothing()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, how);
    QFETCH(QString, mentions);
    Rig rig;
    rig.addDrawing("First.plt", "SP0;PD0,0;PD300,200;");
    LoadDrawing(rig.machine, rig.questions, "First.plt");
    const std::vector<PlotCommand> commands = rig.drawing.Commands;
    const QImage sheet = rig.machine.sheet().image();
    const QStringList progress = rig.host.progress;
    rig.machine.state().SheetChanged = false; // no question before the load
    rig.questions.asked.clear();

    const QString path = rig.addDrawing("Blank.plt", text);
    if (how == "named") {
        LoadDrawing(rig.machine, rig.questions, "Blank.plt");
    } else if (how == "chosen") {
        rig.questions.chosen = path;
        LoadDrawing(rig.machine, rig.questions, QString());
    } else {
        OpenDrawing(rig.machine, rig.questions, path);
    }

    QCOMPARE(rig.questions.errors.size(), 1);
    const QString error = rig.questions.errors[0];
    QVERIFY2(error.startsWith("Nothing to plot: ") && error.contains("Blank.plt") &&
                 error.contains("no command that draws") && error.contains(mentions),
             qPrintable(error));
    QVERIFY(!rig.questions.asked.contains("preview"));
    QCOMPARE(rig.drawing.DrawingTitle, QString("First.plt"));
    QVERIFY(rig.drawing.Commands == commands);
    QCOMPARE(rig.machine.sheet().image(), sheet);
    QCOMPARE(rig.host.progress, progress);
    QCOMPARE(rig.host.runsStarted, 1);
}

void DrawingTest::openDrawingAsStartAfterItsDialog_data()
{
    QTest::addColumn<bool>("sheetChanged");
    QTest::addColumn<bool>("answerYes");
    QTest::addColumn<QStringList>("asked");
    const QStringList load{"busy", "normal", "preview"};
    QTest::newRow("clean sheet") << false << true << load;
    QTest::newRow("changed sheet, yes") << true << true << QStringList{"confirm"} + load;
    QTest::newRow("changed sheet, no") << true << false << QStringList{"confirm"};
}

void DrawingTest::openDrawingAsStartAfterItsDialog()
{
    QFETCH(bool, sheetChanged);
    QFETCH(bool, answerYes);
    QFETCH(QStringList, asked);
    Rig rig;
    const QString path = rig.folder.write("elsewhere/House.plt", "SP0;PD100,50;PD200,25;");
    rig.machine.state().SheetChanged = sheetChanged;
    rig.questions.continueAnyway = answerYes;
    OpenDrawing(rig.machine, rig.questions, path);
    QCOMPARE(rig.questions.asked, asked);
    const bool loaded = asked.contains("preview");
    QCOMPARE(rig.drawing.DrawingTitle, loaded ? QString("House") : QString("No title"));
    QCOMPARE(QFileInfo(rig.drawing.DrawingPath) == QFileInfo(path), loaded);
    QCOMPARE(rig.host.runsStarted, loaded ? 1 : 0);
}

void DrawingTest::failedLoadChangesNothing_data()
{
    QTest::addColumn<bool>("named");
    QTest::addColumn<bool>("folderInstead");
    QTest::newRow("named, missing") << true << false;
    QTest::newRow("chosen, missing") << false << false;
    QTest::newRow("chosen, a folder") << false << true;
}

void DrawingTest::failedLoadChangesNothing()
{
    QFETCH(bool, named);
    QFETCH(bool, folderInstead);
    Rig rig;
    // A first drawing, plotted: the one that must survive.
    rig.addDrawing("First.plt", "SP0;PD0,0;PD300,200;");
    LoadDrawing(rig.machine, rig.questions, "First.plt");
    const std::vector<PlotCommand> commands = rig.drawing.Commands;
    const QImage sheet = rig.machine.sheet().image();
    rig.questions.asked.clear();

    const QString path = rig.folder.file("Drawings/Gone.plt");
    if (folderInstead)
        QDir().mkpath(path);
    if (named) {
        LoadDrawing(rig.machine, rig.questions, "Gone.plt");
    } else {
        rig.questions.chosen = path;
        rig.machine.state().SheetChanged = false;
        LoadDrawing(rig.machine, rig.questions, QString());
    }

    QCOMPARE(rig.questions.errors.size(), 1);
    QVERIFY2(rig.questions.errors[0].contains("Gone.plt"), qPrintable(rig.questions.errors[0]));
    const QStringList reading{"busy", "normal", "error"};
    QCOMPARE(rig.questions.asked, named ? reading : QStringList{"open"} + reading);
    QCOMPARE(rig.drawing.DrawingTitle, QString("First.plt"));
    QVERIFY(rig.drawing.Commands == commands);
    QCOMPARE(rig.machine.sheet().image(), sheet);
    QCOMPARE(rig.host.runsStarted, 1);
}

void DrawingTest::smallDrawingAfterLargeFitsByItsOwnExtents()
{
    Rig rig;
    rig.addDrawing("Large.plt", "PA7920,5590;");
    rig.addDrawing("Small.plt", "PA10,50;");
    LoadDrawing(rig.machine, rig.questions, "Large.plt");
    QCOMPARE(rig.drawing.DrawScale, 0.1f);
    LoadDrawing(rig.machine, rig.questions, "Small.plt");
    QCOMPARE(rig.drawing.MaxX, 10);
    QCOMPARE(rig.drawing.MaxY, 50);
    QCOMPARE(rig.drawing.DrawScale, 11.18f);
}

void DrawingTest::testButton()
{
    Rig rig;
    // No test drawing yet: a clear message that names it.
    PlotTestDrawing(rig.machine, rig.questions);
    QCOMPARE(rig.questions.errors.size(), 1);
    QVERIFY(rig.questions.errors[0].contains("TestDuctora.PLT"));
    QCOMPARE(rig.host.runsStarted, 0);

    rig.addDrawing("TestDuctora.PLT", "SP1;PD10,10;");
    rig.questions.asked.clear();
    PlotTestDrawing(rig.machine, rig.questions);
    QCOMPARE(rig.questions.asked, QStringList({"busy", "normal"})); // no question, no preview
    QCOMPARE(rig.host.runsStarted, 1);
    QCOMPARE(rig.drawing.DrawingTitle, QString("TestDuctora.PLT"));

    // Now the sheet holds an unsaved drawing: No keeps it.
    rig.questions.asked.clear();
    rig.questions.continueAnyway = false;
    PlotTestDrawing(rig.machine, rig.questions);
    QCOMPARE(rig.questions.asked, QStringList{"confirm"});
    QCOMPARE(rig.host.runsStarted, 1);
}

// ---------------------------------------------------------------------------------- the run

void DrawingTest::progressIsShownBeforeEachCommand()
{
    Rig rig;
    rig.setList("SP0;", 1.0f);
    rig.host.progress.clear();
    QString shownDuringTheExchange;
    rig.host.onYield = [&] {
        if (shownDuringTheExchange.isEmpty())
            shownDuringTheExchange = rig.host.progress.value(0);
    };
    DrawIt(rig.machine);
    QCOMPARE(shownDuringTheExchange, QString("1 - 1"));

    rig.setList("PU;PA10,10;PD;", 1.0f);
    rig.host.progress.clear();
    DrawIt(rig.machine);
    QCOMPARE(rig.host.progress, QStringList({"1 - 3", "2 - 3", "3 - 3"}));
}

void DrawingTest::background_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<uint>("colour");
    const uint paper = DefaultPaperColor;
    QTest::newRow("leading BK") << QByteArray("BK255,0;PA10,10;") << 0x0000FFu;
    QTest::newRow("leading BK, fraction rounds") << QByteArray("BK254.5,0;") << 0x0000FEu;
    QTest::newRow("later BK") << QByteArray("PA10,10;BK255,0;") << paper;
    QTest::newRow("BK without colour") << QByteArray("BK255;") << paper;
    QTest::newRow("BK below 0") << QByteArray("BK-5,0;") << paper;
    QTest::newRow("BK above white") << QByteArray("BK16777216,0;") << paper;
    QTest::newRow("BK overflowing") << QByteArray("BK1e40,0;") << paper;
}

void DrawingTest::background()
{
    QFETCH(QByteArray, text);
    QFETCH(uint, colour);
    Rig rig;
    rig.setList(text, 1.0f);
    DrawIt(rig.machine);
    // Far from where the sprites stand.
    QCOMPARE(rig.pixel(400, 200), toQRgb(colour));
    QCOMPARE(rig.pixel(791, 0), toQRgb(colour));
    QCOMPARE(rig.host.progress.last(),
             progressText(rig.drawing.commandCount(), rig.drawing.commandCount()));
}

void DrawingTest::scalesCoordinatesInPlace_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<float>("scale");
    QTest::addColumn<float>("arg1");
    QTest::addColumn<float>("arg2");
    QTest::addColumn<int>("moves");
    QTest::addColumn<QPoint>("target");

    QTest::newRow("half of 10, 20")
        << QByteArray("PA10,20;") << 0.5f << 5.f << 10.f << 1 << QPoint(5, 10);
    QTest::newRow("quarter of 6, 10 rounds to even")
        << QByteArray("PA6,10;") << 0.25f << 1.5f << 2.5f << 1 << QPoint(2, 2);
    QTest::newRow("PU with pair") << QByteArray("PU8,4;") << 2.f << 16.f << 8.f << 1
                                  << QPoint(16, 8);
    QTest::newRow("PD with pair") << QByteArray("PD8,4;") << 2.f << 16.f << 8.f << 1
                                  << QPoint(16, 8);
    QTest::newRow("y absent") << QByteArray("PA10,-1;") << 0.5f << 10.f << -1.f << 0 << QPoint();
    QTest::newRow("y below -1") << QByteArray("PA10,-7;") << 0.5f << 10.f << -7.f << 0 << QPoint();
    QTest::newRow("PU alone") << QByteArray("PU;") << 0.5f << -1.f << -1.f << 0 << QPoint();
    QTest::newRow("PD alone") << QByteArray("PD;") << 0.5f << -1.f << -1.f << 0 << QPoint();
    QTest::newRow("SP keeps its pen")
        << QByteArray("SP2;") << 0.5f << 3.f << -1.f << 4 << QPoint(0, 0);
    QTest::newRow("beyond the sheet clamps")
        << QByteArray("PA1000,1000;") << 1.f << 1000.f << 1000.f << 1 << QPoint(1000, 1000);
}

void DrawingTest::scalesCoordinatesInPlace()
{
    QFETCH(QByteArray, text);
    QFETCH(float, scale);
    QFETCH(float, arg1);
    QFETCH(float, arg2);
    QFETCH(int, moves);
    QFETCH(QPoint, target);
    Rig rig;
    rig.setList(text, scale);
    rig.host.targetsShown = 0;
    DrawIt(rig.machine);
    QCOMPARE(rig.drawing.Commands[0].Arg1, arg1);
    QCOMPARE(rig.drawing.Commands[0].Arg2, arg2);
    QCOMPARE(rig.host.targetsShown, moves);
    if (moves > 0)
        QCOMPARE(QPoint(rig.host.targetX, rig.host.targetY), target);
}

void DrawingTest::stopDuringLongMove()
{
    Rig rig;
    rig.settings.FastMovement = false;
    rig.setList("PA700,0;PA700,500;PA0,0;", 1.0f);
    const std::int64_t before = rig.host.time.now;
    rig.host.onYield = [&] {
        if (rig.host.progress.last() == "1 - 3") {
            // An hour passes in the events of this yield, then Stop is clicked.
            rig.host.time.now += std::int64_t(3722500) * 1000;
            rig.machine.state().Drawing = false;
        }
    };
    DrawIt(rig.machine);

    QCOMPARE(rig.machine.state().PenX, 700.f); // the move ran to its end
    QCOMPARE(rig.machine.state().PenY, 0.f);
    QCOMPARE(rig.host.progress.last(), QString("1 - 3"));
    QCOMPARE(rig.host.targetsShown, 1);
    // 700 steps of 1 ms, then the hour: 3723.2 s.
    QCOMPARE(rig.host.time.now - before, std::int64_t(3723200) * 1000);
    QCOMPARE(rig.host.elapsed, QString("01:02:03"));
    QVERIFY(!rig.machine.state().Drawing);
    QCOMPARE(rig.host.runsEnded, 1);
}

void DrawingTest::elapsedTimeSurvivesTheTickWrap()
{
    Rig rig;
    rig.settings.FastMovement = false;
    rig.host.tickBase = 0xFFFFFFFFu - 300; // the counter wraps during the run
    rig.setList("PA700,0;PA700,500;", 1.0f);
    DrawIt(rig.machine);
    QCOMPARE(rig.host.elapsed, QString("00:00:01")); // 700 + 500 steps of 1 ms
}

void DrawingTest::runStartAndEndAreAnnounced()
{
    Rig rig;
    rig.setList("PA10,10;PA20,20;", 1.0f);
    rig.machine.state().StepDelay = 10;
    QVERIFY(!rig.host.running);
    QList<bool> runningInYields;
    QList<bool> drawingInYields;
    rig.host.onYield = [&] {
        runningInYields << rig.host.running;
        drawingInYields << rig.machine.state().Drawing;
    };
    DrawIt(rig.machine);
    QCOMPARE(runningInYields, QList<bool>({true, true}));
    QCOMPARE(drawingInYields, QList<bool>({true, true}));
    QCOMPARE(rig.host.runsStarted, 1);
    QCOMPARE(rig.host.runsEnded, 1);
    QVERIFY(!rig.host.running);
    QVERIFY(!rig.machine.state().Drawing);
    QVERIFY(rig.machine.state().SheetChanged);
    QCOMPARE(rig.machine.state().StepDelay, 1);
}

void DrawingTest::emptyListClearsTheSheet()
{
    Rig rig;
    rig.settings.PaperColor = 0x123456;
    rig.host.progress.clear();
    DrawIt(rig.machine);
    QCOMPARE(rig.pixel(0, 0), toQRgb(0x123456));
    QCOMPARE(rig.pixel(791, 558), toQRgb(0x123456));
    QVERIFY(rig.host.progress.isEmpty());
    QCOMPARE(rig.host.elapsed, QString("00:00:00"));
    QCOMPARE(rig.host.runsEnded, 1);
}

void DrawingTest::spWithoutPenLeavesTheMountedPen()
{
    Rig rig;
    rig.setList("SP2;SP-1;SP16;", 1.0f);
    rig.drawing.Commands.push_back({"SP", 17.f, -1.f}); // no such pen, however it got there
    rig.drawing.Commands.push_back({"SP", 1e30f, -1.f});
    DrawIt(rig.machine);
    QCOMPARE(rig.machine.state().CurrentPen, 3);
    QCOMPARE(rig.machine.exchanges(), std::uint64_t(1));
}

void DrawingTest::noStrayLineFromTheCorner()
{
    Rig rig;
    // A pen lowered by hand, away from the corner.
    rig.machine.ChangePen(1);
    rig.machine.DownPen();
    rig.machine.Move2XY(100, 100);
    QVERIFY(rig.machine.state().PenIsDown);

    rig.setList("PA200,100;", 1.0f);
    DrawIt(rig.machine);

    const QList<QPoint> ink = inkPixels(rig.machine.sheet().image(), toQRgb(DefaultPaperColor));
    QVERIFY(!ink.isEmpty());
    for (const QPoint& p : ink) {
        QVERIFY2(p.y() == 558 - 100 && p.x() >= 99 && p.x() <= 200,
                 qPrintable(QString("ink at %1, %2").arg(p.x()).arg(p.y())));
    }
    QCOMPARE(rig.pixel(150, 458), toQRgb(DefaultPenColors[1]));
}

void DrawingTest::oneActionAtATime()
{
    Rig rig;
    rig.addDrawing("Other.plt", "PA1,1;");
    rig.setList("PA10,10;PA20,20;PA30,30;", 1.0f);
    rig.host.onYield = [&] {
        // Clicks that land in the run's yields: Test, a named load, a second run.
        PlotTestDrawing(rig.machine, rig.questions);
        LoadDrawing(rig.machine, rig.questions, "Other.plt");
        DrawIt(rig.machine);
    };
    DrawIt(rig.machine);
    QCOMPARE(rig.host.runsStarted, 1);
    QCOMPARE(rig.drawing.commandCount(), 3);
    QCOMPARE(rig.host.progress.last(), QString("3 - 3"));
    QVERIFY(rig.questions.asked.isEmpty());

    // Nor inside a pen exchange outside a run.
    rig.host.onYield = [&] {
        DrawIt(rig.machine);
        LoadDrawing(rig.machine, rig.questions, "Other.plt");
    };
    rig.machine.ChangePen(4);
    QCOMPARE(rig.host.runsStarted, 1);
    QCOMPARE(rig.drawing.commandCount(), 3);
}

void DrawingTest::shutdownEndsTheRun()
{
    Rig rig;
    rig.setList("PA10,10;PA20,20;PA30,30;", 1.0f);
    rig.host.onYield = [&] { rig.host.shuttingDown = true; };
    DrawIt(rig.machine);
    QCOMPARE(rig.host.progress.last(), QString("1 - 3"));
    QCOMPARE(rig.host.yields, 1);
    QVERIFY(!rig.machine.state().Drawing);
}

void DrawingTest::resetDuringRunEndsIt()
{
    // An eject in a yield resets the machine and empties the list under the run.
    Rig rig;
    rig.setList("SP0;PD10,10;PD20,20;PD30,30;", 1.0f);
    bool reset = false;
    rig.host.onYield = [&] {
        if (!reset && rig.host.progress.last() == "2 - 4") {
            reset = true;
            rig.machine.ResetMachine();
        }
    };
    DrawIt(rig.machine);
    QCOMPARE(rig.drawing.commandCount(), 0);
    QCOMPARE(rig.host.progress.last(), QString("0 - 0")); // the reset's text; nothing after it
    QCOMPARE(rig.host.runsEnded, 1);
    QVERIFY(!rig.machine.state().Drawing);
}

// ----------------------------------------------------------------------------------- bitmap

void DrawingTest::bitmapIs24BitBottomUp()
{
    QImage img(3, 2, QImage::Format_RGB32);
    img.setPixel(0, 0, qRgb(1, 2, 3));
    img.setPixel(1, 0, qRgb(4, 5, 6));
    img.setPixel(2, 0, qRgb(7, 8, 9));
    img.setPixel(0, 1, qRgb(10, 11, 12));
    img.setPixel(1, 1, qRgb(13, 14, 15));
    img.setPixel(2, 1, qRgb(16, 17, 18));
    const QByteArray bmp = encodeBitmap24(img);

    auto u32 = [&](int at) {
        quint32 v;
        std::memcpy(&v, bmp.constData() + at, 4);
        return qFromLittleEndian(v);
    };
    auto u16 = [&](int at) { return quint16(uchar(bmp[at]) | uchar(bmp[at + 1]) << 8); };
    QCOMPARE(bmp.left(2), QByteArray("BM"));
    QCOMPARE(u32(2), quint32(bmp.size()));
    QCOMPARE(u32(10), 54u);
    QCOMPARE(u32(18), 3u);
    QCOMPARE(u32(22), 2u);
    QCOMPARE(u16(28), quint16(24));
    QCOMPARE(bmp.size(), 54 + 2 * 12); // 9 bytes a row padded to 12
    // The bottom row first, blue-green-red.
    QCOMPARE(bmp.mid(54, 12), QByteArray("\x0c\x0b\x0a\x0f\x0e\x0d\x12\x11\x10\0\0\0", 12));
    QCOMPARE(bmp.mid(66, 12), QByteArray("\x03\x02\x01\x06\x05\x04\x09\x08\x07\0\0\0", 12));

    TempFolder folder;
    const QString path = folder.file("sheet.bmp");
    QString error;
    const QImage sheet = Rig().machine.sheet().image();
    QVERIFY(writeBitmap(sheet, path, &error));
    const QImage back(path);
    QCOMPARE(back.size(), QSize(792, 559));
    QCOMPARE(back.convertToFormat(QImage::Format_RGB32),
             sheet.convertToFormat(QImage::Format_RGB32));
}

void DrawingTest::bitmapWriteFailureNamesTheFile()
{
    TempFolder folder;
    const QString path = folder.file("no/such/folder/sheet.bmp");
    QString error;
    QVERIFY(!writeBitmap(QImage(4, 4, QImage::Format_RGB32), path, &error));
    QVERIFY2(error.contains("sheet.bmp"), qPrintable(error));
    QVERIFY(!QFile::exists(path));
}

QTEST_GUILESS_MAIN(DrawingTest)
#include "tst_drawing.moc"
