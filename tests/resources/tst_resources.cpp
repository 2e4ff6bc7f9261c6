/*
 * Checks the pictures, sounds and sample drawings that go with the program against fixed
 * expectations. Pictures are read raw from the resources and also as MachinePictures hands them
 * out by list and index, where white means see-through. Sounds pass through resourceBytes and
 * parseWave into a Wave, whose fields and samples are then compared. Drawings are matched with
 * their copies, parsed with readDrawing and, for one of them, plotted on a Machine to measure its
 * time and count its colours. The tests share no state; each loads what it needs.
 */
#include "RecordingHost.h"
#include "common/Colors.h"
#include "common/Rounding.h"
#include "drawing/DrawingRun.h"
#include "drawing/Loader.h"
#include "machine/Machine.h"
#include "machine/MachinePictures.h"

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QSet>
#include <QTest>
#include <QtEndian>

#include <array>
#include <cmath>
#include <numbers>
#include <vector>

using namespace ductora;

namespace {

// Serves both embedded resources (paths beginning with ":/") and files on disk. A file that cannot
// be opened looks the same as an empty one, so callers need a check on size or content to notice
// it.
QByteArray resourceBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A WAV image taken apart field by field.
struct Wave {
    // The fields keep whatever the file holds, valid or not; judging them is left to the tests. As
    // long as complete is false, samples and trailing are empty.
    QByteArray riff, wave, fmtTag;
    quint32 riffSize = 0, fmtSize = 0, rate = 0, byteRate = 0;
    quint16 format = 0, channels = 0, align = 0, bits = 0, extra = 0;
    bool hasFact = false;
    quint32 factSamples = 0, dataSize = 0;
    std::vector<qint16> samples;
    QByteArray trailing; // bytes after the data chunk
    bool complete = false;
};

// Reads the fixed layout of a format chunk of 18 bytes: 12 bytes of RIFF header, 8 of chunk header
// and 18 of format fields put the next chunk at offset 38. Another fmtSize is recorded but does
// not move that offset. An early return leaves complete false and keeps the fields read so far.
Wave parseWave(const QByteArray& b)
{
    Wave w;
    const auto u16 = [&](int at) { return qFromLittleEndian<quint16>(b.constData() + at); };
    const auto u32 = [&](int at) { return qFromLittleEndian<quint32>(b.constData() + at); };
    // 46 bytes are the 38 up to the end of the format chunk plus the 8-byte header of a data
    // chunk, with no samples yet.
    if (b.size() < 46)
        return w;
    w.riff = b.mid(0, 4);
    w.riffSize = u32(4);
    w.wave = b.mid(8, 4);
    w.fmtTag = b.mid(12, 4);
    w.fmtSize = u32(16);
    w.format = u16(20);
    w.channels = u16(22);
    w.rate = u32(24);
    w.byteRate = u32(28);
    w.align = u16(32);
    w.bits = u16(34);
    w.extra = u16(36);
    int at = 38;
    // The fact chunk is optional and takes 12 bytes: tag, size and one sample count. With it the
    // samples begin at offset 58, without it at 46.
    if (b.mid(at, 4) == "fact") {
        // The flag stands for a fact chunk of the expected size 4, not just for the tag being
        // there.
        w.hasFact = u32(at + 4) == 4;
        w.factSamples = u32(at + 8);
        at += 12;
    }
    if (b.mid(at, 4) != "data")
        return w;
    w.dataSize = u32(at + 4);
    at += 8;
    // The sum is made in 64 bits because dataSize is an unsigned 32-bit number from the file and
    // could overflow an int. A size that runs past the end leaves the wave incomplete.
    if (at + static_cast<qint64>(w.dataSize) > b.size())
        return w;
    // Samples are 16 bits wide whatever the bits field says. With an odd dataSize the last byte
    // belongs to no sample, and trailing still starts after it.
    for (quint32 i = 0; i < w.dataSize / 2; ++i)
        w.samples.push_back(static_cast<qint16>(u16(at + 2 * static_cast<int>(i))));
    w.trailing = b.mid(at + static_cast<int>(w.dataSize));
    w.complete = true;
    return w;
}

Wave cue(int id)
{
    return parseWave(resourceBytes(QStringLiteral(":/sounds/cue%1.wav").arg(id)));
}

// Where pen slot k sits on the carousel disc: slot 0 is the pick-up slot on the left, the
// others follow clockwise on screen, 20 pixels from the centre of the 64 x 64 picture.
QPoint carouselSlot(int k)
{
    // Each slot is 45 degrees further, counted down from 180 so that the order is clockwise. Slot
    // 2 is at 90 degrees, the top of the disc, which gives the pixel (32, 12).
    const double a = (180.0 - 45.0 * k) * std::numbers::pi / 180.0;
    // Picture rows grow downwards, hence the minus before the sine. The centre at 32.5 keeps slots
    // on the axes half a pixel away from a whole number, so a tiny error in sine or cosine cannot
    // move floor to the neighbouring pixel.
    return QPoint(static_cast<int>(std::floor(32.5 + 20.0 * std::cos(a))),
                  static_cast<int>(std::floor(32.5 - 20.0 * std::sin(a))));
}

// The pen number is the index itself, without subtracting one; the tests here pass 1 to 8.
QRgb penRgb(int pen)
{
    return toQRgb(DefaultPenColors[pen]);
}

// The alpha byte is set because QImage::pixel returns opaque values for RGB32 pictures, so the two
// can be compared directly.
constexpr QRgb WhiteRgb = 0xFFFFFFFF;

} // namespace

