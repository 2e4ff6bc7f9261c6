// How a file opened without an explicit reading is read: the machine's own files stay its own,
// HP-GL from any tool under ".plt" is read as HP-GL, and what is not a plot file at all is
// refused.

#include "MachineRig.h"
#include "ScriptedQuestions.h"
#include "TempFolder.h"
#include "drawing/Loader.h"
#include "drawing/PlotReader.h"
#include "drawing/ReadingChoice.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace ductora;
using namespace ductora::test;

namespace {

constexpr std::int32_t BoardWidth = 792;
constexpr std::int32_t BoardHeight = 559;

struct Read {
    bool ok = false;
    DrawingDocument d;
    QString error;
};

Read byContent(const QString& path)
{
    Read r;
    r.ok = readDrawingByContent(path, QStringLiteral("t"), BoardWidth, BoardHeight, r.d, &r.error);
    return r;
}

Read withReading(const QString& path, DrawingReading reading)
{
    Read r;
    r.ok = readDrawing(path, QStringLiteral("t"), BoardWidth, BoardHeight, r.d, &r.error, reading);
    return r;
}

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The corpus file names, from origins.tsv.
QStringList corpusFiles()
{
    QStringList files;
    const QList<QByteArray> lines =
        readAll(QStringLiteral(DUCTORA_HPGL_CORPUS "/origins.tsv")).split('\n');
    for (const QByteArray& line : lines.mid(1))
        if (line.contains('\t'))
            files << QString::fromUtf8(line.left(line.indexOf('\t')));
    return files;
}

} // namespace

class ReadingChoiceTest : public QObject {
    Q_OBJECT

private slots:
    void lookAtTheHead_data();
    void lookAtTheHead();
    void ownFilesStayOwn_data();
    void ownFilesStayOwn();
    void corpusUnderPltReadsAsHpgl_data();
    void corpusUnderPltReadsAsHpgl();
    void notPlotFilesAreRefused_data();
    void notPlotFilesAreRefused();
    void theWindowChoosesTheSameWay_data();
    void theWindowChoosesTheSameWay();
};

// Small made-up texts on either side of each line the choice draws.
void ReadingChoiceTest::lookAtTheHead_data()
{
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<bool>("binary");
    QTest::addColumn<bool>("holdsHpgl");

    QTest::newRow("own file") << QByteArray("SP1;PU0,0;PD100,50;PA3,4;BK255,0;") << false << false;
    QTest::newRow("own file, line breaks after ;")
        << QByteArray("SP1;\r\nPU0,0;\r\nPD100,50;\r\n") << false << false;
    QTest::newRow("own file with typos")
        << QByteArray("SP0;PX3000,100;PD4000,abc;P D7000,10;") << false << false;
    QTest::newRow("a number with an exponent") << QByteArray("PA1e40,5;SP1e10;") << false << false;
    QTest::newRow("prose") << QByteArray("in the beginning was the line; sp it out\n") << false
                           << false;
    QTest::newRow("IN") << QByteArray("IN;SP1;PU0,0;PD10,10;") << false << true;
    QTest::newRow("SC") << QByteArray("SP1;SC0,100,0,100;PD10,10;") << false << true;
    QTest::newRow("a label") << QByteArray("SP1;PA5,5;LBHi\x03") << false << true;
    QTest::newRow("PR") << QByteArray("SP1;PU0,0;PR10,0;") << false << true;
    QTest::newRow("CI") << QByteArray("PA500,500;CI100;") << false << true;
    QTest::newRow("lower case") << QByteArray("in;sp1;pa0,0;pd5,5;") << false << true;
    QTest::newRow("two pairs in one PD") << QByteArray("PD100,0,100,200;") << false << true;
    QTest::newRow("one pair in one PD") << QByteArray("PD100,0;") << false << false;
    QTest::newRow("two pairs in one PA, and BK")
        << QByteArray("BK255,0;PA1,2,3,4;") << false << false;
    QTest::newRow("BK does not outweigh IN") << QByteArray("BK255,0;IN;") << false << true;
    QTest::newRow("ended by line breaks") << QByteArray("SP1\nPU0,0\nPD10,10\n") << false << true;
    QTest::newRow("ended by the next command") << QByteArray("SP1PU0,0PD10,10;") << false << true;
    QTest::newRow("an escape sequence") << QByteArray("\x1b%0BSP1;PD1,1;") << false << true;
    QTest::newRow("16 stray control bytes")
        << QByteArray(16, '\x01') + QByteArray(8, 'x') << false << false;
    QTest::newRow("17 stray control bytes, a third")
        << QByteArray(17, '\x01') + QByteArray(34, 'x') << true << false;
    QTest::newRow("NUL padding in a long file")
        << QByteArray("SP1;") + QByteArray(20, '\0') + QByteArray(4000, ';') << false << false;
    QTest::newRow("NUL bytes, one in ten")
        << (QByteArray("PD1,2;PD3,4;", 12) + QByteArray(2, '\0')).repeated(20) << true << false;
    QTest::newRow("label controls are text")
        << QByteArray("LB\x0e\x0f\x08\x03").repeated(40) << false << true;
}

