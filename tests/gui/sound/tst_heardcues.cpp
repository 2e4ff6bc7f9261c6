// The cues as a user hears them: through a real sound server (a private PulseAudio whose only
// output is a null sink, started by with-sound-server.sh), recorded from the sink's monitor
// with parec while the real console runs a pen exchange at its real pace.
#include "ScriptedQuestions.h"
#include "TempFolder.h"
#include "WaveImage.h"
#include "console/MainWindow.h"
#include "drawing/SheetHandling.h"
#include "listen/ListenController.h"
#include "sound/AudioOutput.h"

#include <QApplication>
#include <QComboBox>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <cmath>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

using namespace ductora;
using namespace ductora::test;

namespace {

constexpr int Rate = 11025;

// What reached the sink, as parec hears it on the monitor: mono, 16 bits, 11025 per second.
class Recording {
public:
    ~Recording()
    {
        if (parec_.state() != QProcess::NotRunning) {
            parec_.kill();
            parec_.waitForFinished(2000);
        }
    }

    // Returns once the recorder delivers, so nothing played afterwards is missed.
    bool start()
    {
        const QString monitor = qEnvironmentVariable("DUCTORA_SOUND_MONITOR");
        parec_.start(QStringLiteral("parec"),
                     {QStringLiteral("--latency-msec=10"), QStringLiteral("-d"), monitor,
                      QStringLiteral("--format=s16le"), QStringLiteral("--channels=1"),
                      QStringLiteral("--rate=%1").arg(Rate), QStringLiteral("--raw")});
        if (!parec_.waitForStarted(5000))
            return false;
        while (bytes_.size() < Rate / 5) { // 100 ms of silence
            if (!parec_.waitForReadyRead(5000))
                return false;
            bytes_ += parec_.readAllStandardOutput();
        }
        bytes_.clear();
        return true;
    }

    // Keeps recording for `ms` more while events are handled, then stops.
    std::vector<qint16> stop(int ms)
    {
        QTest::qWait(ms);
        parec_.terminate();
        parec_.waitForFinished(5000);
        bytes_ += parec_.readAllStandardOutput();
        std::vector<qint16> samples(std::size_t(bytes_.size() / 2));
        std::memcpy(samples.data(), bytes_.constData(), samples.size() * 2);
        return samples;
    }

private:
    QProcess parec_;
    QByteArray bytes_;
};

struct Burst {
    double startMs;
    double lengthMs;
};

// Stretches of sound, in 2 ms windows louder than `level`; a gap of less than 20 ms inside
// one cue (the carousel's rattle) does not split it.
std::vector<Burst> burstsIn(const std::vector<qint16>& samples, int level = 1500)
{
    constexpr int Window = Rate / 500;
    constexpr double WindowMs = 1000.0 * Window / Rate;
    constexpr int MergeWindows = 10;
    std::vector<Burst> found;
    int lastLoud = -1000;
    for (std::size_t w = 0; w * Window < samples.size(); ++w) {
        int peak = 0;
        for (std::size_t i = w * Window; i < std::min(samples.size(), (w + 1) * Window); ++i)
            peak = std::max(peak, std::abs(int(samples[i])));
        if (peak < level)
            continue;
        if (int(w) - lastLoud > MergeWindows)
            found.push_back({double(w) * WindowMs, 0});
        found.back().lengthMs = double(w + 1) * WindowMs - found.back().startMs;
        lastLoud = int(w);
    }
    return found;
}

QString describe(const std::vector<Burst>& bursts)
{
    QStringList parts;
    for (const Burst& b : bursts)
        parts << QStringLiteral("%1 ms (%2 ms long)")
                     .arg(b.startMs, 0, 'f', 0)
                     .arg(b.lengthMs, 0, 'f', 0);
    return parts.join(QStringLiteral(", "));
}

// Where a click is followed, 696 ms later with silence between, by the next sound: the eject's
// click as the sheet is out and its clunk as the fresh one is in. Nothing else a machine does
// sounds so. The clunk itself may be cut short by the next page's first click.
std::vector<std::size_t> sheetSwapsIn(const std::vector<Burst>& bursts)
{
    std::vector<std::size_t> clicks;
    for (std::size_t i = 0; i + 1 < bursts.size(); ++i) {
        const Burst& click = bursts[i];
        const double gap = bursts[i + 1].startMs - click.startMs;
        if (click.lengthMs < 10 && std::abs(gap - 696) < 0.25 * 696 + 20)
            clicks.push_back(i);
    }
    return clicks;
}

} // namespace

class HeardCuesTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void exchangeIsHeard_data();
    void exchangeIsHeard();
    void newCueCutsOffWhileTheGuiSleeps();
    void pageFeedsAreHeard_data();
    void pageFeedsAreHeard();
    void aSendersPageFeedIsHeard();
};

