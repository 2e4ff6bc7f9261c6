// The sheet as the window shows it, step by step: every frame of a whole drawing, a pen
// exchange and a jog, reduced to checksums and compared with the ones kept beside this test.
// Recorded once from a known-good build (DUCTORA_RECORD_FRAMES=1 writes them anew), they pin
// every picture the operator sees, the carriage's and the holder's included.

#include "MachineRig.h"
#include "drawing/DrawingRun.h"
#include "drawing/Loader.h"
#include "machine/Jog.h"

#include <QFile>
#include <QTest>

#include <cstdint>
#include <functional>
#include <vector>

using namespace ductora;
using namespace ductora::test;

namespace {

// A checksum of a whole frame that follows the screen's own updates: a sum over the pixels
// of a mix of each pixel's place and colour, so that repainting a region only subtracts the
// old pixels there and adds the new ones.
class FrameSum {
public:
    void start(const QImage& frame)
    {
        screen_ = frame.convertToFormat(QImage::Format_RGB32);
        sum_ = 0;
        add(screen_.rect(), +1);
    }
    // The screen's pixels in `region` become those of `next` there.
    void repaint(const QRegion& region, const std::function<void(QImage&, const QRect&)>& paint)
    {
        for (const QRect& r : region) {
            const QRect on = r & screen_.rect();
            if (on.isEmpty())
                continue;
            add(on, -1);
            paint(screen_, on);
            add(on, +1);
        }
    }
    std::uint64_t sum() const { return sum_; }
    const QImage& screen() const { return screen_; }

    static std::uint64_t of(const QImage& frame)
    {
        FrameSum s;
        s.start(frame);
        return s.sum();
    }

private:
    static std::uint64_t mix(std::uint64_t z)
    {
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    void add(const QRect& r, int sign)
    {
        const int w = screen_.width();
        for (int y = r.top(); y <= r.bottom(); ++y) {
            const QRgb* row = reinterpret_cast<const QRgb*>(screen_.constScanLine(y));
            for (int x = r.left(); x <= r.right(); ++x) {
                const std::uint64_t place = std::uint64_t(y) * w + x;
                const std::uint64_t h = mix((place << 24) | (row[x] & 0xFFFFFF));
                sum_ += sign > 0 ? h : 0 - h;
            }
        }
    }

    QImage screen_;
    std::uint64_t sum_ = 0;
};

// One picture the window showed: after a motion step ('s') or after the sheet was cleared ('c').
struct Frame {
    char kind;
    std::uint64_t sum;
};

// The console's host as far as the sheet goes: it keeps a model of the screen and the
// checksum of every frame shown on it.
class ScreenHost : public RecordingHost {
public:
    void showFrame(const SheetFrame& next, const QImage& paper) override
    {
        RecordingHost::showFrame(next, paper);
        if (!machine)
            return; // the rig's own reset, before the frames count
        gatherFrame(gathered, next);
        if (++gatheredCount % takeEvery == 0)
            take();
        if (takeEvery == 1)
            frames.push_back({next.step != stepsSeen ? 's' : 'c', screen.sum()});
        stepsSeen = next.step;
    }
    // The screen takes the frames gathered since it last took them, and repaints as the
    // window repaints: where they changed something, composed as it composes.
    void take()
    {
        screen.repaint(frameChange(onScreen, gathered), [&](QImage& out, const QRect& r) {
            composeFrame(out, *paper, gathered, r);
        });
        onScreen = gathered;
        gathered.paperChanged = QRect();
    }

