#include "RecordingHost.h"
#include "TempFolder.h"
#include "drawing/DrawingRun.h"
#include "drawing/Loader.h"
#include "drawing/PlotTime.h"
#include "machine/Machine.h"
#include "settings/SettingsFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>

#include <optional>

using namespace ductora;
using namespace ductora::test;

namespace {

struct Result {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

Result render(const QStringList& args, const QProcessEnvironment& environment = {})
{
    QProcess p;
    if (!environment.isEmpty())
        p.setProcessEnvironment(environment);
    p.start(QStringLiteral(DUCTORA_RENDER), args);
    if (!p.waitForFinished(120000))
        return {};
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(),
            p.readAllStandardError()};
}

// The line without the plot report, which comes last and has a test of its own
// (tst_renderreport).
QByteArray withoutReport(const QByteArray& out)
{
    const qsizetype at = out.indexOf(",\"report\":");
    return at < 0 ? out : out.left(at) + "}\n";
}

QJsonObject infoOf(const Result& r)
{
    const QList<QByteArray> lines = r.out.trimmed().split('\n');
    return QJsonDocument::fromJson(lines.last()).object();
}

// The paper a freshly started window leaves after plotting `path` with these settings, or
// with `sprites` the sheet as it shows it, the carriage and the holder over the paper.
QImage windowSheet(const QString& path, const Settings& chosen,
                   std::optional<float> scale = std::nullopt,
                   DrawingReading reading = DrawingReading::Dialect, bool sprites = false)
{
    RecordingHost host;
    Settings settings = chosen;
    DrawingDocument drawing;
    Machine machine(host, settings, drawing,
                    MachinePictures::fromResources().withPenColors(settings.PenColors),
                    QDir::tempPath());
    machine.setupGeometry(BoardLayout{792, 559, 16, 514, 66});
    machine.ResetMachine();
    DrawingDocument loaded;
    QString error;
    if (!readDrawing(path, "x", 792, 559, loaded, &error, reading))
        return {};
    if (scale)
        loaded.DrawScale = *scale;
    machine.drawing() = std::move(loaded);
    DrawIt(machine);
    if (sprites)
        return host.shown();
    return machine.sheet().image().convertToFormat(QImage::Format_RGB32);
}

// A short L of pen 1 at scale 1: row 458 from column 100 to 300, column 300 up to row 358;
// the pen then goes up and away to (700, 400).
const QByteArray LShape = "SP0;PU100,100;PD300,100;PD300,200;PU700,400;";

} // namespace

class RenderTest : public QObject {
    Q_OBJECT

private slots:
    void commandsAsRead();
    void info_data();
    void info();
    void exchangesAndPlotTime();
    void plotTimeModelAgrees_data();
    void plotTimeModelAgrees();
    void renderedLineIsExact();
    void pictureFollowsTheExtension_data();
    void pictureFollowsTheExtension();
    void unknownPictureNameIsRefused_data();
    void unknownPictureNameIsRefused();
    void sameSheetAsTheWindow_data();
    void sameSheetAsTheWindow();
    void settingsFile();
    void missingCharactersTold_data();
    void missingCharactersTold();
    void hpglReading_data();
    void hpglReading();
    void spritesOnlyWhenAsked();
    void readingByContent_data();
    void readingByContent();
    void emptyDrawingIsAnEmptySheet();
    void unreadableOrUnwritable();
    void badArguments_data();
    void badArguments();
    void qtGuiOnlyForAPicture_data();
    void qtGuiOnlyForAPicture();
    void aMissingPartIsNamed_data();
    void aMissingPartIsNamed();
    void everyPageOnASheetOfItsOwn_data();
    void everyPageOnASheetOfItsOwn();
    void pageOutOfRange_data();
    void pageOutOfRange();
};