void HeardCuesTest::init()
{
    if (qEnvironmentVariableIsEmpty("DUCTORA_SOUND_MONITOR"))
        QSKIP("runs beside a private sound server: tests/gui/sound/with-sound-server.sh");
}

void HeardCuesTest::exchangeIsHeard_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("sounds");
    // From the start of one burst to the next, in ms; empty when nothing may be heard.
    QTest::addColumn<QList<double>>("gaps");
    // No pen to pen 3: the grip at the store, the 11-step back-off at 10 ms, three
    // carousel steps half a second apart, the 16-step approach at 10 ms, the grip of the
    // new pen.
    QTest::newRow("exchange") << "optPen3" << true << QList<double>{110, 500, 500, 660};
    QTest::newRow("exchange, sounds off") << "optPen3" << false << QList<double>{};
    // The click as the sheet is out, 300 ms outside and 396 steps of 1 ms back in, the
    // clunk as it is back.
    QTest::newRow("eject") << "eject" << true << QList<double>{696};
    QTest::newRow("eject, sounds off") << "eject" << false << QList<double>{};
    // One tick for a step of the jog pad.
    QTest::newRow("jog step") << "imgCnt5" << true << QList<double>{};
}

void HeardCuesTest::exchangeIsHeard()
{
    QFETCH(QString, action);
    QFETCH(bool, sounds);
    QFETCH(QList<double>, gaps);
    TempFolder folder;
    Settings settings;
    settings.SoundsEnabled = sounds;
    DrawingDocument drawing;
    MainWindow window(settings, drawing, folder.path());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    Recording recording;
    QVERIFY(recording.start());
    if (action == QLatin1String("eject")) {
        auto* eject = window.findChild<QWidget*>("btnEject");
        eject->setEnabled(true); // as once a run has begun
        QTest::mouseClick(eject, Qt::LeftButton);
    } else {
        QTest::mouseClick(window.findChild<QWidget*>(action), Qt::LeftButton);
    }
    // The machine plays its cues from its own thread; the window's thread just waits.
    QVERIFY(window.runner().waitIdle(std::chrono::seconds(20)));
    const std::vector<qint16> samples = recording.stop(400);
    const std::vector<Burst> bursts = burstsIn(samples);
    qInfo("heard: %s", qPrintable(describe(bursts)));

    if (!sounds) {
        QVERIFY2(bursts.empty(), qPrintable(describe(bursts)));
        return;
    }
    QVERIFY(window.audio().hasOutput());
    const std::size_t expected = std::size_t(gaps.size()) + 1;
    QVERIFY2(bursts.size() == expected, qPrintable(describe(bursts)));
    for (qsizetype i = 0; i < gaps.size(); ++i) {
        const Burst& from = bursts[std::size_t(i)];
        const Burst& to = bursts[std::size_t(i) + 1];
        const double gap = to.startMs - from.startMs;
        QVERIFY2(std::abs(gap - gaps[i]) < 0.25 * gaps[i] + 20,
                 qPrintable(QStringLiteral("burst %1 to %2: %3 ms; heard %4")
                                .arg(i + 1)
                                .arg(i + 2)
                                .arg(gap)
                                .arg(describe(bursts))));
        // Silence between them: one cue has ended before the next begins.
        QVERIFY2(from.startMs + from.lengthMs < to.startMs - 20, qPrintable(describe(bursts)));
    }
    if (action == QLatin1String("optPen3")) {
        // The clunk of the carousel lasts longer than the rasp of the grip.
        for (int i : {1, 2, 3})
            QVERIFY2(bursts[std::size_t(i)].lengthMs > bursts[0].lengthMs &&
                         bursts[std::size_t(i)].lengthMs > bursts[4].lengthMs,
                     qPrintable(describe(bursts)));
    } else if (action == QLatin1String("eject")) {
        // The pen's click going out, the carousel's clunk coming back.
        QVERIFY2(bursts[1].lengthMs > bursts[0].lengthMs, qPrintable(describe(bursts)));
    }
}