void ReadingChoiceTest::lookAtTheHead()
{
    QFETCH(QByteArray, head);
    QFETCH(bool, binary);
    QFETCH(bool, holdsHpgl);
    const FileLook look = lookAt(std::string_view(head.constData(), std::size_t(head.size())));
    QCOMPARE(look.binary, binary);
    QCOMPARE(look.holdsHpgl, holdsHpgl);
}

// The machine's own drawings, the reader's fuzz seeds, and the own texts the tests use with
// something they do not understand in them: each is read exactly as the machine's own reading
// reads it.
void ReadingChoiceTest::ownFilesStayOwn_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("text"); // written to a file when path is empty

    for (const QString& folder : {QStringLiteral(DUCTORA_SOURCE_DIR "/resources/Drawings"),
                                  QStringLiteral(DUCTORA_SOURCE_DIR "/fuzz/seeds/plotreader")}) {
        const QDir dir(folder);
        const QStringList names = dir.entryList(QDir::Files);
        QVERIFY2(!names.isEmpty(), qPrintable(folder));
        for (const QString& name : names)
            QTest::newRow(qPrintable(name)) << dir.filePath(name) << QByteArray();
    }
    QTest::newRow("a line break after ;") << QString() << QByteArray("PU0,0;\r\nPD10,10;");
    QTest::newRow("typos")
        << QString()
        << QByteArray("SP0;PU0,0;PX3000,100;PD4000,abc;P D7000,10;PD100,100;<img src=x>;");
    QTest::newRow("clean, with two pairs in a PD")
        << QString() << QByteArray("SP1;PU0,0;PD100,0,100,200;");
    QTest::newRow("clean, with HP-GL after the last ;")
        << QString() << QByteArray("SP1;PD10,10;LBtext\x03IN");
    QTest::newRow("NUL bytes in a command")
        << QString() << QByteArray("SP0;PD100\0,200\0;\0\0\0;PA\0;", 24);
    QTest::newRow("the tail of a command line") << QString() << QByteArray("SP1;PA5,5;\x01\x02");
}

void ReadingChoiceTest::ownFilesStayOwn()
{
    QFETCH(QString, path);
    QFETCH(QByteArray, text);
    const TempFolder folder;
    if (path.isEmpty())
        path = folder.write(QStringLiteral("own.plt"), text);

    const Read chosen = byContent(path);
    const Read own = withReading(path, DrawingReading::Dialect);
    QVERIFY2(chosen.ok, qPrintable(chosen.error));
    QCOMPARE(chosen.d.Reading, DrawingReading::Dialect);
    QCOMPARE(chosen.d.ReadingNote, QString());
    QCOMPARE(chosen.d.Commands, own.d.Commands);
    QCOMPARE(chosen.d.Report.Unrecognised, own.d.Report.Unrecognised);
    QCOMPARE(chosen.d.DrawScale, own.d.DrawScale);
}

void ReadingChoiceTest::corpusUnderPltReadsAsHpgl_data()
{
    QTest::addColumn<QString>("file");
    const QStringList files = corpusFiles();
    QVERIFY2(files.size() > 30, "the corpus is missing: bash tools/make-hpgl-corpus.sh");
    for (const QString& f : files)
        QTest::newRow(qPrintable(f)) << f;
}

// Whatever its tool called it, each real file renamed to .plt is read as HP-GL, with the
// same drawing as the HP-GL reading gives it, and says why.
void ReadingChoiceTest::corpusUnderPltReadsAsHpgl()
{
    QFETCH(QString, file);
    const TempFolder folder;
    const QString renamed = folder.write(QFileInfo(file).completeBaseName() + ".plt",
                                         readAll(QStringLiteral(DUCTORA_HPGL_CORPUS "/") + file));
    const Read chosen = byContent(renamed);
    QVERIFY2(chosen.ok, qPrintable(chosen.error));
    QCOMPARE(chosen.d.Reading, DrawingReading::Hpgl);
    QCOMPARE(chosen.d.ReadingNote, NotADuctoraDrawing);
    const Read hpgl = withReading(renamed, DrawingReading::Hpgl);
    QCOMPARE(chosen.d.Commands, hpgl.d.Commands);
    QCOMPARE(chosen.d.DrawScale, hpgl.d.DrawScale);
}