void RenderTest::commandsAsRead()
{
    TempFolder folder;
    const QString file = folder.write(
        "c.plt", QByteArray("SP2.4;PA10.5,20.5;\r\nPD1,2;BK1e40,0;\"\\;\xe9Z;\x01;BK0.1,0;SP16;"));
    const Result r = render({"--commands", "--info", file});
    QCOMPARE(r.exitCode, 0);
    const QList<QByteArray> lines = r.out.split('\n');
    const QList<QByteArray> expected = {
        R"({"mnemonic":"SP","arg1":3.4,"arg2":-1})",
        R"({"mnemonic":"PA","arg1":10,"arg2":20})",
        R"({"mnemonic":"\r\n","arg1":-1,"arg2":-1})",
        R"({"mnemonic":"BK","arg1":null,"arg2":-1})",
        R"({"mnemonic":"\"\\","arg1":-1,"arg2":-1})",
        "{\"mnemonic\":\"\xc3\xa9Z\",\"arg1\":-1,\"arg2\":-1}",
        R"({"mnemonic":"\u0001;","arg1":-1,"arg2":-1})",
        R"({"mnemonic":"BK","arg1":0.1,"arg2":-1})",
        R"({"mnemonic":"SP","arg1":-1,"arg2":-1})",
    };
    QCOMPARE(lines.mid(0, expected.size()), expected);
    // Every line is JSON, and the numbers read back as the same 32-bit reals.
    QCOMPARE(QJsonDocument::fromJson(lines[5]).object()["mnemonic"].toString(),
             QString::fromLatin1("\xe9Z"));
    QCOMPARE(float(QJsonDocument::fromJson(lines[0]).object()["arg1"].toDouble()), 3.4f);
    QCOMPARE(float(QJsonDocument::fromJson(lines[7]).object()["arg1"].toDouble()), 0.1f);
    // The info line comes last.
    QCOMPARE(lines.size(), expected.size() + 2);
    QCOMPARE(
        lines[expected.size()],
        QByteArray(R"({"commands":9,"maxX":10,"maxY":20,"scale":27.95,"pensUsed":[3],)"
                   R"("unrecognised":5,"firstUnrecognised":[{"offset":18,"text":"\r\nPD1,2;"},)"
                   R"({"offset":35,"text":"\"\\;"},)"
                   "{\"offset\":38,\"text\":\"\xc3\xa9Z;\"},"
                   R"({"offset":41,"text":"\u0001;"},{"offset":51,"text":"SP16;"}]})"));
}

void RenderTest::info_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QByteArray>("expected");
    const QByteArray base = R"({"commands":2,"maxX":200,"maxY":50,"scale":3.96,"pensUsed":[],)"
                            R"("unrecognised":0,"firstUnrecognised":[])";
    // Moves to (396, 198) and (792, 99), 396 units each; strides of 20 when fast.
    QTest::newRow("read only") << QStringList{} << base + "}";
    QTest::newRow("factory: fast")
        << QStringList{"-o", "OUT"} << base + R"(,"steps":40,"exchanges":0,"plotMs":40})";
    QTest::newRow("not fast") << QStringList{"-o", "OUT", "--no-fast"}
                              << base + R"(,"steps":792,"exchanges":0,"plotMs":792})";
    QTest::newRow("jump") << QStringList{"-o", "OUT", "--jump"}
                          << base + R"(,"steps":2,"exchanges":0,"plotMs":2})";
    QTest::newRow("no jump, fast") << QStringList{"--no-jump", "--fast", "-o", "OUT"}
                                   << base + R"(,"steps":40,"exchanges":0,"plotMs":40})";
    QTest::newRow("scale") << QStringList{"--scale", "0.5"}
                           << QByteArray(
                                  R"({"commands":2,"maxX":200,"maxY":50,"scale":0.5,"pensUsed":[],)"
                                  R"("unrecognised":0,"firstUnrecognised":[]})");
    QTest::newRow("scale, run")
        << QStringList{"--scale", "1", "-o", "OUT", "--no-fast"}
        << QByteArray(
               R"({"commands":2,"maxX":200,"maxY":50,"scale":1,"pensUsed":[],"unrecognised":0,)"
               R"("firstUnrecognised":[],"steps":200,"exchanges":0,"plotMs":200})");
}

void RenderTest::info()
{
    QFETCH(QStringList, options);
    QFETCH(QByteArray, expected);
    TempFolder folder;
    const QString file = folder.write("i.plt", "PA100,50;PA200,25;");
    options.replaceInStrings(QRegularExpression("^OUT$"), folder.file("out.bmp"));
    const Result r = render(options + QStringList{"--info", file});
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(withoutReport(r.out), expected + "\n");
}

void RenderTest::exchangesAndPlotTime()
{
    TempFolder folder;
    // Pen 1, then pen 3 (two carousel steps), then 3 again (no exchange), then no pen at all.
    const QString file = folder.write("x.plt", "SP0;SP2;SP2;SP99;");
    const Result r = render({"--info", "-o", folder.file("x.bmp"), file});
    QCOMPARE(r.exitCode, 0);
    const QJsonObject info = infoOf(r);
    QCOMPARE(info["pensUsed"].toArray(), QJsonArray({1, 3}));
    QCOMPARE(info["exchanges"].toInt(), 2);
    // Each exchange from (0, 0): 40 steps of 1 ms to the store, the 11-step back-off and the
    // 16-step approach at 10 ms, 500 ms on each carousel picture (one, then two), and 40
    // steps of 1 ms back to (0, 0). 850 + 1350 ms.
    QCOMPARE(info["plotMs"].toInt(), 2200);
}

void RenderTest::plotTimeModelAgrees_data()
{
    QTest::addColumn<QString>("drawing");
    QTest::addColumn<QStringList>("options");
    for (const char* name : {"TestDuctora.PLT", "House.plt", "Rosette.plt", "Spiral.plt"}) {
        QTest::addRow("%s", name) << QString(name) << QStringList{};
        QTest::addRow("%s slow, jump", name) << QString(name) << QStringList{"--no-fast", "--jump"};
    }
}

