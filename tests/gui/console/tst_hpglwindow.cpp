// Every file of the HP-GL corpus through the window as an operator takes it: Start, the HP-GL
// filter, the preview (which names the reading), Draw It; the sheet the window is left with is
// the one ductora-render --hpgl writes for the same file. A file of several pages, plotted
// whole, feeds each page out in turn: every sheet is the renderer's picture of that page.
#include "ConsoleRig.h"
#include "TempFolder.h"
#include "drawing/DrawingPages.h"
#include "drawing/Loader.h"
#include "drawing/PlotTime.h"
#include "preview/PreviewDialog.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <functional>

using namespace ductora;
using namespace ductora::test;

class HpglWindowTest : public QObject {
    Q_OBJECT
private slots:
    void corpusFilePlotsAsTheRendererDrawsIt_data();
    void corpusFilePlotsAsTheRendererDrawsIt();
    void pagesPlottedOneByOne_data();
    void pagesPlottedOneByOne();
    void declinedFeedsPlotNothing();
    void savedVectorsAreTheLastPage();
    void savedVectorsHaveTheFilesPenWidths();
    void pagePlacementPlotsAsTheRendererPlacesIt_data();
    void pagePlacementPlotsAsTheRendererPlacesIt();
};

namespace {

const QString PagesFile = QStringLiteral(DUCTORA_HPGL_CORPUS "/gnuplot-pages.hpgl");

// The renderer's pictures of `path`, page k in OUT-k.png (page 1 in OUT.png).
QList<QImage> rendered(const QString& path, const TempFolder& folder)
{
    const QString png = folder.file("sheet.png");
    QProcess render;
    render.start(QStringLiteral(DUCTORA_RENDER), {"--hpgl", "-o", png, path});
    if (!render.waitForFinished(120000) || render.exitCode() != 0)
        return {};
    QList<QImage> pages{QImage(png).convertToFormat(QImage::Format_RGB32)};
    for (int k = 2; QFileInfo::exists(folder.file(QStringLiteral("sheet-%1.png").arg(k))); ++k)
        pages << QImage(folder.file(QStringLiteral("sheet-%1.png").arg(k)))
                     .convertToFormat(QImage::Format_RGB32);
    return pages;
}

// Start on `path` with the HP-GL filter; in the preview, `inPreview`, then Draw It.
void startOn(ConsoleRig& c, const QString& path, std::function<void(QWidget*)> inPreview)
{
    c.questions.chosen = path;
    c.questions.chosenFilter = OpenFilter::Hpgl;
    c.questions.preview = [&c, inPreview] {
        QTimer::singleShot(0, [inPreview] {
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
}

QImage sheetOf(ConsoleRig& c)
{
    return c.window.machine().sheet().image().convertToFormat(QImage::Format_RGB32);
}

} // namespace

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
    c.window.show();
    QString infoTitle;
    bool pageChoice = false;
    startOn(c, path, [&](QWidget* preview) {
        if (auto* info = preview->findChild<QGroupBox*>(QStringLiteral("fraInfo")))
            infoTitle = info->title();
        pageChoice = preview->findChild<QComboBox*>(QStringLiteral("cbPages"));
    });
    c.settle();
    QVERIFY2(c.questions.errors.isEmpty(), qPrintable(c.questions.errors.join('\n')));
    QCOMPARE(infoTitle, QString("Info: read as HP-GL"));
    QCOMPARE(c.drawing.Reading, DrawingReading::Hpgl);
    QVERIFY(c.state().SheetChanged);

    const TempFolder folder;
    const QList<QImage> pages = rendered(path, folder);
    QVERIFY(!pages.isEmpty());
    // Only a drawing of several pages offers a choice; plotted whole, its last page stays.
    QCOMPARE(pageChoice, pages.size() > 1);
    QCOMPARE(sheetOf(c), pages.constLast());
}

void HpglWindowTest::pagesPlottedOneByOne_data()
{
    QTest::addColumn<int>("page"); // 0: all of them
    QTest::newRow("all") << 0;
    QTest::newRow("page 2 alone") << 2;
}

// gnuplot's three-page eject file. Plotted whole, the machine is held at the first step of
// each page feed (its moment from the plot-time model), where the sheet about to go out must
// be the renderer's picture of that page; one page chosen, the sheet holds it alone.
void HpglWindowTest::pagesPlottedOneByOne()
{
    QFETCH(int, page);
    const TempFolder folder;
    const QList<QImage> pages = rendered(PagesFile, folder);
    QCOMPARE(pages.size(), 3);

    ConsoleRig c(ConsoleRig::quietSettings());
    c.window.show();
    c.settle();
    // The drawing as the window reads it, and the moment each feed begins.
    DrawingDocument d;
    QString error;
    QVERIFY2(readDrawing(PagesFile, QStringLiteral("t"), c.state().BoardWidth,
                         c.state().BoardHeight, d, &error, DrawingReading::Hpgl),
             qPrintable(error));
    QCOMPARE(pageCount(d), 3);
    std::vector<std::int64_t> feedAt;
    {
        PlotTimeModel model(c.state(), c.window.machine().settings(),
                            c.window.machine().timeline().speed(), d.PageStarts);
        for (std::int64_t i = 0; i < d.commandCount(); ++i) {
            if (std::find(d.PageStarts.begin(), d.PageStarts.end(), i) != d.PageStarts.end())
                feedAt.push_back(model.elapsedMicros());
            model.execute(d.Commands[std::size_t(i)], d.DrawScale);
        }
    }
    QCOMPARE(feedAt.size(), std::size_t(2));

    const int boardX = c.get("board")->x();
    const std::int64_t start = c.clock.micros();
    if (page == 0)
        c.clock.holdAt(start + feedAt[0] + 500);
    QString pagesLabel;
    QString plotTime;
    startOn(c, PagesFile, [&](QWidget* preview) {
        auto* choice = preview->findChild<QComboBox*>(QStringLiteral("cbPages"));
        QVERIFY(choice);
        QCOMPARE(choice->count(), 4); // all, pages 1 to 3
        if (auto* label = preview->findChild<QLabel*>(QStringLiteral("lpages")))
            pagesLabel = label->text();
        choice->setCurrentIndex(choice->findData(page));
        plotTime = preview->findChild<QLabel*>(QStringLiteral("lplottime"))->text();
    });
    QCOMPARE(pagesLabel, QString("3 pages:"));
    if (page == 0) {
        // Asked once, before the run: every page but the last goes out unsaved.
        QCOMPARE(c.questions.continueAsked, 1);
        for (std::size_t k = 0; k < feedAt.size(); ++k) {
            QVERIFY(c.clock.waitHeld());
            // The sheet has begun to slide out, as at Eject.
            c.window.showMachineNow();
            QCOMPARE(c.get("board")->x(), boardX - 3);
            QVERIFY2(sheetOf(c) == pages[qsizetype(k)],
                     qPrintable(QStringLiteral("page %1 went out otherwise").arg(k + 1)));
            if (k + 1 < feedAt.size())
                c.clock.holdAt(start + feedAt[k + 1] + 500);
        }
        c.settle();
        QCOMPARE(sheetOf(c), pages[2]);
    } else {
        c.settle();
        QCOMPARE(c.questions.continueAsked, 0);
        QCOMPARE(sheetOf(c), pages[page - 1]);
    }
    QVERIFY2(c.questions.errors.isEmpty(), qPrintable(c.questions.errors.join('\n')));
    // The preview's plot time for the choice is the time the run took, page feeds and all.
    QVERIFY(!plotTime.isEmpty());
    QCOMPARE(c.text("ltime"), plotTime);
    QCOMPARE(c.get("board")->x(), boardX);
}

// No to the question before a run that feeds pages out: nothing is plotted, the drawing is
// loaded as after Cancel, and the sheet keeps what it had.
void HpglWindowTest::declinedFeedsPlotNothing()
{
    ConsoleRig c(ConsoleRig::quietSettings());
    c.window.show();
    c.questions.continueAnyway = false;
    startOn(c, PagesFile, [](QWidget*) {});
    c.settle();
    QCOMPARE(c.questions.continueAsked, 1);
    QCOMPARE(c.machine().motionSteps(), std::uint64_t(0));
    QVERIFY(!c.state().SheetChanged);
    QCOMPARE(pageCount(c.drawing), 3); // loaded, not plotted
    QVERIFY(c.get<QPushButton>("btnStart")->isEnabled());
}

// After every page was plotted, Save's vectors are what the sheet holds: the last page, as
// plotting that page alone saves it.
void HpglWindowTest::savedVectorsAreTheLastPage()
{
    ConsoleRig c(ConsoleRig::quietSettings());
    c.window.show();
    const auto plotAndSave = [&](int page, const QString& name) {
        startOn(c, PagesFile, [page](QWidget* preview) {
            auto* choice = preview->findChild<QComboBox*>(QStringLiteral("cbPages"));
            choice->setCurrentIndex(choice->findData(page));
        });
        c.settle();
        c.questions.bitmapName = c.folder.file(name);
        c.questions.saveFilter = SaveFilter::Svg;
        c.click("btnSave");
        QFile file(c.folder.file(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    // Named alike in folders of their own: the file's name is the drawing's title in it.
    QDir().mkpath(c.folder.file("all"));
    QDir().mkpath(c.folder.file("last"));
    QDir().mkpath(c.folder.file("first"));
    const QByteArray all = plotAndSave(0, "all/sheet.svg");
    const QByteArray last = plotAndSave(3, "last/sheet.svg");
    const QByteArray first = plotAndSave(1, "first/sheet.svg");
    QVERIFY2(c.questions.errors.isEmpty(), qPrintable(c.questions.errors.join('\n')));
    QVERIFY(!all.isEmpty());
    QCOMPARE(all, last);
    QVERIFY(all != first);
}

// Save as SVG draws the pens at the widths the file gives them (WU1 widths that change for one
// pen here), as ductora-render --export does: the same groups, widths and transforms.
void HpglWindowTest::savedVectorsHaveTheFilesPenWidths()
{
    const QString path = QStringLiteral(DUCTORA_HPGL_CORPUS "/plotutils-pic.hpgl");
    ConsoleRig c(ConsoleRig::quietSettings());
    c.window.show();
    startOn(c, path, [](QWidget*) {});
    c.settle();
    QDir().mkpath(c.folder.file("window"));
    QDir().mkpath(c.folder.file("render"));
    c.questions.bitmapName = c.folder.file("window/sheet.svg");
    c.questions.saveFilter = SaveFilter::Svg;
    c.click("btnSave");
    QVERIFY2(c.questions.errors.isEmpty(), qPrintable(c.questions.errors.join('\n')));
    QProcess render;
    render.start(QStringLiteral(DUCTORA_RENDER),
                 {"--hpgl", "--export", c.folder.file("render/sheet.svg"), path});
    QVERIFY(render.waitForFinished(60000) && render.exitCode() == 0);

    const auto strokes = [](const QString& svg) {
        QFile file(svg);
        QStringList found;
        if (!file.open(QIODevice::ReadOnly))
            return found;
        const QRegularExpression group(
            QStringLiteral("stroke-width=\"([^\"]+)\"[^>]*transform=\"([^\"]+)\""));
        for (auto m = group.globalMatch(QString::fromUtf8(file.readAll())); m.hasNext();) {
            const QRegularExpressionMatch g = m.next();
            found << g.captured(1) + ' ' + g.captured(2);
        }
        return found;
    };
    const QStringList fromWindow = strokes(c.folder.file("window/sheet.svg"));
    QCOMPARE(fromWindow, strokes(c.folder.file("render/sheet.svg")));
    // Pen 1 at two widths: two round-capped groups besides the page's own.
    QCOMPARE(QSet<QString>(fromWindow.begin(), fromWindow.end()).size(), 3);
}

void HpglWindowTest::pagePlacementPlotsAsTheRendererPlacesIt_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("paper");
    QTest::addColumn<QString>("choice");
    QTest::addColumn<int>("page"); // of several: 0 for all of them, fed out in turn
    // Wide pens (KiCad's PT), fills, labels, pens coloured by PC, each paper.
    QTest::newRow("kicad copper, A4") << "kicad-pic-programmer-copper.plt"
                                      << "A4"
                                      << "As on an A4 page" << 0;
    QTest::newRow("pstoedit shapes, A4") << "pstoedit-shapes.hpgl"
                                         << "A4"
                                         << "As on an A4 page" << 0;
    QTest::newRow("gnuplot labels, letter") << "gnuplot-labels.pcl"
                                            << "letter"
                                            << "As on a letter page" << 0;
    QTest::newRow("gnuplot polar colour, A3") << "gnuplot-polar-color.pcl"
                                              << "A3"
                                              << "As on an A3 page" << 0;
    QTest::newRow("inkscape house, letter") << "inkscape-house.hpgl"
                                            << "letter"
                                            << "As on a letter page" << 0;
    QTest::newRow("hp2xx acad, A4") << "hp2xx-acad.hp"
                                    << "A4"
                                    << "As on an A4 page" << 0;
    // Pages and a placement together: the placement moves the page starts.
    QTest::newRow("gnuplot pages, A4, page 2") << "gnuplot-pages.hpgl"
                                               << "A4"
                                               << "As on an A4 page" << 2;
    QTest::newRow("gnuplot pages, letter, all") << "gnuplot-pages.hpgl"
                                                << "letter"
                                                << "As on a letter page" << 0;
    // SC onto the default P1/P2: the page's, not the fitted sheet's.
    QTest::newRow("gnuplot bars, SC on the default P1/P2, A4") << "gnuplot-bars.hpgl"
                                                               << "A4"
                                                               << "As on an A4 page" << 0;
    // RO90 with a P1/P2 mirrored in Y: turned and shifted onto the page, read again for it.
    QTest::newRow("fig2dev portrait, A4") << "fig2dev-figure-a4.hpgl"
                                          << "A4"
                                          << "As on an A4 page" << 0;
    QTest::newRow("hp2xx subplots, RO90 after every IN, A3") << "hp2xx-subplots.plt"
                                                             << "A3"
                                                             << "As on an A3 page" << 0;
}

// "As on an A4 page" in the preview, Draw It: the sheet is the one the renderer's plotter page
// gives the same file.
void HpglWindowTest::pagePlacementPlotsAsTheRendererPlacesIt()
{
    QFETCH(QString, file);
    QFETCH(QString, paper);
    QFETCH(QString, choice);
    QFETCH(int, page);
    const QString path = QStringLiteral(DUCTORA_HPGL_CORPUS "/") + file;

    ConsoleRig c(ConsoleRig::quietSettings());
    QString chosen;
    std::int64_t previewMs = -2;
    QString plotTime;
    int pages = 1;
    c.window.show();
    startOn(c, path, [&](QWidget* preview) {
        auto* placement = preview->findChild<QComboBox*>(QStringLiteral("cbPlacement"));
        if (!placement)
            return;
        placement->setCurrentIndex(placement->findText(choice));
        chosen = placement->currentText();
        if (auto* pageChoice = preview->findChild<QComboBox*>(QStringLiteral("cbPages"))) {
            pages = pageChoice->count() - 1;
            pageChoice->setCurrentIndex(pageChoice->findData(page));
        }
        if (auto* dialog = qobject_cast<PreviewDialog*>(preview))
            previewMs = dialog->plotTimeMs().value_or(-1);
        plotTime = preview->findChild<QLabel*>(QStringLiteral("lplottime"))->text();
    });
    c.settle();
    QVERIFY2(c.questions.errors.isEmpty(), qPrintable(c.questions.errors.join('\n')));
    QCOMPARE(chosen, choice);

    const TempFolder folder;
    const QString png = folder.file("sheet.png");
    QStringList args{"--hpgl", "--paper", paper, "--info", "-o", png, path};
    if (page > 0)
        args << "--page" << QString::number(page);
    QProcess render;
    render.start(QStringLiteral(DUCTORA_RENDER), args);
    QVERIFY(render.waitForFinished(120000));
    QCOMPARE(render.exitCode(), 0);
    const QJsonObject info = QJsonDocument::fromJson(render.readAllStandardOutput()).object();
    if (pages == 1) {
        // The preview's plot time is the time the plotter's page takes.
        QCOMPARE(previewMs, std::int64_t(info.value("plotMs").toInteger(-1)));
    } else {
        // The plotter's figure is its whole stream, without the window's page feeds; the
        // preview's time for the choice is the time the window's run took.
        QCOMPARE(info.value("pages").toInt(), pages);
        QVERIFY(!plotTime.isEmpty());
        QCOMPARE(c.text("ltime"), plotTime);
    }
    // Plotted whole, the last page stays on the sheet; one page chosen, that page.
    const QString last =
        page > 0 || pages == 1 ? png : folder.file(QStringLiteral("sheet-%1.png").arg(pages));
    const QImage window = c.machine().sheet().image().convertToFormat(QImage::Format_RGB32);
    const QImage rendered = QImage(last).convertToFormat(QImage::Format_RGB32);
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
