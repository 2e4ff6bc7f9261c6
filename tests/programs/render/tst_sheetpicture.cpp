/*
 * Checks that a sheet becomes a palette picture as long as it has at most 256 colours, and that no
 * pixel changes either way. sheetOfColours builds sheets with a known number of colours;
 * pngPictureOf is tested in memory, writeSheetPicture through a file that is read back. Pictures
 * are brought to RGB32 before they are compared, because QImage equality depends on the format
 * too.
 */
#include "SheetPicture.h"
#include "TempFolder.h"

#include <QImageReader>
#include <QRandomGenerator>
#include <QTest>

using namespace ductora;
using namespace ductora::test;

namespace {

// A sheet of the window's size whose pixels take `colours` different values, scattered.
QImage sheetOfColours(int colours, QImage::Format format = QImage::Format_RGB32)
{
    QImage sheet(792, 559, format);
    // Seeding with the colour count gives the same sheet on every run.
    QRandomGenerator random(colours);
    for (int y = 0; y < sheet.height(); ++y)
        for (int x = 0; x < sheet.width(); ++x) {
            // The first pixels take 0, 1, 2 and so on, so each value occurs at least once and the
            // count is exact; the rest repeat values from that range. With 257 colours, i = 256
            // gives red 0 and green 1. Red and green together hold values up to 65535.
            const int i = (y * sheet.width() + x) < colours ? y * sheet.width() + x
                                                            : int(random.bounded(quint32(colours)));
            // Colours that differ in one channel only, so that a palette lookup keyed badly
            // would mix them up.
            sheet.setPixel(x, y, qRgb(i & 0xFF, (i >> 8) & 0xFF, 0x40));
        }
    return sheet;
}

} // namespace

class SheetPictureTest : public QObject {
    Q_OBJECT

private slots:
    void paletteWhileColoursFit_data()
    {
        QTest::addColumn<QImage>("sheet");
        QTest::addColumn<QImage::Format>("expected");
        QImage paper(792, 559, QImage::Format_RGB32);
        paper.fill(qRgb(0xF0, 0xF0, 0xF0));
        QTest::newRow("one colour") << paper << QImage::Format_Indexed8;
        QTest::newRow("nine colours") << sheetOfColours(9) << QImage::Format_Indexed8;
        // An 8-bit index reaches 256 palette entries, so this row and the next stand on either
        // side of the limit.
        QTest::newRow("256 colours") << sheetOfColours(256) << QImage::Format_Indexed8;
        QTest::newRow("257 colours") << sheetOfColours(257) << QImage::Format_RGB32;
        QTest::newRow("thousands") << sheetOfColours(5000) << QImage::Format_RGB32;
        QTest::newRow("24-bit sheet, few colours")
            << sheetOfColours(9).convertToFormat(QImage::Format_RGB888) << QImage::Format_Indexed8;
    }
    void paletteWhileColoursFit()
    {
        QFETCH(QImage, sheet);
        QFETCH(QImage::Format, expected);
        const QImage picture = pngPictureOf(sheet);
        QCOMPARE(picture.format(), expected);
        QCOMPARE(picture.convertToFormat(QImage::Format_RGB32),
                 sheet.convertToFormat(QImage::Format_RGB32));
    }

    // Written and read back, both kinds are the sheet exactly.
    void writtenPngReadsBackAsTheSheet_data()
    {
        QTest::addColumn<int>("colours");
        QTest::newRow("palette") << 200;
        QTest::newRow("RGB") << 300;
    }
    void writtenPngReadsBackAsTheSheet()
    {
        QFETCH(int, colours);
        TempFolder folder;
        const QImage sheet = sheetOfColours(colours);
        const QString path = folder.file("s.png");
        QString error;
        QVERIFY2(writeSheetPicture(sheet, path, PictureFormat::Png, &error), qPrintable(error));
        QImageReader reader(path);
        QCOMPARE(reader.format(), QByteArray("png"));
        QCOMPARE(reader.read().convertToFormat(QImage::Format_RGB32), sheet);
    }

    void unwritablePlaceIsReported()
    {
        TempFolder folder;
        QString error;
        // The parent folders are not created here, so the write has to fail, and the message has
        // to name the file.
        const QString path = folder.file("no/such/folder/s.png");
        QVERIFY(!writeSheetPicture(sheetOfColours(3), path, PictureFormat::Png, &error));
        QVERIFY2(error.contains("s.png"), qPrintable(error));
    }
};

QTEST_GUILESS_MAIN(SheetPictureTest)
#include "tst_sheetpicture.moc"