// Qt Test pairs a slot with the one of the same name plus _data and runs it once for each row, so
// the two must be renamed together. QFETCH finds columns by name and type, which must match
// addColumn.
class TestResources : public QObject {
    Q_OBJECT

private slots:
    void embeddedPictureHasItsSize_data();
    void embeddedPictureHasItsSize();
    void spritesAreSeeThroughOnlyWhereTransparent_data();
    void spritesAreSeeThroughOnlyWhereTransparent();
    void barHasWhiteLeftAndSolidRail();
    void holderShowsPenAndState();
    void emptyHolderShowsNoPen();
    void carouselShowsPensClockwiseFromSlot();
    void imageOutsideListIsEmpty_data();
    void imageOutsideListIsEmpty();

    void waveHeader_data();
    void waveHeader();
    void penUpDownIsTickStretched();
    void carouselCueRingsNear870Hz();

    void sampleDrawingsAreCopiedBesideProgram_data();
    void sampleDrawingsAreCopiedBesideProgram();
    void sampleDrawingIsOneLineOfKnownCommands_data();
    void sampleDrawingIsOneLineOfKnownCommands();
    void testDrawingPlotsInUnderAMinuteWithFourPens();
};

void TestResources::embeddedPictureHasItsSize_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QByteArray>("format");
    // The file name doubles as the row name, so a failure tells which picture is wrong. The format
    // is the one QImageReader reports, which is "jpeg" for the .jpg file.
    const auto row = [](const QString& name, int w, int h, const char* format = "png") {
        QTest::newRow(qPrintable(name)) << name << QSize(w, h) << QByteArray(format);
    };
    row("frame_left.png", 32, 594);
    row("frame_top.png", 930, 16);
    row("frame_bottom.png", 930, 16);
    row("frame_right.png", 16, 498);
    row("frame_corner.png", 80, 80);
    for (int n = 1; n <= 8; ++n) {
        row(QStringLiteral("carousel_%1.png").arg(n), 64, 64);
        row(QStringLiteral("holder_pen%1_up.png").arg(n), 32, 32);
        row(QStringLiteral("holder_pen%1_down.png").arg(n), 32, 32);
    }
    row("holder_open.png", 32, 32);
    row("holder_closed.png", 32, 32);
    row("button_pen_up.png", 32, 32);
    row("button_pen_down.png", 32, 32);
    row("bar.png", 15, 562);
    for (const char* dir : {"up", "down"}) {
        row(QStringLiteral("jog_cont_%1.png").arg(dir), 32, 16);
        row(QStringLiteral("jog_step_%1.png").arg(dir), 32, 16);
    }
    for (const char* dir : {"left", "right"}) {
        row(QStringLiteral("jog_cont_%1.png").arg(dir), 16, 32);
        row(QStringLiteral("jog_step_%1.png").arg(dir), 16, 32);
    }
    row("logo.png", 32, 32);
    row("icon.png", 64, 64);
    row("splash.jpg", 373, 280, "jpeg");
}

