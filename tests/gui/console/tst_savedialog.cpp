// Save's dialog as the operator sees it: the formats it offers, in order, and the file each
// name typed under each filter gives, in the format asked for: the sheet's pixels in a BMP or
// PNG (a sheet of few colours with a palette); in an SVG one path per pen used, in its colour;
// a PDF that poppler renders as ductora-render --export draws the same file.
#include "ConsoleRig.h"
#include "common/Colors.h"

#include <QComboBox>
#include <QFileDialog>
#include <QImageReader>
#include <QLineEdit>
#include <QProcess>
#include <QXmlStreamReader>

#include <set>

using namespace ductora;
using namespace ductora::test;

namespace {

// Runs `act` on the next visible file dialog.
void inNextFileDialog(std::function<void(QFileDialog*)> act)
{
    QTimer::singleShot(10, [=] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return inNextFileDialog(act);
        act(dialog);
    });
}

bool run(const QString& program, const QStringList& args, QString* output = nullptr)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    const bool done = p.waitForFinished(60000);
    if (output)
        *output = QString::fromUtf8(p.readAll());
    return done && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// The stroke colour of every path, from the nearest group or path that sets one.
QStringList pathColours(const QString& svgPath)
{
    QFile file(svgPath);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QXmlStreamReader xml(&file);
    QStringList strokes{QStringLiteral("none")}, colours;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const QStringView own = xml.attributes().value(QStringLiteral("stroke"));
            strokes.push_back(own.isEmpty() ? strokes.back() : own.toString());
            if (xml.name() == QLatin1String("path"))
                colours << strokes.back().toLower();
        } else if (xml.isEndElement()) {
            strokes.pop_back();
        }
    }
    return xml.hasError() ? QStringList{QStringLiteral("XML error: ") + xml.errorString()}
                          : colours;
}

// Ink: a pixel away from the paper. The share of one picture's ink with no ink of the other
// within a pixel of it.
double strayInk(const QImage& a, const QImage& b, QRgb paper)
{
    const auto ink = [paper](const QImage& img, int x, int y) {
        const QRgb p = img.pixel(x, y);
        return std::abs(qRed(p) - qRed(paper)) + std::abs(qGreen(p) - qGreen(paper)) +
                   std::abs(qBlue(p) - qBlue(paper)) >
               96;
    };
    int inked = 0, stray = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (!ink(a, x, y))
                continue;
            ++inked;
            bool near = false;
            for (int dy = -1; dy <= 1 && !near; ++dy)
                for (int dx = -1; dx <= 1 && !near; ++dx) {
                    const int u = x + dx, v = y + dy;
                    near = u >= 0 && v >= 0 && u < b.width() && v < b.height() && ink(b, u, v);
                }
            stray += !near;
        }
    }
    return inked == 0 ? 1.0 : double(stray) / inked;
}

} // namespace

class SaveDialogTest : public QObject {
    Q_OBJECT
private slots:
    void namesAndFormats_data();
    void namesAndFormats();
    void vectorsOfAnEjectedSheetAreRefused();
};

void SaveDialogTest::namesAndFormats_data()
{
    QTest::addColumn<int>("filter"); // its place in the dialog's list
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("written");
    QTest::addColumn<QByteArray>("format");

    // clang-format off
    QTest::newRow("BMP, no extension") << 0 << "Schwingung ö" << "Schwingung ö.bmp" << QByteArray("bmp");
    QTest::newRow("BMP selected, .png typed") << 0 << "Schwingung ö.png" << "Schwingung ö.png" << QByteArray("png");
    QTest::newRow("PNG, no extension") << 1 << "plot with spaces" << "plot with spaces.png" << QByteArray("png");
    QTest::newRow("PNG selected, .BMP typed") << 1 << "Sheet.BMP" << "Sheet.BMP" << QByteArray("bmp");
    QTest::newRow("PNG, another extension") << 1 << "notes.txt" << "notes.txt.png" << QByteArray("png");
    QTest::newRow("SVG, no extension") << 2 << "Schwingung ö" << "Schwingung ö.svg" << QByteArray("svg");
    QTest::newRow("PDF, no extension") << 3 << "plot with spaces" << "plot with spaces.pdf" << QByteArray("pdf");
    QTest::newRow("BMP selected, .PDF typed") << 0 << "Übersicht.PDF" << "Übersicht.PDF" << QByteArray("pdf");
    QTest::newRow("All files, .PNG decides") << 4 << "Übersicht.PNG" << "Übersicht.PNG" << QByteArray("png");
    QTest::newRow("All files, .svg decides") << 4 << "drawing.svg" << "drawing.svg" << QByteArray("svg");
    QTest::newRow("All files, no extension") << 4 << "drawing" << "drawing.bmp" << QByteArray("bmp");
    QTest::newRow("All files, another extension") << 4 << "notes.txt" << "notes.txt.bmp" << QByteArray("bmp");
    // clang-format on
}

