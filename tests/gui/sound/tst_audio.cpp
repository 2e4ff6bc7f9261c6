#include "TempFolder.h"
#include "WaveImage.h"
#include "sound/AudioOutput.h"

#include <QFile>
#include <QTest>
#include <QtEndian>

using namespace ductora;
using namespace ductora::test;

namespace {

QStringList messages;
void keepMessage(QtMsgType, const QMessageLogContext&, const QString& text)
{
    messages << text;
}

} // namespace

class TestAudio : public QObject {
    Q_OBJECT
private slots:
    // Runs first: it is the first to look for an audio output in this process.
    void noOutputStaysQuiet();
    void embeddedClips_data();
    void embeddedClips();
    void parseWave_data();
    void parseWave();
    void unreadableClipBeeps_data();
    void unreadableClipBeeps();
    void newCueCutsOff();
};

void TestAudio::noOutputStaysQuiet()
{
    messages.clear();
    const QtMessageHandler previous = qInstallMessageHandler(keepMessage);
    int beeps = 0;
    {
        AudioOutput first;
        first.setBeep([&] { ++beeps; });
        AudioOutput second;
        second.setBeep([&] { ++beeps; });
        for (int round = 0; round < 5; ++round)
            for (int cue = 1; cue <= 4; ++cue) {
                first.PlayCue(cue);
                second.PlayCue(cue);
            }
        if (first.hasOutput()) {
            qInstallMessageHandler(previous);
            QSKIP("this machine has an audio output");
        }
        QVERIFY(!second.hasOutput());
        QCOMPARE(first.lastCueStarted(), 0);
    }
    qInstallMessageHandler(previous);
    QCOMPARE(beeps, 0); // the clips are there; only the output is missing
    QCOMPARE(messages.size(), 1);
    QVERIFY(messages.first().contains("audio output"));
}

void TestAudio::embeddedClips_data()
{
    QTest::addColumn<int>("cue");
    QTest::addColumn<int>("sampleBytes");
    QTest::newRow("tick") << 1 << 50;
    QTest::newRow("grip") << 2 << 816;
    QTest::newRow("carousel") << 3 << 1632;
    QTest::newRow("pen up/down") << 4 << 100;
}

void TestAudio::embeddedClips()
{
    QFETCH(int, cue);
    QFETCH(int, sampleBytes);
    QFile file(QString(":/sounds/cue%1.wav").arg(100 + cue));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QAudioFormat format;
    QByteArray samples;
    QVERIFY(ductora::parseWave(file.readAll(), format, samples));
    QCOMPARE(samples.size(), sampleBytes);
    QCOMPARE(format.sampleRate(), 11025);
    QCOMPARE(format.channelCount(), 1);
    QCOMPARE(format.sampleFormat(), QAudioFormat::Int16);
}

void TestAudio::parseWave_data()
{
    QTest::addColumn<QByteArray>("image");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("sampleBytes");

    const QByteArray pcm = formatChunk(1, 1, 11025, 16);
    QTest::newRow("plain") << riffImage(pcm + riffChunk("data", QByteArray(20, 1))) << true << 20;
    QTest::newRow("fact chunk first")
        << riffImage(riffChunk("fact", le32(10)) + pcm + riffChunk("data", QByteArray(20, 1)))
        << true << 20;
    QTest::newRow("odd chunk padded")
        << riffImage(pcm + riffChunk("LIST", "abc") + riffChunk("data", QByteArray(6, 1))) << true
        << 6;
    QTest::newRow("data cut short")
        << riffImage(pcm + riffChunk("data", QByteArray(40, 1))).left(12 + 26 + 8 + 10) << true
        << 10;
    QTest::newRow("empty") << QByteArray() << false << 0;
    QTest::newRow("not RIFF") << QByteArray("RIFX....WAVE") << false << 0;
    QTest::newRow("no data") << riffImage(pcm) << false << 0;
    QTest::newRow("no format") << riffImage(riffChunk("data", QByteArray(8, 1))) << false << 0;
    QTest::newRow("compressed") << riffImage(formatChunk(2, 1, 11025, 4) +
                                             riffChunk("data", QByteArray(8, 1)))
                                << false << 0;
    QTest::newRow("short fmt") << riffImage(riffChunk("fmt ", le16(1) + le16(1)) +
                                            riffChunk("data", QByteArray(8, 1)))
                               << false << 0;
    QTest::newRow("chunk size past the end")
        << riffImage(pcm + "data" + le32(0xFFFFFFF0u) + QByteArray(4, 1)) << true << 4;
}

void TestAudio::parseWave()
{
    QFETCH(QByteArray, image);
    QFETCH(bool, ok);
    QFETCH(int, sampleBytes);
    QAudioFormat format;
    QByteArray samples;
    QCOMPARE(ductora::parseWave(image, format, samples), ok);
    if (ok)
        QCOMPARE(samples.size(), sampleBytes);
}

void TestAudio::unreadableClipBeeps_data()
{
    QTest::addColumn<QByteArray>("content"); // of cue102.wav; "-" for no file
    QTest::addColumn<int>("cue");
    QTest::addColumn<int>("beeps");
    QTest::newRow("missing") << QByteArray("-") << 2 << 1;
    QTest::newRow("empty") << QByteArray() << 2 << 1;
    QTest::newRow("no such cue") << QByteArray("-") << 5 << 1;
    QTest::newRow("cue zero") << QByteArray("-") << 0 << 1;
    // Data that is there but that no player understands fails silently, like the player.
    QTest::newRow("garbage") << QByteArray("not a wave") << 2 << 0;
}

void TestAudio::unreadableClipBeeps()
{
    QFETCH(QByteArray, content);
    QFETCH(int, cue);
    QFETCH(int, beeps);
    TempFolder folder;
    if (content != "-")
        folder.write("cue102.wav", content);
    AudioOutput out(folder.path() + "/");
    int heard = 0;
    out.setBeep([&] { ++heard; });
    out.PlayCue(cue);
    QCOMPARE(heard, beeps);
    out.PlayCue(cue); // every try beeps again, and nothing else changes
    QCOMPARE(heard, 2 * beeps);
}

void TestAudio::newCueCutsOff()
{
    AudioOutput out;
    out.PlayCue(3);
    if (!out.hasOutput())
        QSKIP("no audio output on this machine");
    QCOMPARE(out.lastCueStarted(), 3);
    out.PlayCue(1); // the carousel's clunk gives way to the tick at once
    QCOMPARE(out.lastCueStarted(), 1);
}

QTEST_MAIN(TestAudio)
#include "tst_audio.moc"