void TestResources::embeddedPictureHasItsSize()
{
    QFETCH(QString, name);
    QFETCH(QSize, size);
    QFETCH(QByteArray, format);
    // Read from the resources linked into this program: no file of the source tree is opened.
    QImageReader reader(QStringLiteral(":/pictures/") + name);
    QCOMPARE(reader.format(), format);
    const QImage img = reader.read();
    QVERIFY2(!img.isNull(), qPrintable(reader.errorString()));
    QCOMPARE(img.size(), size);
    if (name.startsWith(QLatin1String("jog_")))
        QVERIFY(img.hasAlphaChannel());
}

void TestResources::spritesAreSeeThroughOnlyWhereTransparent_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("list"); // 0 ILH, 1 ILB
    QTest::addColumn<int>("index");
    // Raised and lowered holders share one list: pen n is at n when raised and at n + 8 when
    // lowered, so pen 3 has the entries 3 and 11.
    for (int n = 1; n <= 8; ++n) {
        QTest::addRow("pen %d raised", n) << QStringLiteral("holder_pen%1_up.png").arg(n) << 0 << n;
        QTest::addRow("pen %d lowered", n)
            << QStringLiteral("holder_pen%1_down.png").arg(n) << 0 << n + 8;
    }
    QTest::newRow("open") << QStringLiteral("holder_open.png") << 1 << 1;
    QTest::newRow("closed") << QStringLiteral("holder_closed.png") << 1 << 2;
}

void TestResources::spritesAreSeeThroughOnlyWhereTransparent()
{
    QFETCH(QString, name);
    QFETCH(int, list);
    QFETCH(int, index);
    const QImage art =
        QImage(QStringLiteral(":/pictures/") + name).convertToFormat(QImage::Format_ARGB32);
    const MachinePictures pics = MachinePictures::fromResources();
    const QImage& loaded = pics.image({list == 0 ? PictureList::ILH : PictureList::ILB, index});
    QCOMPARE(loaded.format(), QImage::Format_RGB32);
    QCOMPARE(loaded.size(), QSize(32, 32));
    // White is the sheet's see-through colour: it must appear exactly where the file is
    // transparent, never inside the art and never as a fringe of half-transparent pixels.
    int transparent = 0;
    // The file's alpha and the loaded colour are compared pixel by pixel. Alpha must be 0 or 255,
    // since a half-transparent edge would have no exact counterpart in a picture where one colour
    // means see-through.
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            const int alpha = qAlpha(art.pixel(x, y));
            QVERIFY2(alpha == 0 || alpha == 255,
                     qPrintable(QStringLiteral("(%1,%2) alpha %3").arg(x).arg(y).arg(alpha)));
            const bool white = loaded.pixel(x, y) == WhiteRgb;
            QCOMPARE(white, alpha == 0);
            transparent += alpha == 0;
        }
    }
    // More than 256 of the 1024 pixels must be transparent. Without this a fully opaque picture
    // containing no white would pass the loop above.
    QVERIFY(transparent > 32 * 32 / 4); // the sheet shows around the holder
    QVERIFY(qAlpha(art.pixel(0, 0)) == 0);
}

void TestResources::barHasWhiteLeftAndSolidRail()
{
    const MachinePictures pics = MachinePictures::fromResources();
    QCOMPARE(pics.bar.size(), QSize(15, 562));
    QCOMPARE(pics.bar.format(), QImage::Format_RGB32);
    for (int y = 0; y < 562; ++y) {
        for (int x = 0; x < 7; ++x)
            QVERIFY2(pics.bar.pixel(x, y) == WhiteRgb,
                     qPrintable(QStringLiteral("(%1,%2)").arg(x).arg(y)));
        // The 15 columns split into 7 see-through ones and 8 of rail, on every row. One white
        // pixel in the rail would count as see-through and let the sheet show.
        for (int x = 7; x < 15; ++x) {
            const QRgb p = pics.bar.pixel(x, y);
            QVERIFY2(p != WhiteRgb, qPrintable(QStringLiteral("(%1,%2)").arg(x).arg(y)));
            // Grey metal: no channel far from the others.
            QVERIFY(std::abs(qRed(p) - qBlue(p)) < 24 && std::abs(qGreen(p) - qBlue(p)) < 24);
        }
    }
}

