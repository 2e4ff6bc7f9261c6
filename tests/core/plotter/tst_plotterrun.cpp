// The machine behind the plotter device: what a sender's bytes draw, and what it is answered,
// however the bytes are cut into blocks on the line.

#include "MachineRig.h"
#include "drawing/DrawingRun.h"
#include "drawing/PlotReader.h"
#include "drawing/PlotterRun.h"
#include "hpgl/HpglImport.h"
#include "plotter/PlotterDevice.h"

#include <QFile>
#include <QTest>

#include <sys/resource.h>

using namespace ductora;
using namespace ductora::test;

namespace {

// The recording host without its records: jobs here run to hundreds of thousands of moves.
class QuietHost : public RecordingHost {
public:
    void showTarget(std::int32_t, std::int32_t) override {}
    void showFrame(const SheetFrame&, const QImage&) override {}
    void yieldOnce() override {}
    void sleepUntilMicros(std::int64_t deadline) override { time.sleepUntilMicros(deadline); }
    void waitUntilMicros(std::int64_t deadline) override { time.sleepUntilMicros(deadline); }
};

struct Result {
    std::vector<QImage> sheets;
    QByteArray answers;
    std::int64_t commands = 0;
    int ioError = 0;
    // The machine as the job left it.
    std::int32_t pen = 0;
    bool penDown = false;
    std::uint64_t exchanges = 0;
};

// Plots `job` arriving in blocks of at most `block` bytes (never more than the buffer's room).
Result plot(const QByteArray& job, qsizetype block)
{
    BasicMachineRig<QuietHost> rig;
    PlotterDevice device;
    Result r;
    device.setOutput([&](const QByteArray& b) { r.answers += b; });
    qsizetype at = 0;
    PlotterRun run(
        rig.machine, device, PlotterPage::a4(),
        [&] {
            const qsizetype n = std::min<qsizetype>({block, job.size() - at, device.freeSpace()});
            if (n <= 0) {
                device.endOfData();
                return;
            }
            device.receive(job.constData() + at, n);
            at += n;
        },
        [&](const QImage& sheet) { r.sheets.push_back(sheet); });
    run.run();
    r.commands = device.commands();
    r.ioError = device.ioError();
    r.pen = rig.machine.state().CurrentPen;
    r.penDown = rig.machine.state().PenIsDown;
    r.exchanges = rig.machine.exchanges();
    return r;
}

// The same bytes read from a file and plotted as a drawing.
Result plotFromFile(const QByteArray& text)
{
    BasicMachineRig<QuietHost> rig;
    DrawingDocument& d = rig.machine.drawing();
    QString error;
    if (!importHpgl(std::string_view(text.constData(), std::size_t(text.size())), d, &error))
        qWarning("%s", qPrintable(error));
    d.DrawScale = fitScale(d.MaxX, d.MaxY, 792, 559);
    DrawIt(rig.machine);
    Result r;
    r.pen = rig.machine.state().CurrentPen;
    r.penDown = rig.machine.state().PenIsDown;
    r.exchanges = rig.machine.exchanges();
    return r;
}

// Every pixel `inked` has away from the paper lies within `reach` pixels of one of `in`'s.
bool inkWithin(const QImage& inked, const QImage& in, int reach)
{
    const QRgb paper = in.pixel(0, 0);
    for (int y = 0; y < inked.height(); ++y)
        for (int x = 0; x < inked.width(); ++x) {
            if (inked.pixel(x, y) == paper)
                continue;
            bool near = false;
            for (int dy = -reach; dy <= reach && !near; ++dy)
                for (int dx = -reach; dx <= reach && !near; ++dx)
                    near = in.valid(x + dx, y + dy) && in.pixel(x + dx, y + dy) != paper;
            if (!near)
                return false;
        }
    return true;
}

QByteArray drawingJob()
{
    // Pen widths change between blocks too.
    return QByteArray("IN;SP1;PU1000,1000;PD3000,1000,3000,3000,1000,3000,1000,1000;"
                      "SP2;PW0.8;PA4000,4000;LBA label across blocks\x03"
                      "PU5000,2000;PM0;PD6000,2000,6000,3000;PM2;FP;EP;PW0.3;"
                      "SC0,100,0,100;PU10,10;PD90,90;SP3;PU2000,5000;CI500;"
                      "DT*;LBanother*;PU;");
}

} // namespace