// The renderer's plotMs, measured on its virtual clock, is what the model works out from a
// freshly started machine before anything is drawn.
void RenderTest::plotTimeModelAgrees()
{
    QFETCH(QString, drawing);
    QFETCH(QStringList, options);
    TempFolder folder;
    const QString path = QStringLiteral(DUCTORA_DRAWINGS "/") + drawing;
    const Result r = render(options + QStringList{"--info", "-o", folder.file("o.bmp"), path});
    QCOMPARE(r.exitCode, 0);

    RecordingHost host;
    Settings settings;
    settings.FastMovement = !options.contains("--no-fast");
    settings.QuickJump = options.contains("--jump");
    DrawingDocument unused;
    Machine machine(host, settings, unused, MachinePictures::fromResources(), QDir::tempPath());
    machine.setupGeometry(BoardLayout{792, 559, 16, 514, 66});
    machine.ResetMachine();
    DrawingDocument d;
    QVERIFY(readDrawing(path, "x", 792, 559, d, nullptr));
    const std::int64_t model = plotTimeMs(d.Commands, d.DrawScale, machine.state(), settings);
    QVERIFY(model > 0);
    QCOMPARE(qint64(infoOf(r)["plotMs"].toDouble()), qint64(model));
}

void RenderTest::renderedLineIsExact()
{
    TempFolder folder;
    const QString file = folder.write("l.plt", LShape);
    const QString out = folder.file("l.bmp");
    const Result r = render({"--scale", "1", "-o", out, file});
    QCOMPARE(r.exitCode, 0);
    QVERIFY(r.out.isEmpty());

    const QByteArray bytes = folder.read("l.bmp");
    QCOMPARE(bytes.left(2), QByteArray("BM"));
    QCOMPARE(uchar(bytes[28]), uchar(24)); // bits a pixel
    const QImage sheet = QImage::fromData(bytes, "BMP").convertToFormat(QImage::Format_RGB32);
    QCOMPARE(sheet.size(), QSize(792, 559));

    // The paper alone: the line, and paper wherever the carriage went or stands.
    const QRgb paper = toQRgb(DefaultPaperColor);
    const QRgb ink = toQRgb(DefaultPenColors[1]);
    int inked = 0;
    for (int y = 0; y < 559; ++y) {
        for (int x = 0; x < 792; ++x) {
            const bool onLine =
                (y == 458 && x >= 100 && x <= 300) || (x == 300 && y >= 358 && y <= 458);
            const QRgb p = sheet.pixel(x, y);
            if (onLine) {
                QVERIFY2(p == ink, qPrintable(QString("%1,%2").arg(x).arg(y)));
                ++inked;
            } else {
                QVERIFY2(p == paper, qPrintable(QString("%1,%2").arg(x).arg(y)));
            }
        }
    }
    QCOMPARE(inked, 201 + 100);
}

// A PNG's colour type stands in byte 25: 3 for a palette, 2 for RGB, 6 for RGB with alpha.
static int pngColourType(const QByteArray& file)
{
    return file.size() > 25 && file.startsWith("\x89PNG") ? int(uchar(file[25])) : -1;
}

void RenderTest::pictureFollowsTheExtension_data()
{
    QTest::addColumn<QString>("drawing");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("name");
    const QString test = QStringLiteral(DUCTORA_DRAWINGS "/TestDuctora.PLT");
    QTest::newRow("test drawing, .png") << test << QStringList{} << "t.png";
    QTest::newRow("test drawing, .PnG") << test << QStringList{} << "t.PnG";
    QTest::newRow("test drawing, .BMP") << test << QStringList{} << "t.BMP";
    // The sheet with the bar and the holder on it still has fewer than 256 colours.
    QTest::newRow("with the sprites, .png") << test << QStringList{"--sprites"} << "t.png";
    QTest::newRow("HP-GL, .png") << QStringLiteral(DUCTORA_HPGL_CORPUS "/gnuplot-bars.pcl")
                                 << QStringList{"--hpgl"} << "g.png";
}

// Whatever the format, the picture holds exactly the sheet the window leaves.
void RenderTest::pictureFollowsTheExtension()
{
    QFETCH(QString, drawing);
    QFETCH(QStringList, options);
    QFETCH(QString, name);
    TempFolder folder;
    const QString out = folder.file(name);
    QCOMPARE(render(options + QStringList{"-o", out, drawing}).exitCode, 0);
    const QByteArray bytes = folder.read(name);
    if (name.endsWith(".png", Qt::CaseInsensitive)) {
        QCOMPARE(pngColourType(bytes), 3);
    } else {
        QVERIFY(bytes.startsWith("BM"));
    }
    const QImage sheet =
        windowSheet(drawing, Settings{}, std::nullopt,
                    options.contains("--hpgl") ? DrawingReading::Hpgl : DrawingReading::Dialect,
                    options.contains("--sprites"));
    QVERIFY(!sheet.isNull());
    QCOMPARE(QImage::fromData(bytes).convertToFormat(QImage::Format_RGB32), sheet);
}