void TestResources::holderShowsPenAndState()
{
    const MachinePictures pics = MachinePictures::fromResources();
    for (int n = 1; n <= 8; ++n) {
        // Both states of a pen are checked at the same points, so the art must keep tip, carriage
        // and marker in place when the pen is lowered.
        const QImage& up = pics.image({PictureList::ILH, n});
        const QImage& down = pics.image({PictureList::ILH, n + 8});
        // The pen tip, where the machine puts the line, shows the pen's factory colour.
        QCOMPARE(up.pixel(26, 16), penRgb(n));
        QCOMPARE(down.pixel(26, 16), penRgb(n));
        // The carriage sits over the rail (columns 7 to 14): blue when raised, violet when
        // lowered; the marker between carriage and gripper is red, or yellow.
        const QColor raised = QColor::fromRgb(up.pixel(10, 12));
        // The colour limits are loose enough for shading but keep the states apart: a raised
        // carriage has red below 100 and a lowered one above 90, with green limited as well.
        const QColor lowered = QColor::fromRgb(down.pixel(10, 12));
        QVERIFY2(raised.blue() > 150 && raised.red() < 100, qPrintable(raised.name()));
        QVERIFY2(lowered.blue() > 130 && lowered.red() > 90 && lowered.green() < 100,
                 qPrintable(lowered.name()));
        const QColor redMarker = QColor::fromRgb(up.pixel(19, 16));
        const QColor yellowMarker = QColor::fromRgb(down.pixel(19, 16));
        QVERIFY2(redMarker.red() > 180 && redMarker.green() < 80, qPrintable(redMarker.name()));
        QVERIFY2(yellowMarker.red() > 180 && yellowMarker.green() > 180 && yellowMarker.blue() < 80,
                 qPrintable(yellowMarker.name()));
        // Row 16 of the carriage must cover the full width of the rail, because white here would
        // be see-through.
        for (int x = 7; x <= 14; ++x)
            QVERIFY(up.pixel(x, 16) != WhiteRgb);
    }
}

void TestResources::emptyHolderShowsNoPen()
{
    const MachinePictures pics = MachinePictures::fromResources();
    // The open gripper holds nothing: the sheet shows through at the tip.
    QCOMPARE(pics.image({PictureList::ILB, 1}).pixel(26, 16), WhiteRgb);
    // The closed gripper's jaws meet where the pen would be, and that is no pen colour.
    const QRgb closedTip = pics.image({PictureList::ILB, 2}).pixel(26, 16);
    // Not white means that the jaws are really drawn; the loop then makes sure the tip cannot be
    // taken for one of the eight pens.
    QVERIFY(closedTip != WhiteRgb);
    for (int n = 1; n <= 8; ++n)
        QVERIFY(closedTip != penRgb(n));
}

void TestResources::carouselShowsPensClockwiseFromSlot()
{
    const MachinePictures pics = MachinePictures::fromResources();
    for (int n = 1; n <= 8; ++n) {
        const QImage& disc = pics.image({PictureList::ILS, n});
        QCOMPARE(disc.size(), QSize(64, 64));
        // Pins the helper to a known point first, so that a mistake in its geometry is not blamed
        // on the pictures.
        QCOMPARE(carouselSlot(0), QPoint(12, 32));
        for (int k = 0; k < 8; ++k) {
            // Picture n has pen n at the pick-up slot and the next pens follow, wrapping after 8.
            // In picture 3, slot 0 holds pen 3, slot 5 holds pen 8 and slot 6 holds pen 1.
            const int pen = (n - 1 + k) % 8 + 1;
            const QPoint at = carouselSlot(k);
            QVERIFY2(
                disc.pixel(at) == penRgb(pen),
                qPrintable(
                    QStringLiteral("picture %1, slot %2: pen %3 expected").arg(n).arg(k).arg(pen)));
        }
        // Nothing of the picture is see-through: it is shown as it is, beside the sheet.
        QVERIFY(disc.pixel(0, 0) != WhiteRgb && disc.pixel(63, 63) != WhiteRgb);
    }
}

