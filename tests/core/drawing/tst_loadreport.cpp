#include "TempFolder.h"
#include "drawing/PlotReader.h"

#include <QTest>

#include <random>

using namespace ductora;
using namespace ductora::test;

namespace {

using Offsets = QList<qint64>;

DrawingDocument readInBlocks(const QByteArray& text, int blockSize)
{
    DrawingDocument d;
    PlotDecoder decoder(d);
    for (qsizetype at = 0; at < text.size(); at += blockSize)
        decoder.feed(std::string_view(
            text.constData() + at, std::size_t(std::min<qsizetype>(blockSize, text.size() - at))));
    decoder.finish();
    return d;
}

Offsets offsetsOf(const LoadReport& r)
{
    Offsets o;
    for (const UnrecognisedCommand& u : r.FirstUnrecognised)
        o << u.Offset;
    return o;
}

} // namespace

class TestLoadReport : public QObject {
    Q_OBJECT
private slots:
    void report_data();
    void report();
    void keepsTheFirstFew();
    void randomBytes();
    void fileOffsetsBeyondOneBlock();
};

void TestLoadReport::report_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<qint64>("count");
    QTest::addColumn<Offsets>("offsets");

    QTest::newRow("typos") << QByteArray("PU0,0;PX3000,100;PD4000,abc;P D7000,10;PD10,10;")
                           << qint64(3) << Offsets{6, 17, 28};
    QTest::newRow("line break after a ;")
        << QByteArray("SP0;PD10,10;\r\nPD20,20;") << qint64(1) << Offsets{12};
    QTest::newRow("what the format reads as meant")
        << QByteArray("SP0;SP;SP15;PA10.5,20.5;PA1,2,3,4;PA,5;PU;PD;BK16777215,0;PD &HFF, 7;"
                      "PA 1 0 ,\n2;")
        << qint64(0) << Offsets{};
    QTest::newRow("no pen") << QByteArray("SP16;SP-1;SP2;") << qint64(2) << Offsets{0, 5};
    QTest::newRow("no comma") << QByteArray("PU100;BK5;PA7;") << qint64(3) << Offsets{0, 6, 10};
    QTest::newRow("too large, not a number")
        << QByteArray("PA1e20,5;PA12x,5;PA5,\r7;PA5,-;") << qint64(4) << Offsets{0, 9, 17, 24};
    QTest::newRow("text after the last ;") << QByteArray("PD1,1;XX") << qint64(0) << Offsets{};
    QTest::newRow("empty") << QByteArray() << qint64(0) << Offsets{};
}

void TestLoadReport::report()
{
    QFETCH(QByteArray, text);
    QFETCH(qint64, count);
    QFETCH(Offsets, offsets);

    // Whole, and in blocks that cut commands anywhere: the same report.
    for (const int block : {int(text.size()) + 1, 1, 3}) {
        const DrawingDocument d = readInBlocks(text, block);
        QCOMPARE(d.Report.Unrecognised, count);
        QCOMPARE(offsetsOf(d.Report), offsets);
        for (const UnrecognisedCommand& u : d.Report.FirstUnrecognised)
            QCOMPARE(u.Text.toLatin1(), text.mid(u.Offset, u.Text.size()));
        // Every command keeps its place in the list whatever the report says.
        QCOMPARE(d.Commands.size(), std::size_t(text.count(';')));
    }
}

void TestLoadReport::keepsTheFirstFew()
{
    QByteArray text;
    for (int i = 0; i < 9; ++i)
        text += "ZZ" + QByteArray::number(i) + ';';
    text += "XY" + QByteArray(100, 'a') + ';';
    const DrawingDocument d = readInBlocks(text, int(text.size()));
    QCOMPARE(d.Report.Unrecognised, qint64(10));
    QCOMPARE(d.Report.FirstUnrecognised.size(), LoadReport::KeptCount);
    QCOMPARE(d.Report.FirstUnrecognised.front().Text, QString("ZZ0;"));
    QCOMPARE(d.Report.FirstUnrecognised.back().Offset, qint64(16));

    // A long text is shortened for showing.
    const DrawingDocument longOne = readInBlocks("XY" + QByteArray(100, 'a') + ';', 7);
    QCOMPARE(longOne.Report.FirstUnrecognised.front().Text, "XY" + QString(38, 'a'));
}

void TestLoadReport::randomBytes()
{
    // 100 KB of noise: nearly every ";" ends a command nobody wrote.
    std::mt19937 random(7);
    QByteArray noise(100 * 1024, '\0');
    for (char& c : noise)
        c = char(random() & 0xFF);
    TempFolder folder;
    const QString path = folder.write("noise.plt", noise);

    DrawingDocument d;
    QString error;
    QVERIFY(readPlotFile(path, d, &error));
    QVERIFY(d.Report.Unrecognised > qint64(d.Commands.size()) * 9 / 10);
    QCOMPARE(d.Report.FirstUnrecognised.size(), LoadReport::KeptCount);
    for (const UnrecognisedCommand& u : d.Report.FirstUnrecognised)
        QCOMPARE(u.Text.toLatin1(), noise.mid(u.Offset, u.Text.size()));
    // A second read of the same document starts a fresh report.
    QVERIFY(readPlotFile(path, d, &error));
    QVERIFY(d.Report.Unrecognised <= qint64(d.Commands.size()));
}

void TestLoadReport::fileOffsetsBeyondOneBlock()
{
    // Offsets count from the file's start across the reader's blocks.
    QByteArray text;
    while (text.size() < 200 * 1024)
        text += "PD10,10;";
    const qint64 at = text.size();
    text += "PX1,1;";
    TempFolder folder;
    const QString path = folder.write("long.plt", text);
    DrawingDocument d;
    QVERIFY(readPlotFile(path, d, nullptr));
    QCOMPARE(offsetsOf(d.Report), Offsets{at});
}

QTEST_GUILESS_MAIN(TestLoadReport)
#include "tst_loadreport.moc"