void RenderTest::unknownPictureNameIsRefused_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("JPEG") << "x.jpg";
    QTest::newRow("no extension") << "x";
    QTest::newRow("png inside the name") << "x.png.txt";
    QTest::newRow("longer extension") << "x.bmpx";
    QTest::newRow("only the dot") << "x.";
}

void RenderTest::unknownPictureNameIsRefused()
{
    QFETCH(QString, name);
    TempFolder folder;
    const QString file = folder.write("l.plt", LShape);
    const Result r = render({"-o", folder.file(name), file});
    QCOMPARE(r.exitCode, 2);
    QVERIFY2(r.err.contains(".png or .bmp"), r.err.constData());
    QVERIFY(!QFileInfo::exists(folder.file(name)));
}

void RenderTest::sameSheetAsTheWindow_data()
{
    QTest::addColumn<QString>("drawing");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<bool>("fast");
    QTest::addColumn<bool>("jump");
    const QString test = QStringLiteral(DUCTORA_DRAWINGS "/TestDuctora.PLT");
    QTest::newRow("test drawing, factory") << test << QStringList{} << true << false;
    QTest::newRow("test drawing, slow, jumping")
        << test << QStringList{"--no-fast", "--jump"} << false << true;
    QTest::newRow("house") << QStringLiteral(DUCTORA_DRAWINGS "/House.plt") << QStringList{} << true
                           << false;
    // Real HP-GL: labels, fills and several pens, read as HP-GL by both.
    QTest::newRow("HP-GL/2 with PCL, gnuplot")
        << QStringLiteral(DUCTORA_HPGL_CORPUS "/gnuplot-bars.pcl") << QStringList{"--hpgl"} << true
        << false;
    QTest::newRow("HP-GL, AutoCAD") << QStringLiteral(DUCTORA_HPGL_CORPUS "/hp2xx-acad.hp")
                                    << QStringList{"--hpgl"} << true << false;
}

void RenderTest::sameSheetAsTheWindow()
{
    QFETCH(QString, drawing);
    QFETCH(QStringList, options);
    QFETCH(bool, fast);
    QFETCH(bool, jump);
    TempFolder folder;
    const QString out = folder.file("w.bmp");
    QCOMPARE(render(options + QStringList{"-o", out, drawing}).exitCode, 0);
    Settings settings;
    settings.FastMovement = fast;
    settings.QuickJump = jump;
    const QImage window =
        windowSheet(drawing, settings, std::nullopt,
                    options.contains("--hpgl") ? DrawingReading::Hpgl : DrawingReading::Dialect);
    QVERIFY(!window.isNull());
    QCOMPARE(QImage(out).convertToFormat(QImage::Format_RGB32), window);
}

// The same file read both ways: the machine's own dialect unless --hpgl is given; both
// readings report what they skipped.
void RenderTest::missingCharactersTold_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QByteArray>("label");
    QTest::addColumn<QByteArray>("expected"); // the part of the report from "unrecognised" on
    // The lira sign (Roman-8 0xAF) has no glyph in the plotter's fonts.
    QTest::newRow("one missing") << QStringList{"--hpgl"}
                                 << QByteArray("A\xAF"
                                               "B")
                                 << QByteArray(R"("unrecognised":0,"firstUnrecognised":[],)"
                                               R"("missingCharacters":1})");
    QTest::newRow("two missing") << QStringList{"--hpgl"} << QByteArray("\xAF\xAF")
                                 << QByteArray(R"("unrecognised":0,"firstUnrecognised":[],)"
                                               R"("missingCharacters":2})");
    // A label of known characters reads as it always has.
    QTest::newRow("none missing") << QStringList{"--hpgl"} << QByteArray("AB")
                                  << QByteArray(R"("unrecognised":0,"firstUnrecognised":[]})");
    QTest::newRow("on a plotter's page")
        << QStringList{"--hpgl", "--paper", "A4"} << QByteArray("A\xAF")
        << QByteArray(R"("unrecognised":0,"firstUnrecognised":[],"missingCharacters":1,)"
                      R"("queriesAnswered":0,)");
}