void TestResources::imageOutsideListIsEmpty_data()
{
    // An invalid QSize marks a row that expects a null image. Indexes start at 1, so the rows try
    // the last valid index of each list and the one after it, and also 0 and -1.
    QTest::addColumn<int>("list");
    QTest::addColumn<int>("index");
    QTest::addColumn<QSize>("size");
    QTest::newRow("ILH 0") << int(PictureList::ILH) << 0 << QSize();
    QTest::newRow("ILH 1") << int(PictureList::ILH) << 1 << QSize(32, 32);
    QTest::newRow("ILH 16") << int(PictureList::ILH) << 16 << QSize(32, 32);
    QTest::newRow("ILH 17") << int(PictureList::ILH) << 17 << QSize();
    QTest::newRow("ILS 8") << int(PictureList::ILS) << 8 << QSize(64, 64);
    QTest::newRow("ILS 9") << int(PictureList::ILS) << 9 << QSize();
    QTest::newRow("ILB 4") << int(PictureList::ILB) << 4 << QSize(32, 32);
    QTest::newRow("ILB 5") << int(PictureList::ILB) << 5 << QSize();
    QTest::newRow("ILB -1") << int(PictureList::ILB) << -1 << QSize();
}

void TestResources::imageOutsideListIsEmpty()
{
    QFETCH(int, list);
    QFETCH(int, index);
    QFETCH(QSize, size);
    const MachinePictures pics = MachinePictures::fromResources();
    const QImage& img = pics.image({static_cast<PictureList>(list), index});
    QCOMPARE(img.isNull(), !size.isValid());
    if (size.isValid())
        QCOMPARE(img.size(), size);
}

void TestResources::waveHeader_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("fileBytes");
    QTest::addColumn<int>("samples");
    QTest::addColumn<bool>("fact");
    QTest::addColumn<int>("padding");
    // The columns depend on each other: fileBytes is 46, or 58 with a fact chunk, plus two bytes
    // per sample plus the padding. For the carousel that is 58 + 1632 + 2 = 1692.
    QTest::newRow("tick") << 101 << 96 << 25 << false << 0;
    QTest::newRow("grip") << 102 << 864 << 408 << false << 2;
    QTest::newRow("carousel") << 103 << 1692 << 816 << true << 2;
    QTest::newRow("pen up/down") << 104 << 160 << 50 << true << 2;
}

void TestResources::waveHeader()
{
    QFETCH(int, id);
    QFETCH(int, fileBytes);
    QFETCH(int, samples);
    QFETCH(bool, fact);
    QFETCH(int, padding);
    const QByteArray bytes = resourceBytes(QStringLiteral(":/sounds/cue%1.wav").arg(id));
    QCOMPARE(bytes.size(), fileBytes);
    const Wave w = parseWave(bytes);
    QVERIFY(w.complete);
    QCOMPARE(w.riff, QByteArray("RIFF"));
    // The RIFF size leaves out its own tag and size field, 8 bytes, but counts the padding at the
    // end: 88 for the tick of 96 bytes.
    QCOMPARE(w.riffSize, quint32(fileBytes - 8));
    QCOMPARE(w.wave, QByteArray("WAVE"));
    QCOMPARE(w.fmtTag, QByteArray("fmt "));
    QCOMPARE(w.fmtSize, 18u);
    QCOMPARE(w.format, quint16(1));
    QCOMPARE(w.channels, quint16(1));
    QCOMPARE(w.rate, 11025u);
    // Follows from the neighbouring fields: 11025 samples a second at 2 bytes each, in one
    // channel.
    QCOMPARE(w.byteRate, 22050u);
    QCOMPARE(w.align, quint16(2));
    QCOMPARE(w.bits, quint16(16));
    QCOMPARE(w.extra, quint16(0));
    QCOMPARE(w.hasFact, fact);
    if (fact)
        QCOMPARE(w.factSamples, quint32(samples));
    QCOMPARE(w.dataSize, quint32(2 * samples));
    QCOMPARE(w.trailing, QByteArray(padding, '\0'));

    // Loud enough to hear, with room to spare: peaks near two thirds of full scale.
    int peak = 0;
    // Working in int matters for the lowest sample, as 32768 does not fit in 16 bits. The accepted
    // peaks run from 19661 to 23920.
    for (qint16 s : w.samples)
        peak = std::max(peak, std::abs(int(s)));
    QVERIFY2(peak > 0.6 * 32768 && peak < 0.73 * 32768, qPrintable(QString::number(peak)));
}