class TestPlotterRun : public QObject {
    Q_OBJECT

private slots:
    // A job cut into blocks of any size draws the same sheet as the job in one block: labels,
    // polygons and circles split across blocks are read whole.
    void blocksDrawTheSame_data()
    {
        QTest::addColumn<int>("block");
        for (int b : {1, 2, 3, 7, 64})
            QTest::addRow("blocks of %d", b) << b;
    }
    void blocksDrawTheSame()
    {
        QFETCH(int, block);
        const Result whole = plot(drawingJob(), 1 << 20);
        const Result cut = plot(drawingJob(), block);
        QCOMPARE(whole.sheets.size(), std::size_t(1));
        QCOMPARE(cut.sheets.size(), whole.sheets.size());
        QCOMPARE(cut.sheets.front(), whole.sheets.front());
        QCOMPARE(cut.commands, whole.commands);
        // Something was drawn at all.
        QVERIFY(whole.sheets.front() != plot("IN;", 1 << 20).sheets.front());
    }

    // Lines as wide as their pen on the page: the sheet's column across a line holds as many
    // inked pixels as the pen is wide at the page's scale (A4: 559 rows for 8400 units),
    // rounded up, at least one; a dot is a disc as wide.
    void penWidths_data()
    {
        QTest::addColumn<QByteArray>("job");
        QTest::addColumn<int>("pixels");
        const QByteArray line = "PU1000,4000;PD9000,4000;";
        QTest::newRow("0.35 mm by default: 0.93 px") << "IN;SP1;" + line << 1;
        QTest::newRow("PW1: 2.66 px") << "IN;SP1;PW1;" + line << 3;
        QTest::newRow("PW2: 5.32 px") << "IN;SP1;PW2;" + line << 6;
        QTest::newRow("PT0.8 without PW: 2.13 px") << "IN;SP1;PT0.8;" + line << 3;
        QTest::newRow("PW2, a dot") << QByteArray("IN;SP1;PW2;PU5000,4000;PD;PU;") << 6;
    }
    void penWidths()
    {
        QFETCH(QByteArray, job);
        QFETCH(int, pixels);
        const Result r = plot(job, 5);
        QCOMPARE(r.sheets.size(), std::size_t(1));
        const QImage& sheet = r.sheets.front();
        const QRgb paper = sheet.pixel(0, 0);
        int widest = 0;
        for (int x = 0; x < sheet.width(); ++x) {
            int inked = 0;
            for (int y = 0; y < sheet.height(); ++y)
                inked += sheet.pixel(x, y) != paper;
            widest = std::max(widest, inked);
        }
        QCOMPARE(widest, pixels);
    }

