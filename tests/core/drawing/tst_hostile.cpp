// Hostile plot files: whatever bytes a file holds, the loader gives a drawing or a clear
// message, the renderer ends with a drawing or that message, and a run over the list ends
// with the pen on the sheet.

#include "RecordingHost.h"
#include "TempFolder.h"
#include "TestPictures.h"
#include "common/Rounding.h"
#include "drawing/DrawingRun.h"
#include "drawing/Loader.h"
#include "drawing/PlotReader.h"
#include "machine/Machine.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QTest>

#include <cmath>
#include <limits>

using namespace ductora;
using namespace ductora::test;

namespace {

constexpr std::int32_t BoardWidth = 792;
constexpr std::int32_t BoardHeight = 559;

// Keeps only the last progress label: a run over millions of commands would otherwise
// hold millions of them.
class QuietHost : public RecordingHost {
public:
    void showProgress(std::int64_t current, std::int64_t count) override
    {
        progress = QStringList{progressText(current, count)};
    }
};

// The console's machine after start-up, on a virtual clock.
struct Rig {
    QuietHost host;
    Settings settings;
    DrawingDocument drawing;
    Machine machine{host, settings, drawing, testPictures(), QDir::tempPath()};

    Rig()
    {
        machine.setupGeometry(BoardLayout{792, 559, 16, 514, 66});
        machine.ResetMachine();
    }
};

QString pensText(const PenTable<bool>& pens)
{
    QStringList used;
    for (int p = 1; p <= PenCount; ++p)
        if (pens[p])
            used << QString::number(p);
    return used.join(',');
}

QByteArray randomBytes(quint32 seed, int size)
{
    QRandomGenerator random(seed);
    QByteArray bytes(size, '\0');
    for (char& c : bytes)
        c = static_cast<char>(random.bounded(256));
    return bytes;
}

// Random text made of the format's own pieces, so that most of it reads as commands.
QByteArray randomPlotText(quint32 seed, int pieces)
{
    static const char* const parts[] = {
        "SP", "PU",   "PD", "PA", "BK", ";",   ",", "-",   ".",          "E",          "&H", "&O",
        " ",  "\r\n", "0",  "7",  "12", "999", "F", "1e9", "2147483647", "4294967296", "\t", "+"};
    QRandomGenerator random(seed);
    QByteArray text;
    for (int i = 0; i < pieces; ++i)
        text += parts[random.bounded(int(std::size(parts)))];
    return text;
}

struct Result {
    bool finished = false;
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

Result render(const QStringList& args)
{
    QProcess p;
    p.start(QStringLiteral(DUCTORA_RENDER), args);
    Result r;
    r.finished = p.waitForFinished(120000);
    if (!r.finished) {
        p.kill();
        p.waitForFinished();
        return r;
    }
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

// What every list read from any bytes must satisfy.
void checkList(const DrawingDocument& d)
{
    PenTable<bool> selected;
    for (const PlotCommand& c : d.Commands) {
        QVERIFY(!std::isnan(c.Arg1) && !std::isnan(c.Arg2));
        const std::string_view m = c.Mnemonic.view();
        if (m == "SP" && c.Arg1 != -1.0f) {
            const std::int32_t pen = roundToInt32(c.Arg1);
            QVERIFY(pen >= 1 && pen <= PenCount);
            selected[pen] = true;
        }
        if ((m == "PU" || m == "PD" || m == "PA") && !(c.Arg1 == -1.0f && c.Arg2 == -1.0f)) {
            QCOMPARE(std::rint(c.Arg1), c.Arg1);
            QCOMPARE(std::rint(c.Arg2), c.Arg2);
            QVERIFY(c.Arg1 <= float(d.MaxX) && c.Arg2 <= float(d.MaxY));
        }
    }
    QCOMPARE(pensText(selected), pensText(d.PensUsed));
    QVERIFY(std::isfinite(d.DrawScale) && d.DrawScale > 0.0f);
    QVERIFY(double(d.MaxX) * d.DrawScale <= BoardWidth * (1 + 1e-6));
    QVERIFY(double(d.MaxY) * d.DrawScale <= BoardHeight * (1 + 1e-6));
}

} // namespace

class HostileTest : public QObject {
    Q_OBJECT

private slots:
    void hostileFiles_data();
    void hostileFiles();
    void unreadableFiles_data();
    void unreadableFiles();

private:
    TempFolder folder_;
};

void HostileTest::hostileFiles_data()
{
    using Args = QList<float>;
    constexpr float Inf = std::numeric_limits<float>::infinity();
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("commands"); // -1: as many as the file has ";"
    QTest::addColumn<int>("maxX");     // -1: not pinned
    QTest::addColumn<int>("maxY");
    QTest::addColumn<QString>("pens");           // pens used; "?" not pinned
    QTest::addColumn<QList<float>>("firstArgs"); // Arg1, Arg2 of the first command; {} not pinned

    QTest::newRow("empty") << QByteArray() << 0 << 0 << 0 << "" << Args{};
    QTest::newRow("no ;") << QByteArray("SP1PU100,100PD200,200") << 0 << 0 << 0 << "" << Args{};
    QTest::newRow("only the tail after the last ;")
        << QByteArray("PU5,6;PD700,800") << 1 << 5 << 6 << "" << Args{5.0f, 6.0f};
    QTest::newRow("random bytes") << randomBytes(20240607, 1 << 18) << -1 << -1 << -1 << "?"
                                  << Args{};
    QTest::newRow("random plot text")
        << randomPlotText(7, 200000) << -1 << -1 << -1 << "?" << Args{};
    QTest::newRow("NUL bytes") << QByteArray("SP0;PD100\0,200\0;\0\0\0;PA\0;", 24) << 4 << 100
                               << 200 << "1" << Args{1.0f, -1.0f};
    QTest::newRow("1e40 drops the pair")
        << QByteArray("PA1e40,5;PA3,4;") << 2 << 3 << 4 << "" << Args{-1.0f, -1.0f};
    QTest::newRow("-1e40 drops the pair")
        << QByteArray("PA-1e40,5;") << 1 << 0 << 0 << "" << Args{-1.0f, -1.0f};
    QTest::newRow("1E99999 is infinite")
        << QByteArray("PD7,1E99999;") << 1 << 0 << 0 << "" << Args{-1.0f, -1.0f};
    QTest::newRow("nan and inf are no numbers")
        << QByteArray("PAnan,inf;PA-inf,NaN;") << 2 << 0 << 0 << "" << Args{0.0f, 0.0f};
    QTest::newRow("BK of 1e40") << QByteArray("BK1e40,0;PD10,10;") << 2 << 10 << 10 << ""
                                << Args{Inf, -1.0f};
    QTest::newRow("hex and octal")
        << QByteArray("PA&HFF,&O17;SP&H7;") << 2 << 255 << 15 << "8" << Args{255.0f, 15.0f};
    QTest::newRow("hex beyond 32 bits")
        << QByteArray("PA&HFFFFFFFF,1;") << 1 << 0 << 0 << "" << Args{-1.0f, -1.0f};
    QTest::newRow("largest 32-bit coordinates")
        << QByteArray("PA2147483647,2147483647;PA2147483648,1;") << 2 << 2147483647 << 2147483647
        << "" << Args{2147483648.0f, 2147483648.0f};
    QTest::newRow("pens outside 0 to 15") << QByteArray("SP16;SP-1;SP-2;SP99;SP7.5;SP6.5;") << 6
                                          << 0 << 0 << "8" << Args{-1.0f, -1.0f};
    QTest::newRow("pens outside 32 bits")
        << QByteArray("SP4294967296;SP-4294967297;SP1e10;SP1E99999;SP-1E99999;SP&HFFFFFFFFFF;") << 6
        << 0 << 0 << "" << Args{-1.0f, -1.0f};
    QTest::newRow("a command of 4 MB of digits")
        << QByteArray("PA") + QByteArray(4 << 20, '7') + QByteArray(",5;PD1,2;") << 2 << 1 << 2
        << "" << Args{-1.0f, -1.0f};
    QTest::newRow("a command of 4 MB of blanks")
        << QByteArray("PD100,") + QByteArray(4 << 20, ' ') + QByteArray("200;") << 1 << 100 << 200
        << "" << Args{100.0f, 200.0f};
    QTest::newRow("4 MB without ;") << QByteArray(4 << 20, 'P') << 0 << 0 << 0 << "" << Args{};
    QTest::newRow("3 million empty commands")
        << QByteArray(3'000'000, ';') << 3'000'000 << 0 << 0 << "" << Args{-1.0f, -1.0f};
}

void HostileTest::hostileFiles()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, commands);
    QFETCH(int, maxX);
    QFETCH(int, maxY);
    QFETCH(QString, pens);
    QFETCH(QList<float>, firstArgs);