void TestResources::penUpDownIsTickStretched()
{
    const Wave tick = cue(101);
    const Wave pen = cue(104);
    // The sizes are compared before the loop because a failed QCOMPARE leaves the test, which
    // keeps the indexes below within both vectors. An incomplete wave has no samples and fails
    // here as well.
    QCOMPARE(tick.samples.size(), std::size_t(25));
    QCOMPARE(pen.samples.size(), std::size_t(50));
    for (std::size_t i = 0; i < 25; ++i) {
        // Each tick sample, then the mean of it and the next; past the last sample the
        // tick is silent.
        const int next = i + 1 < 25 ? tick.samples[i + 1] : 0;
        // Sample i of the tick lands at 2i with its value unchanged. Neighbours 100 and 200 give
        // 100 and then 150; the last sample, i = 24, is followed by half of itself.
        QCOMPARE(pen.samples[2 * i], tick.samples[i]);
        QCOMPARE(int(pen.samples[2 * i + 1]), roundToInt32((tick.samples[i] + next) / 2.0));
    }
}

void TestResources::carouselCueRingsNear870Hz()
{
    const Wave w = cue(103);
    QVERIFY(w.complete);
    // Strongest frequency between 100 Hz and 3 kHz, in steps of 10 Hz.
    int best = 0;
    // A negative start lets the first frequency win even over silence. A silent sound therefore
    // ends with 100 Hz and fails the range check.
    double bestPower = -1;
    for (int hz = 100; hz <= 3000; hz += 10) {
        double re = 0, im = 0;
        for (std::size_t k = 0; k < w.samples.size(); ++k) {
            // Correlates the samples with a cosine and a sine of the tried frequency; the sum of
            // the squares does not depend on the phase. 816 samples last about 74 ms, which
            // resolves roughly 13.5 Hz, so the accepted range is 50 Hz to either side.
            const double a = 2 * std::numbers::pi * hz * double(k) / 11025.0;
            re += w.samples[k] * std::cos(a);
            im -= w.samples[k] * std::sin(a);
        }
        if (re * re + im * im > bestPower) {
            bestPower = re * re + im * im;
            best = hz;
        }
    }
    QVERIFY2(best >= 820 && best <= 920, qPrintable(QString::number(best)));
}