void SaveDialogTest::namesAndFormats()
{
    QFETCH(int, filter);
    QFETCH(QString, typed);
    QFETCH(QString, written);
    QFETCH(QByteArray, format);

    ConsoleRig c(ConsoleRig::quietSettings());
    c.window.show();
    QVERIFY(QFile::copy(QStringLiteral(DRAWINGS_DIR "/TestDuctora.PLT"),
                        c.folder.file("Drawings/TestDuctora.PLT")));
    c.click("btnTest"); // on the virtual clock
    QVERIFY(c.state().SheetChanged);
    const QString folder = c.folder.file("saved");
    QVERIFY(QDir().mkpath(folder));
    c.window.setQuestions(nullptr); // the window's own dialogs from here on

    QStringList filters;
    QString selectedAtOpening;
    inNextFileDialog([&](QFileDialog* dialog) {
        filters = dialog->nameFilters();
        selectedAtOpening = dialog->selectedNameFilter();
        // Chosen in the file-type box, as the operator does.
        if (auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"))) {
            types->setCurrentIndex(filter);
            emit types->activated(filter);
        }
        dialog->setDirectory(folder);
        if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
            name->setText(typed);
        QMetaObject::invokeMethod(dialog, "accept");
    });
    c.click("btnSave");

    QCOMPARE(filters,
             QStringList({"Bitmap file (*.bmp)", "PNG image (*.png)", "SVG drawing (*.svg)",
                          "PDF document (*.pdf)", "All files (*)"}));
    QCOMPARE(selectedAtOpening, filters.constFirst());
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{written});
    QCOMPARE(c.questions.errors, QStringList());
    QVERIFY(!c.state().SheetChanged);
    const QString file = QDir(folder).filePath(written);

    if (format == "svg") {
        QString out;
        QVERIFY2(run(QStringLiteral("xmllint"), {QStringLiteral("--noout"), file}, &out),
                 qPrintable(out));
        QStringList expected;
        for (int pen = 1; pen <= PenCount; ++pen) {
            if (c.drawing.PensUsed[pen])
                expected << toQColor(c.settings.PenColors[pen]).name();
        }
        QVERIFY(expected.size() >= 2);
        QStringList colours = pathColours(file);
        colours.sort();
        expected.sort();
        QCOMPARE(colours, expected); // one path a pen, each in its pen's colour
        return;
    }
    if (format == "pdf") {
        // Rendered at a chosen size beside the renderer's own picture of the same drawing.
        const QString size = QStringLiteral("891x629");
        const QString rendered = c.folder.file("rendered");
        const QString exported = c.folder.file("exported.png");
        QString out;
        QVERIFY2(run(QStringLiteral("pdftoppm"),
                     {QStringLiteral("-png"), QStringLiteral("-singlefile"),
                      QStringLiteral("-scale-to-x"), size.section(u'x', 0, 0),
                      QStringLiteral("-scale-to-y"), size.section(u'x', 1, 1), file, rendered},
                     &out),
                 qPrintable(out));
        QVERIFY2(run(QStringLiteral(DUCTORA_RENDER),
                     {QStringLiteral("--export"), exported, QStringLiteral("--size"), size,
                      c.folder.file("Drawings/TestDuctora.PLT")},
                     &out),
                 qPrintable(out));
        const QImage fromPdf(rendered + QStringLiteral(".png"));
        const QImage fromExport(exported);
        QCOMPARE(fromPdf.size(), QSize(891, 629));
        QCOMPARE(fromExport.size(), fromPdf.size());
        const QRgb paper = toQRgb(c.settings.PaperColor);
        const double strayPdf = strayInk(fromPdf, fromExport, paper);
        const double strayExport = strayInk(fromExport, fromPdf, paper);
        QVERIFY2(strayPdf < 0.02 && strayExport < 0.02,
                 qPrintable(QStringLiteral("%1 / %2").arg(strayPdf).arg(strayExport)));
        return;
    }
    QImageReader reader(file);
    reader.setDecideFormatFromContent(true);
    QCOMPARE(reader.format(), format);
    if (format == "png") {
        // The sheet's few colours as a palette of 8-bit indices, as the renderer writes it;
        // the colour type stands in byte 25 (3 a palette, 2 RGB, 6 RGB with alpha).
        QFile png(file);
        QVERIFY(png.open(QIODevice::ReadOnly));
        const QByteArray head = png.read(26);
        QCOMPARE(head.size(), 26);
        QCOMPARE(int(uchar(head[25])), 3);
    }
    const QImage saved = reader.read();
    QCOMPARE(saved.size(), QSize(792, 559));
    QCOMPARE(saved.convertToFormat(QImage::Format_RGB32),
             c.machine().sheet().image().convertToFormat(QImage::Format_RGB32));
}

// After an eject the sheet holds no drawing: an SVG says so instead of writing an empty page
// or the drawing that went out with the old sheet; a PNG still saves the clean sheet.
void SaveDialogTest::vectorsOfAnEjectedSheetAreRefused()
{
    ConsoleRig c(ConsoleRig::quietSettings());
    c.window.show();
    QVERIFY(QFile::copy(QStringLiteral(DRAWINGS_DIR "/TestDuctora.PLT"),
                        c.folder.file("Drawings/TestDuctora.PLT")));
    c.click("btnTest");
    c.questions.continueAnyway = true;
    c.click("btnEject");
    QVERIFY(!c.state().SheetChanged);
    c.questions.bitmapName = c.folder.file("empty.svg");
    c.click("btnSave");
    QVERIFY(!QFile::exists(c.folder.file("empty.svg")));
    QCOMPARE(c.questions.errors.size(), 1);
    QVERIFY2(c.questions.errors.constFirst().contains(QLatin1String("no drawing has been plotted")),
             qPrintable(c.questions.errors.constFirst()));
    c.questions.bitmapName = c.folder.file("clean.png");
    c.click("btnSave");
    QVERIFY(QFile::exists(c.folder.file("clean.png")));
}

QTEST_MAIN(SaveDialogTest)
#include "tst_savedialog.moc"