// Label characters drawn as boxes are counted in --info.
void RenderTest::missingCharactersTold()
{
    QFETCH(QStringList, options);
    QFETCH(QByteArray, label);
    QFETCH(QByteArray, expected);
    TempFolder folder;
    const QString file =
        folder.write("l.hpgl", "IN;SP1;PU0,0;PD100,100;PA2000,2000;LB" + label + "\x03");
    const Result r = render(options + QStringList{"--info", file});
    QCOMPARE(r.exitCode, 0);
    const QByteArray out = r.out.trimmed();
    QVERIFY2(out.contains(expected), out.constData());
    QCOMPARE(out.contains("missing"), expected.contains("missing"));
    QVERIFY(!QJsonDocument::fromJson(out).isNull());
}

void RenderTest::hpglReading_data()
{
    QTest::addColumn<QString>("readingOption"); // none: the content decides
    QTest::addColumn<QString>("pensUsed");
    QTest::addColumn<int>("maxY");
    QTest::addColumn<int>("unrecognised");
    QTest::addColumn<QString>("firstUnrecognised");

    const QString skipped = R"([{"offset":26,"text":"ZZ9;"},{"offset":30,"text":"QQ;"}])";
    QTest::newRow("--dialect") << "--dialect"
                               << "2" << 0 << 2 << skipped;
    QTest::newRow("--hpgl") << "--hpgl"
                            << "1" << 200 << 2 << skipped;
    // Several pairs in one PD, and commands the machine's own reading does not know.
    QTest::newRow("by content") << ""
                                << "1" << 200 << 2 << skipped;
}

void RenderTest::hpglReading()
{
    QFETCH(QString, readingOption);
    QFETCH(QString, pensUsed);
    QFETCH(int, maxY);
    QFETCH(int, unrecognised);
    QFETCH(QString, firstUnrecognised);

    TempFolder folder;
    const QString file = folder.write("two.hpgl", "SP1;PU0,0;PD100,0,100,200;ZZ9;QQ;");
    QStringList args = {"--info", file};
    if (!readingOption.isEmpty())
        args.prepend(readingOption);
    const Result r = render(args);
    QCOMPARE(r.exitCode, 0);
    const QJsonObject info = infoOf(r);
    QStringList pens;
    for (const QJsonValue& p : info["pensUsed"].toArray())
        pens << QString::number(p.toInt());
    QCOMPARE(pens.join(','), pensUsed);
    QCOMPARE(info["maxY"].toInt() > 0, maxY > 0);
    QCOMPARE(info["unrecognised"].toInt(-1), unrecognised);
    QCOMPARE(QJsonDocument(info["firstUnrecognised"].toArray()).toJson(QJsonDocument::Compact),
             firstUnrecognised.toUtf8());
}

void RenderTest::spritesOnlyWhenAsked()
{
    TempFolder folder;
    const QString file = folder.write("l.plt", LShape);
    const QString with = folder.file("with.png");
    const QString without = folder.file("without.png");
    const QString plain = folder.file("plain.png");
    QCOMPARE(render({"--scale", "1", "--sprites", "-o", with, file}).exitCode, 0);
    QCOMPARE(render({"--scale", "1", "--no-sprites", "-o", without, file}).exitCode, 0);
    QCOMPARE(render({"--scale", "1", "--sprites", "--no-sprites", "-o", plain, file}).exitCode, 0);
    const QImage a = QImage(with).convertToFormat(QImage::Format_RGB32);
    const QImage b = QImage(without).convertToFormat(QImage::Format_RGB32);
    QCOMPARE(b.size(), QSize(792, 559));
    // The paper is the default, and of two opposite switches the later one counts.
    QCOMPARE(QImage(plain).convertToFormat(QImage::Format_RGB32), b);
    // Every pixel is paper or the line's ink, and the two sheets differ only where the bar
    // and the holder stood.
    const QRgb paper = toQRgb(DefaultPaperColor);
    const QRgb ink = toQRgb(DefaultPenColors[1]);
    int differing = 0;
    for (int y = 0; y < b.height(); ++y)
        for (int x = 0; x < b.width(); ++x) {
            QVERIFY(b.pixel(x, y) == paper || b.pixel(x, y) == ink);
            if (a.pixel(x, y) != b.pixel(x, y)) {
                ++differing;
                QVERIFY2(x >= 700 - 26 && x < 700 - 26 + 32, qPrintable(QString::number(x)));
            }
        }
    QVERIFY(differing > 559);
}