    int takeEvery = 1; // frames come faster than a screen takes them
    int gatheredCount = 0;
    SheetFrame gathered;
    SheetFrame onScreen;
    Machine* machine = nullptr;
    FrameSum screen;
    std::vector<Frame> frames;
    std::uint64_t stepsSeen = 0;
};

struct Rig : BasicMachineRig<ScreenHost> {
    Rig()
    {
        // The pictures the window shows, in the factory colours.
        machine.setPictures(MachinePictures::fromResources());
        machine.ResetMachine();
        host = ScreenHost();
        host.machine = &machine;
        host.frame = host.onScreen = host.gathered = machine.shownFrame();
        host.gathered.paperChanged = QRect();
        host.paper = &machine.sheet().image();
        host.stepsSeen = machine.motionSteps();
        host.screen.start(host.shown());
    }
};

// Frames in blocks: each line holds the first frame's number, the kinds of the block's
// frames and one checksum chained over theirs, so a difference names its block.
constexpr int Block = 16;

QStringList blocks(const std::vector<Frame>& frames)
{
    QStringList lines;
    for (std::size_t first = 0; first < frames.size(); first += Block) {
        QString kinds;
        std::uint64_t chain = 0xCBF29CE484222325ull;
        for (std::size_t i = first; i < std::min(frames.size(), first + Block); ++i) {
            kinds += QLatin1Char(frames[i].kind);
            chain = (chain ^ frames[i].sum) * 0x100000001B3ull;
            chain ^= chain >> 29;
        }
        lines << QStringLiteral("%1 %2 %3").arg(first).arg(kinds).arg(chain, 16, 16, QChar('0'));
    }
    return lines;
}

QString fixturePath(const QString& name)
{
    return QStringLiteral(FRAMES_DIR "/%1.frames").arg(name);
}

void drawTestDrawing(Rig& rig)
{
    DrawingDocument loaded;
    QString error;
    QVERIFY2(readDrawing(QStringLiteral(DRAWINGS_DIR "/TestDuctora.PLT"), TestDrawingName, 792, 559,
                         loaded, &error),
             qPrintable(error));
    rig.machine.drawing() = std::move(loaded);
    DrawIt(rig.machine);
}

// Out to the store and back twice: the gripper's pictures, the carousel, the return into a
// drawing with the pen lowered again, then parking without a drawing.
void exchangePens(Rig& rig)
{
    Machine& m = rig.machine;
    m.ChangePen(3);
    m.Move2XY(200, 300);
    m.DownPen();
    m.Move2XY(320, 340);
    m.state().Drawing = true;
    m.ChangePen(6);
    m.Move2XY(360, 200);
    m.state().Drawing = false;
    m.Release();
}

// The pad as a hand uses it: held arrows for a while, single clicks, the right button's
// long strides, into the corner and against the edges, with the pen down for a stretch.
void jog(Rig& rig)
{
    Machine& m = rig.machine;
    JogPad pad(m);
    auto hold = [&](int piece, int button, int ticks) {
        pad.mouseDown(piece, button);
        for (int i = 0; i < ticks; ++i)
            pad.tick();
        pad.mouseUp(piece);
    };
    hold(2, JogPad::LeftButton, 40);
    hold(1, JogPad::RightButton, 30);
    m.ChangePen(1);
    m.Move2XY(60, 90);
    m.DownPen();
    hold(2, JogPad::LeftButton, 25);
    for (int piece : {5, 5, 6, 7, 8, 8})
        pad.click(piece);
    hold(3, JogPad::RightButton, 40); // down past the bottom edge
    m.RaisePen();
    hold(4, JogPad::RightButton, 30); // left past the left edge
}

} // namespace

class FramesTest : public QObject {
    Q_OBJECT

private slots:
    void everyFrameAsBefore_data();
    void everyFrameAsBefore();
    void framesTakenTogetherEndTheSame_data();
    void framesTakenTogetherEndTheSame();
};

void FramesTest::everyFrameAsBefore_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<std::function<void(Rig&)>>("act");
    QTest::newRow("test drawing") << "testdrawing" << std::function<void(Rig&)>(drawTestDrawing);
    QTest::newRow("pen exchange") << "exchange" << std::function<void(Rig&)>(exchangePens);
    QTest::newRow("jog") << "jog" << std::function<void(Rig&)>(jog);
}

void FramesTest::everyFrameAsBefore()
{
    QFETCH(QString, name);
    QFETCH(std::function<void(Rig&)>, act);
    Rig rig;
    act(rig);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(rig.host.frames.size() > 100);
    // The model of the screen holds what the window shows now, pixel for pixel.
    QCOMPARE(rig.host.screen.screen(), rig.host.shown());
    QCOMPARE(rig.host.screen.sum(), FrameSum::of(rig.host.shown()));

    const QStringList got = blocks(rig.host.frames);
    QFile file(fixturePath(name));
    if (qEnvironmentVariableIsSet("DUCTORA_RECORD_FRAMES")) {
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write((got.join('\n') + '\n').toLatin1());
        return;
    }
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
    const QStringList want = QString::fromLatin1(file.readAll()).split('\n', Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < std::min(got.size(), want.size()); ++i)
        QVERIFY2(got[i] == want[i],
                 qPrintable(QStringLiteral("frames from %1 differ: got \"%2\", want \"%3\"")
                                .arg(i * Block)
                                .arg(got[i], want[i])));
    QCOMPARE(got.size(), want.size());
}

void FramesTest::framesTakenTogetherEndTheSame_data()
{
    QTest::addColumn<std::function<void(Rig&)>>("act");
    QTest::addColumn<int>("takeEvery");
    for (int every : {7, 60}) {
        QTest::addRow("test drawing, %d frames at a time", every)
            << std::function<void(Rig&)>(drawTestDrawing) << every;
        QTest::addRow("pen exchange, %d frames at a time", every)
            << std::function<void(Rig&)>(exchangePens) << every;
        QTest::addRow("jog, %d frames at a time", every) << std::function<void(Rig&)>(jog) << every;
    }
}

// A screen slower than the machine takes its frames a few at a time and still ends showing
// exactly what the machine's last frame describes: no ink lost, no carriage left behind.
void FramesTest::framesTakenTogetherEndTheSame()
{
    QFETCH(std::function<void(Rig&)>, act);
    QFETCH(int, takeEvery);
    Rig rig;
    rig.host.takeEvery = takeEvery;
    act(rig);
    rig.host.take();
    QVERIFY(rig.host.gatheredCount > 2 * takeEvery);
    QCOMPARE(rig.host.screen.screen(), rig.host.shown());
    QCOMPARE(rig.host.screen.sum(), FrameSum::of(rig.host.shown()));
}

QTEST_GUILESS_MAIN(FramesTest)
#include "tst_frames.moc"