// A long tone keeps sounding while the GUI thread sleeps, and the next cue cuts it off.
void HeardCuesTest::newCueCutsOffWhileTheGuiSleeps()
{
    TempFolder folder;
    std::vector<qint16> tone(std::size_t(Rate * 4 / 10)); // 400 ms
    for (std::size_t i = 0; i < tone.size(); ++i)
        tone[i] = qint16(20000 * std::sin(double(i) * 0.45));
    folder.write("cue103.wav", waveImage(tone));
    folder.write("cue101.wav", waveImage(std::vector<qint16>(Rate / 50))); // 20 ms of silence
    AudioOutput out(folder.path() + "/");

    Recording recording;
    QVERIFY(recording.start());
    out.PlayCue(3);
    std::this_thread::sleep_for(std::chrono::milliseconds(150)); // no event is handled
    out.PlayCue(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const std::vector<Burst> bursts = burstsIn(recording.stop(100));
    qInfo("heard: %s", qPrintable(describe(bursts)));

    QVERIFY(out.hasOutput());
    QVERIFY2(bursts.size() == 1, qPrintable(describe(bursts)));
    QVERIFY2(bursts[0].lengthMs > 120 && bursts[0].lengthMs < 250, qPrintable(describe(bursts)));
}

void HeardCuesTest::pageFeedsAreHeard_data()
{
    QTest::addColumn<int>("page"); // 0: every page
    QTest::addColumn<int>("feeds");
    QTest::newRow("three pages plotted whole") << 0 << 2;
    QTest::newRow("page 2 alone") << 2 << 0;
}

// An HP-GL file of three pages through the window at the machine's real pace: each page feed
// is heard as an eject is, the pen's click as the sheet is out and, 696 ms later with silence
// between, the carousel's clunk as the fresh one is in. Nothing else in the run sounds so: only
// there does a click have nothing after it for that long.
void HeardCuesTest::pageFeedsAreHeard()
{
    QFETCH(int, page);
    QFETCH(int, feeds);
    TempFolder folder;
    const QByteArray sheet = "SP1;PU0,0;PD1000,700;PU;SP0;";
    const QString path = folder.write("pages.hpgl", "IN;" + sheet + "PG;" + sheet + "PG;" + sheet);
    Settings settings;
    DrawingDocument drawing;
    MainWindow window(settings, drawing, folder.path());
    ScriptedQuestions questions;
    window.setQuestions(&questions);
    questions.preview = [&] {
        QTimer::singleShot(0, [page] {
            QWidget* preview = QApplication::activeModalWidget();
            if (!preview)
                return;
            auto* choice = preview->findChild<QComboBox*>(QStringLiteral("cbPages"));
            choice->setCurrentIndex(choice->findData(page));
            QTest::mouseClick(preview->findChild<QPushButton*>(QStringLiteral("btnDraw")),
                              Qt::LeftButton);
        });
        return window.previewLoadedDrawing();
    };
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    Recording recording;
    QVERIFY(recording.start());
    window.openDrawing(path);
    QVERIFY(window.runner().waitIdle(std::chrono::seconds(60)));
    const std::vector<qint16> samples = recording.stop(400);
    window.setQuestions(nullptr);
    const std::vector<Burst> bursts = burstsIn(samples);
    qInfo("heard: %s", qPrintable(describe(bursts)));
    QVERIFY(window.audio().hasOutput());
    // The run itself is heard: at least the exchange that fetches pen 1.
    QVERIFY2(bursts.size() >= 3, qPrintable(describe(bursts)));

    QVERIFY2(sheetSwapsIn(bursts).size() == std::size_t(feeds), qPrintable(describe(bursts)));
}

// A sender's PG on the plotter line sounds as the drawing's page feed does, and nothing comes
// after its clunk: the pen stays in the holder, so no exchange fetches it again.
void HeardCuesTest::aSendersPageFeedIsHeard()
{
    TempFolder folder;
    Settings settings;
    DrawingDocument drawing;
    MainWindow window(settings, drawing, folder.path());
    ScriptedQuestions questions;
    window.setQuestions(&questions);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QString link = folder.file("plotter");
    QVERIFY(window.listen({link, {}, {}}));

    Recording recording;
    QVERIFY(recording.start());
    {
        const QByteArray job = "IN;SP1;PU0,0;PD1000,700;PU;PG;";
        const int sender = ::open(QFile::encodeName(link).constData(), O_WRONLY | O_NOCTTY);
        QVERIFY(sender >= 0);
        const bool sent = ::write(sender, job.constData(), size_t(job.size())) == job.size();
        ::close(sender);
        QVERIFY(sent);
    }
    QTRY_VERIFY_WITH_TIMEOUT(window.listener().jobsDone() == 1 && !window.listener().jobActive(),
                             60'000);
    QVERIFY(window.runner().waitIdle(std::chrono::seconds(20)));
    const std::vector<qint16> samples = recording.stop(1200); // room for an exchange to sound
    window.setQuestions(nullptr);
    const std::vector<Burst> bursts = burstsIn(samples);
    qInfo("heard: %s", qPrintable(describe(bursts)));
    QVERIFY(window.audio().hasOutput());
    const std::vector<std::size_t> swaps = sheetSwapsIn(bursts);
    QVERIFY2(swaps.size() == 1, qPrintable(describe(bursts)));
    QVERIFY2(swaps.front() + 2 == bursts.size(), qPrintable(describe(bursts)));
}

QTEST_MAIN(HeardCuesTest)
#include "tst_heardcues.moc"