void RenderTest::settingsFile()
{
    TempFolder folder;
    Settings chosen;
    chosen.QuickJump = true;
    chosen.PaperColor = 0x00FF00;
    chosen.PenColors[1] = 0xFF0000;
    const QString ini = folder.file("Ductora.ini");
    SaveSettings(chosen, ini);
    const QString file = folder.write("l.plt", LShape);
    const QString out = folder.file("s.bmp");

    const Result r =
        render({"--settings", ini, "--info", "--scale", "1", "--sprites", "-o", out, file});
    QCOMPARE(r.exitCode, 0);
    const QImage sheet = QImage(out).convertToFormat(QImage::Format_RGB32);
    QCOMPARE(sheet.pixel(400, 50), toQRgb(0x00FF00));
    QCOMPARE(sheet.pixel(200, 458), toQRgb(0xFF0000));
    // The holder parked at (700, 400) carries pen 1 in its colour of the moment.
    QCOMPARE(sheet.pixel(700, 558 - 400), toQRgb(0xFF0000));
    QCOMPARE(sheet, windowSheet(file, chosen, 1.0f, DrawingReading::Dialect, true));

    // The switches on the command line win over the file's.
    const QJsonObject jumping = infoOf(r);
    const QJsonObject walking =
        infoOf(render({"--settings", ini, "--no-jump", "--info", "--scale", "1", "-o", out, file}));
    QVERIFY(walking["steps"].toInt() > jumping["steps"].toInt());
}

void RenderTest::emptyDrawingIsAnEmptySheet()
{
    TempFolder folder;
    const QString file = folder.write("e.plt", "no commands here");
    const QString out = folder.file("e.bmp");
    const Result r = render({"--info", "-o", out, file});
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(
        withoutReport(r.out),
        QByteArray(R"({"commands":0,"maxX":0,"maxY":0,"scale":1,"pensUsed":[],"unrecognised":0,)"
                   R"("firstUnrecognised":[],"steps":0,"exchanges":0,"plotMs":0})"
                   "\n"));
    QImage blank(792, 559, QImage::Format_RGB32);
    blank.fill(toQRgb(DefaultPaperColor));
    QCOMPARE(QImage(out).convertToFormat(QImage::Format_RGB32), blank);
}

void RenderTest::unreadableOrUnwritable()
{
    TempFolder folder;
    const QString missing = folder.file("missing.plt");
    Result r = render({"--info", missing});
    QCOMPARE(r.exitCode, 1);
    QVERIFY(r.out.isEmpty());
    QCOMPARE(r.err.count('\n'), 1);
    QVERIFY2(r.err.contains("missing.plt"), r.err.constData());

    const QString file = folder.write("l.plt", LShape);
    r = render({"-o", folder.file("no/such/folder/out.bmp"), file});
    QCOMPARE(r.exitCode, 1);
    QCOMPARE(r.err.count('\n'), 1);
    QVERIFY2(r.err.contains("out.bmp"), r.err.constData());

    r = render({"--settings", folder.file("none.ini"), file});
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.err.contains("none.ini"), r.err.constData());
}

// Without --hpgl or --dialect the file is read as the window reads a file named on its command
// line: an HP-GL extension reads HP-GL; under any other name the content decides, so a real
// HP-GL file under .plt is drawn as --hpgl draws it, the machine's own drawing stays its own,
// and a picture is refused.
void RenderTest::readingByContent_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("reading"); // the option that reads it alike, or "" if refused
    const QString fig2dev = QStringLiteral(DUCTORA_HPGL_CORPUS "/fig2dev-figure.hpgl");
    const QString house = QStringLiteral(DUCTORA_DRAWINGS "/House.plt");
    QTest::newRow("fig2dev's HP-GL as .plt") << fig2dev << "boat.plt" << "--hpgl";
    QTest::newRow("fig2dev's HP-GL as .txt") << fig2dev << "boat.txt" << "--hpgl";
    QTest::newRow("the machine's drawing as .plt") << house << "house.plt" << "--dialect";
    QTest::newRow("the machine's drawing as .hpgl") << house << "house.hpgl" << "--hpgl";
    QTest::newRow("the machine's drawing as .HP") << house << "house.HP" << "--hpgl";
    QTest::newRow("a PNG picture as .plt")
        << QStringLiteral(DUCTORA_PICTURES "/carousel_1.png") << "boat.plt" << "";
}

void RenderTest::readingByContent()
{
    QFETCH(QString, source);
    QFETCH(QString, name);
    QFETCH(QString, reading);
    TempFolder folder;
    QFile in(source);
    QVERIFY(in.open(QIODevice::ReadOnly));
    const QString file = folder.write(name, in.readAll());
    const Result chosen = render({"--commands", file});
    if (reading.isEmpty()) {
        QCOMPARE(chosen.exitCode, 1);
        QVERIFY(chosen.out.isEmpty());
        QVERIFY2(chosen.err.contains(name.toUtf8()) && chosen.err.contains("not a drawing"),
                 chosen.err.constData());
        return;
    }
    const Result alike = render({reading, "--commands", file});
    const Result other = render({reading == "--hpgl" ? "--dialect" : "--hpgl", "--commands", file});
    QCOMPARE(chosen.exitCode, 0);
    QVERIFY(chosen.out.count('\n') > 100);
    QCOMPARE(chosen.out, alike.out);
    QVERIFY(chosen.out != other.out); // the two readings differ on every file here
}

