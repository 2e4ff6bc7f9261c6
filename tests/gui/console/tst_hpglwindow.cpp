// Every file of the HP-GL corpus through the window as an operator takes it: Start, the HP-GL
// filter, the preview (which names the reading), Draw It; the sheet the window is left with is
// the one ductora-render --hpgl writes for the same file.
#include "ConsoleRig.h"
#include "TempFolder.h"
#include "preview/PreviewDialog.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace ductora;
using namespace ductora::test;

namespace {

// Start, the HP-GL filter, the file; `inPreview` acts in the preview before Draw It is pressed.
void plotThroughTheWindow(ConsoleRig& c, const QString& path,
                          const std::function<void(QWidget*)>& inPreview)
{
    c.window.show();
    c.questions.chosen = path;
    c.questions.chosenFilter = OpenFilter::Hpgl;
    c.questions.preview = [&] {
        QTimer::singleShot(0, [&] {
            QWidget* preview = QApplication::activeModalWidget();
            if (!preview)
                return;
            inPreview(preview);
            QTest::mouseClick(preview->findChild<QPushButton*>(QStringLiteral("btnDraw")),
                              Qt::LeftButton);
        });
        return c.window.previewLoadedDrawing();
    };
    QTest::mouseClick(c.get("btnStart"), Qt::LeftButton);
    c.settle();
}

} // namespace

class HpglWindowTest : public QObject {
    Q_OBJECT
private slots:
    void corpusFilePlotsAsTheRendererDrawsIt_data();
    void corpusFilePlotsAsTheRendererDrawsIt();
    void pagePlacementPlotsAsTheRendererPlacesIt_data();
    void pagePlacementPlotsAsTheRendererPlacesIt();
};

void HpglWindowTest::corpusFilePlotsAsTheRendererDrawsIt_data()
{
    QTest::addColumn<QString>("path");
    QFile origins(QStringLiteral(DUCTORA_HPGL_CORPUS "/origins.tsv"));
    QVERIFY(origins.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = origins.readAll().split('\n');
    for (const QByteArray& line : lines.mid(1)) {
        const QByteArray file = line.split('\t').constFirst();
        if (!file.isEmpty())
            QTest::newRow(file.constData()) << QStringLiteral(DUCTORA_HPGL_CORPUS "/") + file;
    }
}

void HpglWindowTest::corpusFilePlotsAsTheRendererDrawsIt()
{
    QFETCH(QString, path);

    ConsoleRig c(ConsoleRig::quietSettings());
    QString infoTitle;
    plotThroughTheWindow(c, path, [&](QWidget* preview) {
        if (auto* info = preview->findChild<QGroupBox*>(QStringLiteral("fraInfo")))
            infoTitle = info->title();
    });
    QVERIFY2(c.questions.errors.isEmpty(), qPrintable(c.questions.errors.join('\n')));
    QCOMPARE(infoTitle, QString("Info: read as HP-GL"));
    QCOMPARE(c.drawing.Reading, DrawingReading::Hpgl);
    QVERIFY(c.state().SheetChanged);

    const TempFolder folder;
    const QString png = folder.file("sheet.png");
    QProcess render;
    render.start(QStringLiteral(DUCTORA_RENDER), {"--hpgl", "-o", png, path});
    QVERIFY(render.waitForFinished(120000));
    QCOMPARE(render.exitCode(), 0);
    // The renderer puts each page of a file fed out by PG on a sheet of its own; the window
    // does not feed the sheet at PG yet and draws every page on one.
    if (QFileInfo::exists(folder.file("sheet-2.png")))
        QEXPECT_FAIL("", "the window plots every page on one sheet", Abort);
    QCOMPARE(c.machine().sheet().image().convertToFormat(QImage::Format_RGB32),
             QImage(png).convertToFormat(QImage::Format_RGB32));
}

void HpglWindowTest::pagePlacementPlotsAsTheRendererPlacesIt_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("paper");
    QTest::addColumn<QString>("choice");
    // Wide pens (KiCad's PT), fills, labels, pens coloured by PC, each paper.
    QTest::newRow("kicad copper, A4") << "kicad-pic-programmer-copper.plt"
                                      << "A4"
                                      << "As on an A4 page";
    QTest::newRow("pstoedit shapes, A4") << "pstoedit-shapes.hpgl"
                                         << "A4"
                                         << "As on an A4 page";
    QTest::newRow("gnuplot labels, letter") << "gnuplot-labels.pcl"
                                            << "letter"
                                            << "As on a letter page";
    QTest::newRow("gnuplot polar colour, A3") << "gnuplot-polar-color.pcl"
                                              << "A3"
                                              << "As on an A3 page";
    QTest::newRow("inkscape house, letter") << "inkscape-house.hpgl"
                                            << "letter"
                                            << "As on a letter page";
    QTest::newRow("hp2xx acad, A4") << "hp2xx-acad.hp"
                                    << "A4"
                                    << "As on an A4 page";
}

// "As on an A4 page" in the preview, Draw It: the sheet is the one the renderer's plotter page
// gives the same file.
void HpglWindowTest::pagePlacementPlotsAsTheRendererPlacesIt()
{
    QFETCH(QString, file);
    QFETCH(QString, paper);
    QFETCH(QString, choice);
    const QString path = QStringLiteral(DUCTORA_HPGL_CORPUS "/") + file;

    ConsoleRig c(ConsoleRig::quietSettings());
    QString chosen;
    std::int64_t previewMs = -2;
    plotThroughTheWindow(c, path, [&](QWidget* preview) {
        auto* placement = preview->findChild<QComboBox*>(QStringLiteral("cbPlacement"));
        if (!placement)
            return;
        placement->setCurrentIndex(placement->findText(choice));
        chosen = placement->currentText();
        if (auto* dialog = qobject_cast<PreviewDialog*>(preview))
            previewMs = dialog->plotTimeMs().value_or(-1);
    });
    QVERIFY2(c.questions.errors.isEmpty(), qPrintable(c.questions.errors.join('\n')));
    QCOMPARE(chosen, choice);

    const TempFolder folder;
    const QString png = folder.file("sheet.png");
    QProcess render;
    render.start(QStringLiteral(DUCTORA_RENDER),
                 {"--hpgl", "--paper", paper, "--info", "-o", png, path});
    QVERIFY(render.waitForFinished(120000));
    QCOMPARE(render.exitCode(), 0);
    // The preview's plot time is the time the plotter's page takes.
    const QJsonObject info = QJsonDocument::fromJson(render.readAllStandardOutput()).object();
    QCOMPARE(previewMs, std::int64_t(info.value("plotMs").toInteger(-1)));
    const QImage window = c.machine().sheet().image().convertToFormat(QImage::Format_RGB32);
    const QImage rendered = QImage(png).convertToFormat(QImage::Format_RGB32);
    QCOMPARE(window, rendered);

    // A drawing on the sheet, and not the fitted one.
    QImage blank(window.size(), QImage::Format_RGB32);
    blank.fill(QColor::fromRgb(c.settings.PaperColor));
    QVERIFY(window != blank);
    const QString fitted = folder.file("fitted.png");
    render.start(QStringLiteral(DUCTORA_RENDER), {"--hpgl", "-o", fitted, path});
    QVERIFY(render.waitForFinished(120000));
    QCOMPARE(render.exitCode(), 0);
    QVERIFY(window != QImage(fitted).convertToFormat(QImage::Format_RGB32));
}

QTEST_MAIN(HpglWindowTest)
#include "tst_hpglwindow.moc"