    const QString path = folder_.write(QStringLiteral("hostile.plt"), bytes);

    // The loader.
    DrawingDocument d;
    QString error;
    QVERIFY2(readDrawing(path, "hostile", BoardWidth, BoardHeight, d, &error), qPrintable(error));
    const int expectedCommands = commands >= 0 ? commands : int(bytes.count(';'));
    QCOMPARE(d.commandCount(), expectedCommands);
    if (maxX >= 0) {
        QCOMPARE(d.MaxX, maxX);
        QCOMPARE(d.MaxY, maxY);
    }
    if (pens != "?")
        QCOMPARE(pensText(d.PensUsed), pens);
    if (!firstArgs.isEmpty()) {
        QCOMPARE(d.Commands.front().Arg1, firstArgs[0]);
        QCOMPARE(d.Commands.front().Arg2, firstArgs[1]);
    }
    checkList(d);
    if (QTest::currentTestFailed())
        return;

    // A run over the list ends, with the pen on the sheet.
    {
        Rig rig;
        rig.machine.drawing() = d;
        DrawIt(rig.machine);
        const MachineState& s = rig.machine.state();
        QCOMPARE(rig.host.runsEnded, 1);
        QVERIFY(!s.Drawing);
        QVERIFY2(s.PenX >= 0 && s.PenX <= BoardWidth, qPrintable(QString::number(s.PenX)));
        QVERIFY2(s.PenY >= 0 && s.PenY <= BoardHeight - 1, qPrintable(QString::number(s.PenY)));
        QCOMPARE(rig.machine.sheet().image().size(), QSize(BoardWidth, BoardHeight));
        if (d.commandCount() > 0)
            QCOMPARE(rig.host.progress.last(), progressText(d.commandCount(), d.commandCount()));
    }