void RenderTest::badArguments_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::newRow("nothing") << QStringList{};
    QTest::newRow("no file") << QStringList{"--info"};
    QTest::newRow("unknown option") << QStringList{"--colour", "FILE"};
    QTest::newRow("two files") << QStringList{"FILE", "FILE"};
    QTest::newRow("-o without name") << QStringList{"FILE", "-o"};
    QTest::newRow("scale not a number") << QStringList{"--scale", "abc", "FILE"};
    QTest::newRow("scale with exponent") << QStringList{"--scale", "1e3", "FILE"};
    QTest::newRow("negative scale") << QStringList{"--scale", "-1", "FILE"};
    QTest::newRow("zero scale") << QStringList{"--scale", "0", "FILE"};
    QTest::newRow("settings without name") << QStringList{"FILE", "--settings"};
    QTest::newRow("both readings") << QStringList{"--hpgl", "--dialect", "FILE"};
}

void RenderTest::badArguments()
{
    QFETCH(QStringList, args);
    TempFolder folder;
    args.replaceInStrings(QRegularExpression("^FILE$"), folder.write("f.plt", "PA1,1;"));
    const Result r = render(args);
    QCOMPARE(r.exitCode, 2);
    QVERIFY(r.out.isEmpty());
    QVERIFY2(r.err.contains("usage: ductora-render"), r.err.constData());
}

void RenderTest::qtGuiOnlyForAPicture_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<bool>("gui");
    QTest::addColumn<bool>("network"); // Qt Network and Serial Port, for a plotter's line
    QTest::newRow("--info") << QStringList{"--info", "FILE"} << false << false;
    QTest::newRow("--commands") << QStringList{"--commands", "FILE"} << false << false;
    QTest::newRow("--hpgl --info")
        << QStringList{"--hpgl", "--info", DUCTORA_HPGL_CORPUS "/hp2xx-acad.hp"} << false << false;
    QTest::newRow("--help") << QStringList{"--help"} << false << false;
    QTest::newRow("--version") << QStringList{"--version"} << false << false;
    QTest::newRow("a bad argument") << QStringList{"--colour", "FILE"} << false << false;
    // The picture needs Gui, and shows that the loader's report would name it; the lines stay
    // out of a picture of a file.
    QTest::newRow("-o") << QStringList{"--info", "-o", "OUT", "FILE"} << true << false;
    QTest::newRow("--export") << QStringList{"--export", "SVG", "FILE"} << true << false;
    // A file on a plotter's page goes through the plotter's part, lines and all.
    QTest::newRow("--hpgl --paper")
        << QStringList{"--hpgl", "--paper", "A4", DUCTORA_HPGL_CORPUS "/hp2xx-acad.hp", "-o", "OUT"}
        << true << true;
}

// The dynamic loader names every library it loads: Qt Gui (with its thirty libraries) is
// loaded only when a picture is made, and the line libraries only for a plotter.
void RenderTest::qtGuiOnlyForAPicture()
{
    QFETCH(QStringList, args);
    QFETCH(bool, gui);
    QFETCH(bool, network);
    TempFolder folder;
    args.replaceInStrings(QRegularExpression("^FILE$"), folder.write("f.plt", LShape));
    args.replaceInStrings(QRegularExpression("^OUT$"), folder.file("f.png"));
    args.replaceInStrings(QRegularExpression("^SVG$"), folder.file("f.svg"));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("LD_DEBUG", "libs");
    const Result r = render(args, environment);
    QVERIFY2(r.err.contains("calling init"), "the loader's report is missing");
    QCOMPARE(r.err.contains("libQt6Gui.so"), gui);
    QCOMPARE(r.err.contains("libQt6Network.so"), network);
    QCOMPARE(r.err.contains("libQt6SerialPort.so"), network);
    QCOMPARE(r.err.contains("libQt6Core.so"), true);
    if (gui)
        QVERIFY2(QFileInfo(args.at(args.indexOf(QRegularExpression(".*f\\.(png|svg)$")))).size() >
                     0,
                 "nothing was written");
}

void RenderTest::aMissingPartIsNamed_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::newRow("-o") << QStringList{"-o", "OUT", "FILE"};
    QTest::newRow("--export") << QStringList{"--export", "OUT", "FILE"};
    QTest::newRow("--hpgl --paper") << QStringList{"--hpgl", "--paper", "A4", "FILE", "-o", "OUT"};
}

