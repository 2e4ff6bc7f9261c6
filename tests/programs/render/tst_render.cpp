#include "RecordingHost.h"
#include "TempFolder.h"
#include "drawing/DrawingRun.h"
#include "drawing/Loader.h"
#include "drawing/PlotTime.h"
#include "machine/Machine.h"
#include "settings/SettingsFile.h"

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

Result render(const QStringList& args)
{
    QProcess p;
    p.start(QStringLiteral(DUCTORA_RENDER), args);
    if (!p.waitForFinished(120000))
        return {};
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(),
            p.readAllStandardError()};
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
    void pngWhenAskedInAnyCase();
    void sameSheetAsTheWindow_data();
    void sameSheetAsTheWindow();
    void settingsFile();
    void hpglReading_data();
    void hpglReading();
    void spritesOnlyWhenAsked();
    void emptyDrawingIsAnEmptySheet();
    void unreadableOrUnwritable();
    void badArguments_data();
    void badArguments();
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
    QCOMPARE(r.out, expected + "\n");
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

void RenderTest::pngWhenAskedInAnyCase()
{
    TempFolder folder;
    const QString file = folder.write("l.plt", LShape);
    QCOMPARE(render({"-o", folder.file("l.PnG"), file}).exitCode, 0);
    QCOMPARE(render({"-o", folder.file("l.bmp"), file}).exitCode, 0);
    QCOMPARE(folder.read("l.PnG").left(4), QByteArray("\x89PNG"));
    const QImage png = QImage(folder.file("l.PnG")).convertToFormat(QImage::Format_RGB32);
    const QImage bmp = QImage(folder.file("l.bmp")).convertToFormat(QImage::Format_RGB32);
    QCOMPARE(png, bmp);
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
void RenderTest::hpglReading_data()
{
    QTest::addColumn<bool>("hpgl");
    QTest::addColumn<QString>("pensUsed");
    QTest::addColumn<int>("maxY");
    QTest::addColumn<int>("unrecognised");
    QTest::addColumn<QString>("firstUnrecognised");

    const QString skipped = R"([{"offset":26,"text":"ZZ9;"},{"offset":30,"text":"QQ;"}])";
    QTest::newRow("dialect") << false << "2" << 0 << 2 << skipped;
    QTest::newRow("--hpgl") << true << "1" << 200 << 2 << skipped;
}

void RenderTest::hpglReading()
{
    QFETCH(bool, hpgl);
    QFETCH(QString, pensUsed);
    QFETCH(int, maxY);
    QFETCH(int, unrecognised);
    QFETCH(QString, firstUnrecognised);

    TempFolder folder;
    const QString file = folder.write("two.hpgl", "SP1;PU0,0;PD100,0,100,200;ZZ9;QQ;");
    QStringList args = {"--info", file};
    if (hpgl)
        args.prepend("--hpgl");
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
        r.out,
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

QTEST_GUILESS_MAIN(RenderTest)
#include "tst_render.moc"