    // The renderer, told to read the machine's own way: the same list, a sheet written, and no
    // complaint.
    const QString out = folder_.file(QStringLiteral("hostile.bmp"));
    QFile::remove(out);
    const Result r = render(
        {QStringLiteral("--dialect"), QStringLiteral("--info"), QStringLiteral("-o"), out, path});
    QVERIFY2(r.finished, "ductora-render did not end");
    QVERIFY2(r.exitCode == 0, r.err.constData());
    QVERIFY2(r.err.isEmpty(), r.err.constData());
    const QJsonObject info = QJsonDocument::fromJson(r.out.trimmed().split('\n').last()).object();
    QCOMPARE(info.value("commands").toInteger(), qint64(d.commandCount()));
    QCOMPARE(info.value("maxX").toInteger(), qint64(d.MaxX));
    QCOMPARE(info.value("maxY").toInteger(), qint64(d.MaxY));
    QStringList used;
    for (const QJsonValue& p : info.value("pensUsed").toArray())
        used << QString::number(p.toInt());
    QCOMPARE(used.join(','), pensText(d.PensUsed));
    QCOMPARE(QFileInfo(out).size(), qint64(54 + ((BoardWidth * 3 + 3) & ~3) * BoardHeight));
}

void HostileTest::unreadableFiles_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("reason"); // part of the message

    QTest::newRow("missing") << "no such drawing.plt"
                             << "cannot be read";
    QTest::newRow("a folder") << "folder.plt"
                              << "it is a folder";
}

void HostileTest::unreadableFiles()
{
    QFETCH(QString, name);
    QFETCH(QString, reason);
    QDir(folder_.path()).mkpath(QStringLiteral("folder.plt"));
    const QString path = folder_.file(name);

    DrawingDocument d;
    QString error;
    QVERIFY(!readDrawing(path, "x", BoardWidth, BoardHeight, d, &error));
    QVERIFY2(error.contains(name) && error.contains(reason), qPrintable(error));

    const Result r = render({QStringLiteral("--info"), path});
    QVERIFY2(r.finished, "ductora-render did not end");
    QCOMPARE(r.exitCode, 1);
    QVERIFY(r.out.isEmpty());
    QVERIFY2(QString::fromLocal8Bit(r.err).contains(name) && r.err.contains(reason.toUtf8()),
             r.err.constData());
}

QTEST_GUILESS_MAIN(HostileTest)
#include "tst_hostile.moc"