    // Output instructions are answered after what stands before them has been plotted, in
    // the plotter's units on the page's P1/P2.
    void answersAfterPlotting_data()
    {
        QTest::addColumn<QByteArray>("job");
        QTest::addColumn<QByteArray>("answers");
        QTest::newRow("OA after a move")
            << QByteArray("PA1000,2000;OA;") << QByteArray("1000,2000,0\r");
        QTest::newRow("OA with the pen down")
            << QByteArray("PD;PA500,500;OA;") << QByteArray("500,500,1\r");
        QTest::newRow("OA in user units scaled onto the page's P1/P2")
            << QByteArray("SC0,100,0,100;PA50,50;OA;") << QByteArray("5603,4121,0\r");
        QTest::newRow("OA after IN: P1/P2 the page's again")
            << QByteArray("IP0,0,100,100;IN;SC0,100,0,100;PA100,100;OA;")
            << QByteArray("10603,7721,0\r");
        // OE answers the plotter's number for why the last command was skipped, and reading it
        // clears it; OS has bit 5 (32) while there is one.
        QTest::newRow("OE 1: an instruction not recognised")
            << QByteArray("ZZ1;OE;OE;") << QByteArray("1\r0\r");
        QTest::newRow("OE 2: IP with three parameters")
            << QByteArray("IP1,2,3;OE;") << QByteArray("2\r");
        QTest::newRow("OE 2: SC with two parameters")
            << QByteArray("SC0,100;OE;") << QByteArray("2\r");
        QTest::newRow("OE 2: more parameters than SP takes")
            << QByteArray("SP1,2;OE;") << QByteArray("2\r");
        QTest::newRow("OE 2: PD with an x and no y")
            << QByteArray("PD100,100,200;OE;") << QByteArray("2\r");
        QTest::newRow("OE 3: a scaling type out of range")
            << QByteArray("SC0,100,0,100,5;OE;") << QByteArray("3\r");
        QTest::newRow("OE 3: RO of 45 degrees") << QByteArray("RO45;OE;") << QByteArray("3\r");
        QTest::newRow("OE 3: a character that is no number")
            << QByteArray("PA10,#;OE;") << QByteArray("3\r");
        // Fills and line types: a count that is wrong is 2, a value out of range 3.
        const QList<std::pair<QByteArray, int>> fillsAndLines = {
            {"RA;", 2},          {"RA100;", 2},     {"EA100,100,200;", 2}, {"RA100,#;", 3},
            {"PM3;", 3},         {"PC1,255,0;", 2}, {"PC1,255;", 2},       {"PC-1,0,0,0;", 3},
            {"PC1.5,0,0,0;", 3}, {"CR0,255,0;", 2}, {"LT9;", 3},           {"LT1,0;", 3},
            {"LT1,2,1,5;", 2},   {"UL9,1;", 3},     {"UL1,-1,1;", 3},      {"UL1,0,0;", 3},
            {"PW-1;", 3},        {"SP-1;", 3},      {"FT1,2,3,4;", 2},
        };
        for (const auto& [command, code] : fillsAndLines)
            QTest::addRow("OE %d: %s", code, command.constData())
                << command + "OE;" << QByteArray::number(code) + "\r";
        QTest::newRow("OE: the last skipped command counts")
            << QByteArray("ZZ;IP1,2,3;OE;") << QByteArray("2\r");
        QTest::newRow("OE 0: a good job")
            << QByteArray("IN;SP1;PD0,0,100,100;PU;OE;") << QByteArray("0\r");
        QTest::newRow("OE 0 after IN clears it") << QByteArray("ZZ;IN;OE;") << QByteArray("0\r");
        QTest::newRow("OS error bit until OE is read")
            << QByteArray("ZZ;OS;OE;OS;") << QByteArray("56\r1\r16\r");
        QTest::newRow("OS error bit for wrong parameters")
            << QByteArray("OS;IP1;OS;") << QByteArray("24\r48\r");
        QTest::newRow("OC") << QByteArray("PR10,10;OC;") << QByteArray("10,10,0\r");
        QTest::newRow("OA after IR: P2 in percent of the hard-clip limits")
            << QByteArray("IR10,10,90,90;SC0,100,0,100;PA100,100;OA;OP;")
            << QByteArray("9936,6949,0\r1104,772,9936,6949\r");
        QTest::newRow("OA after RO90 and IP: P2 of the turned page")
            << QByteArray("RO90;IP;SC0,100,0,100;PA100,100;OC;OP;")
            << QByteArray("7721,10603,0\r521,603,7721,10603\r");
        QTest::newRow("OA stops at the hard-clip limits, OC does not")
            << QByteArray("PA20000,-50;OA;OC;") << QByteArray("11040,0,0\r20000,-50,0\r");
        // Turned a quarter, the limits are 7721 along X and 11040 along Y.
        QTest::newRow("OA after RO90 stops at the turned limits")
            << QByteArray("RO90;PA20000,-50;OA;PA-50,20000;OA;")
            << QByteArray("7721,0,0\r0,11040,0\r");
        QTest::newRow("OA after RO90: the pen kept where it was on paper")
            << QByteArray("PA1000,2000;RO90;OA;") << QByteArray("2000,10040,0\r");
    }
    void answersAfterPlotting()
    {
        QFETCH(QByteArray, job);
        QFETCH(QByteArray, answers);
        for (int block : {1, 1 << 20})
            QCOMPARE(plot(job, block).answers, answers);
    }

    // A job on the line leaves the pen as the same bytes plotted from a file leave it: SP0 and
    // SP; choose no pen to draw with, so the pen that drew stays in the holder; a pen chosen and
    // never drawn with is not fetched; a pen left down is lifted where the drawing ends.
    void jobEndsAsAFileRunEnds_data()
    {
        QTest::addColumn<QByteArray>("job");
        QTest::addColumn<int>("pen"); // in the holder at the end
        const QByteArray line = "IN;SP1;PU1000,1000;PD3000,1000;";
        QTest::newRow("SP0 at the end") << line + "PU;SP0;" << 1;
        QTest::newRow("SP; at the end") << line + "PU;SP;" << 1;
        QTest::newRow("SP0 with the pen down") << line + "SP0;" << 1;
        QTest::newRow("the pen left down") << line << 1;
        QTest::newRow("a pen chosen and never drawn with") << line + "PU;SP3;" << 1;
        QTest::newRow("a second pen drawn with") << line + "SP2;PD4000,2000;PU;SP0;" << 2;
    }
    void jobEndsAsAFileRunEnds()
    {
        QFETCH(QByteArray, job);
        QFETCH(int, pen);
        const Result file = plotFromFile(job);
        for (int block : {1, 1 << 20}) {
            const Result line = plot(job, block);
            QCOMPARE(line.pen, file.pen);
            QCOMPARE(line.penDown, file.penDown);
            QCOMPARE(line.exchanges, file.exchanges);
        }
        QCOMPARE(file.pen, pen);
        QVERIFY(!file.penDown);
    }