void TestResources::sampleDrawingsAreCopiedBesideProgram_data()
{
    QTest::addColumn<QString>("name");
    for (const char* name : {"TestDuctora.PLT", "House.plt", "Rosette.plt", "Spiral.plt"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void TestResources::sampleDrawingsAreCopiedBesideProgram()
{
    QFETCH(QString, name);
    const QByteArray source = resourceBytes(QStringLiteral(DUCTORA_DRAWINGS_SOURCE "/") + name);
    const QByteArray copied = resourceBytes(QStringLiteral(DUCTORA_BIN_DIR "/Drawings/") + name);
    // Needed because a file that cannot be read gives empty bytes: with both files missing, the
    // comparison alone would pass.
    QVERIFY(!source.isEmpty());
    QCOMPARE(copied, source);
}

void TestResources::sampleDrawingIsOneLineOfKnownCommands_data()
{
    // Uses the same rows, so a drawing added to that list is covered by both tests.
    sampleDrawingsAreCopiedBesideProgram_data();
}

void TestResources::sampleDrawingIsOneLineOfKnownCommands()
{
    QFETCH(QString, name);
    const QString path = QStringLiteral(DUCTORA_DRAWINGS_SOURCE "/") + name;
    DrawingDocument doc;
    QString error;
    QVERIFY2(readDrawing(path, name, 792, 559, doc, &error), qPrintable(error));
    QVERIFY(doc.Commands.size() > 100);
    const QByteArray text = resourceBytes(path);
    // The raw bytes are checked apart from the parsed commands, which need not show an unfinished
    // command at the end.
    QVERIFY(text.endsWith(';')); // nothing left over after the last command
    for (std::size_t i = 0; i < doc.Commands.size(); ++i) {
        const PlotCommand& c = doc.Commands[i];
        // BK is accepted as the very first command and nowhere else.
        const bool known = c.Mnemonic == "SP" || c.Mnemonic == "PU" || c.Mnemonic == "PD" ||
                           c.Mnemonic == "PA" || (c.Mnemonic == "BK" && i == 0);
        // A blank or line break between commands would show up as an unknown mnemonic.
        QVERIFY2(known, qPrintable(QStringLiteral("command %1: \"%2\"")
                                       .arg(i + 1)
                                       .arg(QString::fromLatin1(c.Mnemonic.view().data(),
                                                                int(c.Mnemonic.size())))));
        // The pen number is stored as a general argument, so it is rounded to a whole number
        // before it is tested.
        if (c.Mnemonic == "SP")
            QVERIFY(PenTable<bool>::isPen(roundToInt32(c.Arg1)));
    }
    // Drawn for the sheet's shape, so the fit uses all of it in both directions.
    QVERIFY(std::abs(doc.MaxX * doc.DrawScale - 792.0f) < 1.0f);
    // One scale serves both axes, so both checks hold only when the extents have nearly the ratio
    // 792 to 559. Extents of 7920 by 5590 at a scale of 0.1 would pass; 5000 by 5590 would reach
    // just 500 across.
    QVERIFY(std::abs(doc.MaxY * doc.DrawScale - 559.0f) < 1.5f);
}

void TestResources::testDrawingPlotsInUnderAMinuteWithFourPens()
{
    test::RecordingHost host;
    Settings settings; // factory settings: FastMovement on, QuickJump off
    QVERIFY(settings.FastMovement && !settings.QuickJump);
    DrawingDocument drawing;
    Machine machine(host, settings, drawing, MachinePictures::fromResources(), QDir::tempPath());
    // The machine gets its geometry and is reset before the drawing is loaded, into the same
    // document object that was passed to its constructor.
    machine.setupGeometry(BoardLayout{792, 559, 16, 514, 66});
    machine.ResetMachine();

    QString error;
    QVERIFY2(readDrawing(QStringLiteral(DUCTORA_DRAWINGS_SOURCE "/TestDuctora.PLT"),
                         TestDrawingName, 792, 559, drawing, &error),
             qPrintable(error));
    // Taken after the reset, so that only the plotting is timed. The host's clock counts
    // microseconds of machine time, so the result does not depend on how fast the test runs.
    const std::int64_t start = host.time.now;
    DrawIt(machine);
    const double seconds = double(host.time.now - start) / 1e6;
    qInfo("test drawing plots in %.1f s of machine time", seconds);
    QVERIFY2(seconds > 15 && seconds < 60, qPrintable(QString::number(seconds)));

    // At least four pens leave lines on the sheet; a few pixels of a colour could be the
    // pen cap of the holder sprite, so a pen counts from 200 pixels on.
    const QImage& sheet = machine.sheet().image();
    // Nine entries let the pen number be the index, with entry 0 unused. The comparison below
    // masks out the alpha byte, so that colour alone decides.
    std::array<int, 9> pixels{};
    for (int y = 0; y < sheet.height(); ++y)
        for (int x = 0; x < sheet.width(); ++x)
            for (int pen = 1; pen <= 8; ++pen)
                if ((sheet.pixel(x, y) & 0xFFFFFF) == (penRgb(pen) & 0xFFFFFF))
                    ++pixels[pen];
    QSet<int> pensSeen;
    for (int pen = 1; pen <= 8; ++pen)
        if (pixels[pen] >= 200)
            pensSeen.insert(pen);
    QVERIFY2(pensSeen.size() >= 4, qPrintable(QString::number(pensSeen.size())));
}

QTEST_MAIN(TestResources)
#include "tst_resources.moc"