void ReadingChoiceTest::notPlotFilesAreRefused_data()
{
    QTest::addColumn<QString>("source");
    QTest::newRow("an executable") << QStringLiteral("/bin/true");
    QTest::newRow("a PNG picture") << QStringLiteral(DUCTORA_SOURCE_DIR "/resources/pictures/"
                                                                        "carousel_1.png");
    QTest::newRow("a small PNG picture")
        << QStringLiteral(DUCTORA_SOURCE_DIR "/resources/pictures/bar.png");
}

void ReadingChoiceTest::notPlotFilesAreRefused()
{
    QFETCH(QString, source);
    const TempFolder folder;
    const QString path = folder.write(QStringLiteral("drawing.plt"), readAll(source));
    QVERIFY(QFileInfo(path).size() > 100);
    const Read r = byContent(path);
    QVERIFY(!r.ok);
    QVERIFY2(r.error.contains(QDir::toNativeSeparators(path)), qPrintable(r.error));
    QVERIFY2(r.error.contains("not a drawing"), qPrintable(r.error));
}

// The window: Start under the default filter or "All files", and a file named on the command
// line or dropped (OpenDrawing), all choose by content; the HP-GL filter and the HP-GL
// extensions under "All files" fix the reading.
void ReadingChoiceTest::theWindowChoosesTheSameWay_data()
{
    QTest::addColumn<QString>("way"); // "start" or "open"
    QTest::addColumn<OpenFilter>("filter");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("outcome"); // "own", "hpgl", "hpgl, noted", "refused"

    const QByteArray hpgl = "IN;SP1;PU0,0;PD1000,0,1000,1000;LBx\x03";
    const QByteArray own = "SP1;PU0,0;PD100,50;";
    const QByteArray elf = readAll(QStringLiteral("/bin/true"));
    QTest::newRow("Start, default filter, HP-GL")
        << "start" << OpenFilter::Ductora << "boat.plt" << hpgl << "hpgl, noted";
    QTest::newRow("Start, default filter, own")
        << "start" << OpenFilter::Ductora << "house.plt" << own << "own";
    QTest::newRow("Start, default filter, executable")
        << "start" << OpenFilter::Ductora << "prog.plt" << elf << "refused";
    QTest::newRow("Start, All files, HP-GL without extension")
        << "start" << OpenFilter::AllFiles << "boat" << hpgl << "hpgl, noted";
    QTest::newRow("Start, All files, .hpgl")
        << "start" << OpenFilter::AllFiles << "boat.hpgl" << hpgl << "hpgl";
    QTest::newRow("Start, HP-GL filter, .plt")
        << "start" << OpenFilter::Hpgl << "boat.plt" << hpgl << "hpgl";
    QTest::newRow("Start, HP-GL filter, own file")
        << "start" << OpenFilter::Hpgl << "house.plt" << own << "hpgl";
    QTest::newRow("named or dropped, HP-GL .plt")
        << "open" << OpenFilter::Ductora << "boat.plt" << hpgl << "hpgl, noted";
    QTest::newRow("named or dropped, own")
        << "open" << OpenFilter::Ductora << "house.plt" << own << "own";
    QTest::newRow("named or dropped, executable")
        << "open" << OpenFilter::Ductora << "true" << elf << "refused";
}

void ReadingChoiceTest::theWindowChoosesTheSameWay()
{
    QFETCH(QString, way);
    QFETCH(OpenFilter, filter);
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, outcome);

    const TempFolder folder;
    MachineRig rig;
    ScriptedQuestions questions;
    const QString path = folder.write(name, bytes);
    questions.chosen = path;
    questions.chosenFilter = filter;
    questions.previewAnswer = -1;
    if (way == "start")
        LoadDrawing(rig.machine, questions, QString());
    else
        OpenDrawing(rig.machine, questions, path);

    const DrawingDocument& d = rig.machine.drawing();
    if (outcome == "refused") {
        QCOMPARE(questions.errors.size(), 1);
        QVERIFY2(questions.errors[0].contains(QDir::toNativeSeparators(path)),
                 qPrintable(questions.errors[0]));
        QCOMPARE(d.commandCount(), 0); // nothing loaded
        QCOMPARE(d.DrawingTitle, QStringLiteral("No title"));
        return;
    }
    QVERIFY2(questions.errors.isEmpty(), qPrintable(questions.errors.join('\n')));
    QCOMPARE(d.DrawingPath, path);
    QCOMPARE(d.Reading, outcome == "own" ? DrawingReading::Dialect : DrawingReading::Hpgl);
    QCOMPARE(d.ReadingNote, outcome == "hpgl, noted" ? NotADuctoraDrawing : QString());
}

QTEST_GUILESS_MAIN(ReadingChoiceTest)
#include "tst_readingchoice.moc"