    // On the page, RO turns the axes and moves the origin to the turned page's lower left
    // corner: the turned job draws the sheet that the same lines draw in the page's own axes,
    // at the places written out here (turned (x,y) is on paper at RO90 (11040 - y, x), RO180
    // (11040 - x, 7721 - y), RO270 (y, 7721 - x); see tst_hpglpage for the box at P1).
    void turnedOnThePage_data()
    {
        QTest::addColumn<QByteArray>("turned");
        QTest::addColumn<QByteArray>("onPaper");
        const QByteArray box = "IP;SC0,100,0,100;SP1;PU0,0;PD10,0,10,10,0,10,0,0;PU;";
        const QByteArray label = "SI0.3,0.4;LBPen plot\x03";
        QTest::newRow("RO90: box at P1, lower right")
            << "IN;RO90;" + box
            << QByteArray("IN;SP1;PU10437,521;PD10437,1241,9437,1241,9437,521,10437,521;PU;");
        QTest::newRow("RO180: box at P1, upper right")
            << "IN;RO180;" + box
            << QByteArray("IN;SP1;PU10437,7200;PD9437,7200,9437,6480,10437,6480,10437,7200;PU;");
        QTest::newRow("RO270: box at P1, upper left")
            << "IN;RO270;" + box
            << QByteArray("IN;SP1;PU603,7200;PD603,6480,1603,6480,1603,7200,603,7200;PU;");
        QTest::newRow("RO90: a label up the page")
            << "IN;SP1;RO90;PA1000,2000;" + label << "IN;SP1;DI0,1;PA9040,1000;" + label;
        QTest::newRow("RO180: a label leftwards")
            << "IN;SP1;RO180;PA1000,2000;" + label << "IN;SP1;DI-1,0;PA10040,5721;" + label;
        QTest::newRow("RO270: a label down the page")
            << "IN;SP1;RO270;PA1000,2000;" + label << "IN;SP1;DI0,-1;PA2000,6721;" + label;
    }
    void turnedOnThePage()
    {
        QFETCH(QByteArray, turned);
        QFETCH(QByteArray, onPaper);
        const Result a = plot(turned, 7);
        const Result b = plot(onPaper, 7);
        QCOMPARE(a.sheets.size(), std::size_t(1));
        QCOMPARE(b.sheets.size(), std::size_t(1));
        QVERIFY(b.sheets.front() != plot("IN;", 7).sheets.front());
        if (turned.contains("LB")) {
            // A label's strokes may round their halves the other way: a pixel apart at most.
            QVERIFY(inkWithin(a.sheets.front(), b.sheets.front(), 1));
            QVERIFY(inkWithin(b.sheets.front(), a.sheets.front(), 1));
        } else {
            QCOMPARE(a.sheets.front(), b.sheets.front());
        }
    }