// A copy of the program without its modules beside it fails with a message and writes nothing,
// even when run from a folder where the modules' relative path leads to the real ones: they are
// looked for from the program's own folder only.
void RenderTest::aMissingPartIsNamed()
{
    QFETCH(QStringList, args);
    TempFolder folder;
    QVERIFY(QDir(folder.path()).mkpath("bin"));
    const QString copy = folder.file("bin/ductora-render");
    QVERIFY(QFile::copy(DUCTORA_RENDER, copy));
    args.replaceInStrings(QRegularExpression("^FILE$"), folder.write("f.hp", "IN;PD100,100;"));
    args.replaceInStrings(QRegularExpression("^OUT$"), folder.file("f.png"));
    QProcess p;
    p.setWorkingDirectory(QFileInfo(DUCTORA_RENDER).absolutePath());
    p.start(copy, args);
    QVERIFY(p.waitForFinished(60000));
    const QByteArray err = p.readAllStandardError();
    QCOMPARE(p.exitCode(), 1);
    QVERIFY2(err.contains("part of ductora-render cannot be loaded"), err.constData());
    QVERIFY(!QFileInfo::exists(folder.file("f.png")));
}

// gnuplot's eject: three plots, each fed out with PG, on the fit and on a plotter's page.
void RenderTest::everyPageOnASheetOfItsOwn_data()
{
    QTest::addColumn<QStringList>("placement");
    QTest::newRow("fit") << QStringList{"--hpgl"};
    QTest::newRow("A4 page") << QStringList{"--hpgl", "--paper", "A4"};
}

void RenderTest::everyPageOnASheetOfItsOwn()
{
    QFETCH(QStringList, placement);
    TempFolder folder;
    const QString file = QStringLiteral(DUCTORA_HPGL_CORPUS "/gnuplot-pages.hpgl");
    const QString out = folder.file("out.png");
    const Result all = render(placement + QStringList{"-o", out, file});
    QCOMPARE(all.exitCode, 0);
    const QStringList names = {out, folder.file("out-2.png"), folder.file("out-3.png")};
    QList<QImage> sheets;
    for (const QString& name : names) {
        const QImage sheet = QImage(name).convertToFormat(QImage::Format_RGB32);
        QVERIFY2(!sheet.isNull(), qPrintable(name));
        sheets << sheet;
    }
    QVERIFY(!QFileInfo::exists(folder.file("out-4.png")));
    // Three different plots: no page repeats another or carries another's lines.
    QVERIFY(sheets[0] != sheets[1] && sheets[1] != sheets[2] && sheets[0] != sheets[2]);
    // --page K plots that page alone, to OUT itself, as the whole run drew it.
    for (int k = 1; k <= 3; ++k) {
        const QString one = folder.file(QStringLiteral("one-%1.png").arg(k));
        const Result r =
            render(placement + QStringList{"--page", QString::number(k), "-o", one, file});
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(QImage(one).convertToFormat(QImage::Format_RGB32), sheets[k - 1]);
        QVERIFY(!QFileInfo::exists(folder.file(QStringLiteral("one-%1-2.png").arg(k))));
    }
    if (placement.contains("--paper"))
        return;
    // --info tells of the pages, which share the commands between them.
    const Result info = render({"--hpgl", "--info", file});
    QCOMPARE(info.exitCode, 0);
    const QJsonObject o = infoOf(info);
    QCOMPARE(o["pages"].toInt(), 3);
    const QJsonArray counts = o["pageCommands"].toArray();
    QCOMPARE(counts.size(), 3);
    int sum = 0;
    for (const QJsonValue& c : counts) {
        QVERIFY(c.toInt() > 0);
        sum += c.toInt();
    }
    QCOMPARE(sum, o["commands"].toInt());
    // The pages' runs together take the time the model gives the whole list: starting a page
    // neither adds a pen exchange nor loses a move.
    const Result run = render({"--hpgl", "--info", "-o", folder.file("timed.png"), file});
    QCOMPARE(run.exitCode, 0);
    const QJsonObject timed = infoOf(run);
    QVERIFY(timed["plotMs"].toInt() > 0);
    QCOMPARE(timed["plotMs"].toInt(), timed["report"].toObject()["plotMs"].toInt());
}

void RenderTest::pageOutOfRange_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("message");
    QTest::newRow("past the last page") << QStringList{"--page", "4"} << QByteArray("3 page");
    QTest::newRow("past the last page on A4")
        << QStringList{"--paper", "A4", "--page", "4"} << QByteArray("3 page");
    QTest::newRow("page 0") << QStringList{"--page", "0"} << QByteArray("--page");
    QTest::newRow("not a number") << QStringList{"--page", "two"} << QByteArray("--page");
}

void RenderTest::pageOutOfRange()
{
    QFETCH(QStringList, args);
    QFETCH(QByteArray, message);
    TempFolder folder;
    const QString out = folder.file("out.png");
    const Result r =
        render(args + QStringList{"--hpgl", "-o", out, DUCTORA_HPGL_CORPUS "/gnuplot-pages.hpgl"});
    QCOMPARE(r.exitCode, 2);
    QVERIFY2(r.err.contains(message), r.err.constData());
    // Nothing for the page that is not there.
    QVERIFY(!QFileInfo::exists(out));
}

QTEST_GUILESS_MAIN(RenderTest)
#include "tst_render.moc"