    // fig2dev's portrait figure (RO90 and a P1/P2 mirrored in Y) on the A4 page: drawn on the
    // paper, the same in blocks of any size, and its first arc's end where the rule puts it.
    // By hand: SC-1.8878,6.2085,-2.3504,8.1271 onto IP0,11176,8636,0 maps the user point
    // (4.25,1.75) to turned (6546.9, 6802.2), which RO90 puts on paper at (4237.8, 6546.9).
    void portraitFigureOnTheA4Page()
    {
        QFile file(QStringLiteral(DUCTORA_HPGL_CORPUS "/fig2dev-figure-a4.hpgl"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray job = file.readAll();
        const Result whole = plot(job, 1 << 20);
        QCOMPARE(whole.sheets.size(), std::size_t(1));
        const QImage& sheet = whole.sheets.front();
        for (int block : {1, 64})
            QCOMPARE(plot(job, block).sheets.front(), sheet);

        const QImage blank = plot("IN;", 7).sheets.front();
        const QImage marker = plot("IN;SP1;PU4238,6547;PD;PU;", 7).sheets.front();
        int inked = 0;
        for (int y = 0; y < sheet.height(); ++y)
            for (int x = 0; x < sheet.width(); ++x)
                inked += sheet.pixel(x, y) != blank.pixel(x, y);
        QVERIFY2(inked > 2000, qPrintable(QString::number(inked)));
        QVERIFY(marker != blank);
        QVERIFY(inkWithin(marker, sheet, 2));
        // Not so anywhere: a marker a centimetre to its right finds none of the figure's ink.
        QVERIFY(!inkWithin(plot("IN;SP1;PU4638,6547;PD;PU;", 7).sheets.front(), sheet, 2));
    }

    // PG ejects: a sheet per page that holds a drawing.
    void pages()
    {
        const Result r = plot("PD;PA100,100;PG;PG;PU;PD;PA200,900;PG;PU;", 5);
        QCOMPARE(r.sheets.size(), std::size_t(2));
        QVERIFY(r.sheets[0] != r.sheets[1]);
    }

    // A sender as HP's interfacing chapters describe it: it asks ESC.B before every block and
    // sends at most what the answer allows. A 2 MB job arrives whole, nothing lost or doubled,
    // and the first 50 answers are the buffer's true free space at the moment they were given.
    void querySender()
    {
        // Relative moves: a byte lost or doubled anywhere moves everything after it on the sheet.
        QByteArray job = "IN;SP1;PU1000,1000;";
        for (int i = 0; job.size() < 2 * 1024 * 1024; ++i) {
            job += "PR" + QByteArray::number(i % 7) + ",3;PR-" + QByteArray::number(i % 7) + ",-3;";
            if (i % 64 == 0) {
                const QByteArray dx = QByteArray::number(i % 4000);
                job += "PD;PR" + dx + ",3000;PR-" + dx + ",-3000;PU;";
            }
        }
        BasicMachineRig<QuietHost> rig;
        PlotterDevice device;
        QByteArray line;
        device.setOutput([&](const QByteArray& b) { line += b; });
        qsizetype at = 0;
        int asked = 0;
        std::vector<QImage> sheets;
        PlotterRun run(
            rig.machine, device, PlotterPage::a4(),
            [&] {
                if (at >= job.size()) {
                    device.endOfData();
                    return;
                }
                line.clear();
                device.receive("\x1b.B", 3);
                QVERIFY(line.endsWith('\r'));
                const qsizetype room = line.chopped(1).toLongLong();
                if (++asked <= 50)
                    QCOMPARE(room, device.freeSpace());
                const qsizetype n = std::min<qsizetype>(room, job.size() - at);
                device.receive(job.constData() + at, n);
                at += n;
            },
            [&](const QImage& sheet) { sheets.push_back(sheet); });
        run.run();
        QVERIFY(asked > 2000); // the job really went through the 1024-byte buffer
        QCOMPARE(device.ioError(), 0);
        QCOMPARE(device.bytesReceived(), job.size() + 3 * asked);
        const Result whole = plot(job, job.size());
        QCOMPARE(device.commands(), whole.commands);
        QCOMPARE(sheets.size(), std::size_t(1));
        QCOMPARE(sheets.front(), whole.sheets.front());
    }

    // A gigabyte through the device and the import: memory stays bounded (the buffer, not the
    // job), and the run ends.
    void gigabyteStream()
    {
        BasicMachineRig<QuietHost> rig;
        PlotterDevice device;
        QByteArray pattern;
        while (pattern.size() < 60000)
            pattern += "PU1,1;PU2,2;;;\x1b.B\r\n;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;";
        std::int64_t sent = 0;
#if defined(__SANITIZE_ADDRESS__)
        constexpr std::int64_t Total = std::int64_t(1) << 26; // the sanitizers are ten times slower
#else
        constexpr std::int64_t Total = std::int64_t(1) << 30;
#endif
        qsizetype at = 0;
        std::int64_t answered = 0;
        device.setOutput([&](const QByteArray&) { ++answered; });
        PlotterRun run(rig.machine, device, PlotterPage::a4(),
                       [&] {
                           if (sent >= Total) {
                               device.endOfData();
                               return;
                           }
                           const qsizetype n =
                               std::min<qsizetype>(device.freeSpace(), pattern.size() - at);
                           device.receive(pattern.constData() + at, n);
                           at = (at + n) % pattern.size();
                           sent += n;
                       },
                       {});
        run.run();
        rusage use{};
        getrusage(RUSAGE_SELF, &use);
        QVERIFY(sent >= Total);
        QVERIFY(answered > 1000);
#if !defined(__SANITIZE_ADDRESS__)
        // (Under AddressSanitizer freed memory is held in quarantine: the bound is the normal
        // build's to check.)
        QVERIFY2(use.ru_maxrss < 300 * 1024, qPrintable(QString::number(use.ru_maxrss)));
#endif
    }
};

QTEST_GUILESS_MAIN(TestPlotterRun)
#include "tst_plotterrun.moc"
