// The preview of an HP-GL drawing: where it is placed (fitted, or as on a plotter's page), the
// picture drawn with the pens' widths, and the label characters the import drew as boxes.
#include "TempFolder.h"
#include "common/DrawingDocument.h"
#include "drawing/DrawingPages.h"
#include "drawing/Loader.h"
#include "drawing/PagePlacement.h"
#include "drawing/PlotReader.h"
#include "hpgl/HpglImport.h"
#include "preview/LayoutPicture.h"
#include "preview/PreviewDialog.h"

#include "MachineRig.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

using namespace ductora;

namespace {

constexpr int BoardWidth = 792;
constexpr int BoardHeight = 559;
const QSize BoardOuter(796, 563);

DrawingDocument hpgl(const QByteArray& text)
{
    DrawingDocument d;
    QString error;
    if (!importHpgl(std::string_view(text.constData(), std::size_t(text.size())), d, &error))
        qFatal("%s", qPrintable(error));
    d.DrawScale = drawingFitScale(d.Reading, d.MaxX, d.MaxY, BoardWidth, BoardHeight);
    return d;
}

// Read from a file as the loader reads it, the file kept as its path.
DrawingDocument hpglFile(const QString& path)
{
    DrawingDocument d;
    QString error;
    if (!readDrawing(path, QStringLiteral("drawing"), BoardWidth, BoardHeight, d, &error,
                     DrawingReading::Hpgl))
        qFatal("%s", qPrintable(error));
    return d;
}

DrawingDocument dialect(const char* text)
{
    DrawingDocument d;
    readPlotText(text, d);
    d.DrawScale = drawingFitScale(d.Reading, d.MaxX, d.MaxY, BoardWidth, BoardHeight);
    return d;
}

struct OpenPreview {
    DrawingDocument drawing;
    Settings settings;
    PreviewDialog dialog;

    explicit OpenPreview(DrawingDocument d)
        : drawing(std::move(d)), dialog(drawing, settings, BoardOuter)
    {
        dialog.show();
        if (!QTest::qWaitForWindowExposed(&dialog))
            qWarning("preview not exposed");
    }
    template <typename T = QWidget> T* child(const char* name)
    {
        T* w = dialog.findChild<T*>(QLatin1String(name));
        if (!w)
            qFatal("no widget %s", name);
        return w;
    }
    void tryScale(const QString& text)
    {
        auto* edit = child<QLineEdit>("txscaling");
        edit->clear();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
    }
    const QImage& picture() { return child<LayoutPicture>("lay")->image(); }
};

// The black pixels of one column of the picture.
int blackInColumn(const QImage& img, int x)
{
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        n += (img.pixel(x, y) & 0xFFFFFF) == 0;
    return n;
}

} // namespace

class TstPreviewHpgl : public QObject {
    Q_OBJECT
private slots:
    void placementOfferedForHpglOnly();
    void pagePlacement_data();
    void pagePlacement();
    void backToTheFit();
    void readAgainForThePage_data();
    void readAgainForThePage();
    void fileGoneKeepsTheFit();
    void penWidthsInThePicture_data();
    void penWidthsInThePicture();
    void missingCharacters_data();
    void missingCharacters();
    void pagesAsTheRunPlotsThem_data();
    void pagesAsTheRunPlotsThem();
    void rowsBelowTheDialog();
};

// The dialect has no plotter units, so no page to place it on: its preview is as it was.
void TstPreviewHpgl::placementOfferedForHpglOnly()
{
    OpenPreview d(dialect("PU0,0;PD100,100;"));
    QCOMPARE(d.dialog.size(), QSize(340, 365));
    QVERIFY(!d.dialog.findChild<QComboBox*>("cbPlacement"));
    QVERIFY(d.dialog.placement().isFit());

    OpenPreview h(hpgl("IN;SP1;PU0,0;PD100,100;"));
    QCOMPARE(h.dialog.size(), QSize(340, 391));
    auto* choice = h.child<QComboBox>("cbPlacement");
    QStringList items;
    for (int i = 0; i < choice->count(); ++i)
        items << choice->itemText(i);
    QCOMPARE(items, QStringList({"Fitted to the sheet", "As on an A4 page", "As on an A3 page",
                                 "As on a letter page"}));
    QCOMPARE(choice->currentIndex(), 0);
    QVERIFY(h.dialog.placement().isFit());
}

// The machine's commands of a drawing placed on a page, written out: A4's hard-clip area
// (11040 x 7721 units) lies 420 and 339.5 units in from the paper's corner; the page's scale
// puts its 8400 units of height on the sheet's 559 rows.
void TstPreviewHpgl::pagePlacement_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("choice");
    QTest::addColumn<QString>("scale");
    QTest::addColumn<QList<PlotCommand>>("commands");

    const PlotCommand sp1{"SP", 1};
    QTest::newRow("inside, A4") << QByteArray("IN;SP1;PU100,200;PD300,200;") << 1 << "0.06654762"
                                << QList<PlotCommand>{sp1,
                                                      {"PU", 520, 539.5},
                                                      {"PD", 720, 539.5},
                                                      {"PU", 720, 539.5}};
    // A3: 16158 x 11040 units of hard-clip area on 16800 x 11880, margins 321 and 420.
    QTest::newRow("inside, A3") << QByteArray("IN;SP1;PU100,200;PD300,200;") << 2 << "0.04705387"
                                << QList<PlotCommand>{
                                       sp1, {"PU", 421, 620}, {"PD", 621, 620}, {"PU", 621, 620}};
    // Past the right limit: cut there, lifted, and the travel after it held at the limit.
    QTest::newRow("leaves the hard-clip area")
        << QByteArray("IN;SP1;PU11000,100;PD11100,100;") << 1 << "0.06654762"
        << QList<PlotCommand>{
               sp1, {"PU", 11420, 439.5}, {"PD", 11460, 439.5}, {"PU"}, {"PU", 11460, 439.5}};
    // Out and back in: lowered again where the line comes back inside.
    QTest::newRow("comes back in")
        << QByteArray("IN;SP1;PU11000,100;PD11100,100,11100,200,11000,200;") << 1 << "0.06654762"
        << QList<PlotCommand>{sp1,
                              {"PU", 11420, 439.5},
                              {"PD", 11460, 439.5},
                              {"PU"},
                              {"PU", 11460, 539.5},
                              {"PD", 11420, 539.5},
                              {"PU", 11420, 539.5}};
    // Travel below the origin stops at the lower left limit, where the line then enters.
    QTest::newRow("from outside")
        << QByteArray("IN;SP1;PU-500,-500;PD100,100;") << 1 << "0.06654762"
        << QList<PlotCommand>{sp1, {"PU", 420, 339.5}, {"PD", 520, 439.5}, {"PU", 520, 439.5}};
}

void TstPreviewHpgl::pagePlacement()
{
    QFETCH(QByteArray, file);
    QFETCH(int, choice);
    QFETCH(QString, scale);
    QFETCH(QList<PlotCommand>, commands);

    OpenPreview p(hpgl(file));
    p.child<QComboBox>("cbPlacement")->setCurrentIndex(choice);
    QCOMPARE(p.child<QLabel>("lscaling")->text(), scale);
    QCOMPARE(
        QList<PlotCommand>(p.dialog.previewCommands().begin(), p.dialog.previewCommands().end()),
        commands);
    // A page has one scale and one orientation.
    for (const char* name : {"btnTry", "txscaling", "ckScale", "opLay0", "opLay1"})
        QVERIFY2(!p.child(name)->isEnabled(), name);

    // Draw It hands the placed drawing on.
    QTest::mouseClick(p.child("btnDraw"), Qt::LeftButton);
    QCOMPARE(p.dialog.result(), 1);
    QCOMPARE(QList<PlotCommand>(p.drawing.Commands.begin(), p.drawing.Commands.end()), commands);
    QCOMPARE(p.drawing.DrawScale, float(double(BoardHeight) / (choice == 1 ? 8400 : 11880)));
}

// Back to the fit, after a page and a turn: the drawing as loaded, and every control again.
void TstPreviewHpgl::backToTheFit()
{
    const DrawingDocument loaded =
        hpgl("IN;SP1;PW0.5;PU100,200;PD3000,200,3000,2000;PG;SP2;PU0,0;PD500,500;");
    OpenPreview p(loaded);
    p.child<QRadioButton>("opLay1")->click();
    QVERIFY(p.dialog.previewCommands() != loaded.Commands);
    auto* choice = p.child<QComboBox>("cbPlacement");
    choice->setCurrentIndex(3);
    QVERIFY(p.child<QRadioButton>("opLay0")->isChecked());
    QCOMPARE(p.child<QLabel>("lscaling")->text(), QString("0.06472904")); // 559 / 8636
    choice->setCurrentIndex(0);
    QCOMPARE(p.dialog.previewCommands(), loaded.Commands);
    QCOMPARE(p.child<QLineEdit>("txscaling")->text(),
             QLocale().toString(double(loaded.DrawScale), 'g', 7));
    for (const char* name : {"btnTry", "txscaling", "ckScale", "opLay0", "opLay1"})
        QVERIFY2(p.child(name)->isEnabled(), name);
    QTest::mouseClick(p.child("btnDraw"), Qt::LeftButton);
    QCOMPARE(p.drawing.Commands, loaded.Commands);
    QCOMPARE(p.drawing.PenWidths, loaded.PenWidths);
    QCOMPARE(p.drawing.PageStarts, loaded.PageStarts);
    QCOMPARE(p.drawing.DrawScale, loaded.DrawScale);
}

// An HP-GL drawing is read again from its file for the page, as the plotter reads it: IN
// takes the page's P1/P2 (A4: 603,521 and 10603,7721), and RO also moves the origin to the
// turned page's corner. On paper, beyond the A4 margins of 420 and 339.5.
void TstPreviewHpgl::readAgainForThePage_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QList<PlotCommand>>("commands");
    const PlotCommand sp1{"SP", 1};
    // Turned (100,200) and (300,200) lie at (11040 - 200, 100) and (10840, 300).
    QTest::newRow("RO90") << QByteArray("IN;SP1;RO90;PU100,200;PD300,200;")
                          << QList<PlotCommand>{sp1,
                                                {"PU", 11260, 439.5},
                                                {"PD", 11260, 639.5},
                                                {"PU", 11260, 639.5}};
    QTest::newRow("SC onto the page's own P1/P2")
        << QByteArray("IN;SC0,100,0,100;SP1;PU0,0;PD100,0;")
        << QList<PlotCommand>{sp1, {"PU", 1023, 860.5}, {"PD", 11023, 860.5}, {"PU", 11023, 860.5}};
}

void TstPreviewHpgl::readAgainForThePage()
{
    QFETCH(QByteArray, file);
    QFETCH(QList<PlotCommand>, commands);
    const test::TempFolder folder;
    const DrawingDocument loaded = hpglFile(folder.write("drawing.hpgl", file));
    OpenPreview p(loaded);
    p.child<QComboBox>("cbPlacement")->setCurrentIndex(1);
    QCOMPARE(
        QList<PlotCommand>(p.dialog.previewCommands().begin(), p.dialog.previewCommands().end()),
        commands);
}

// The file gone since it was loaded: the operator is told, and the fit stays.
void TstPreviewHpgl::fileGoneKeepsTheFit()
{
    const test::TempFolder folder;
    const QString path = folder.write("turned.hpgl", "IN;SP1;RO90;PU100,200;PD300,200;");
    const DrawingDocument loaded = hpglFile(path);
    QVERIFY(QFile::remove(path));
    OpenPreview p(loaded);
    QString told;
    QTimer::singleShot(0, [&told] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            told = box->text();
            box->accept();
        }
    });
    p.child<QComboBox>("cbPlacement")->setCurrentIndex(1);
    QVERIFY2(told.contains("turned.hpgl"), qPrintable(told));
    QCOMPARE(p.child<QComboBox>("cbPlacement")->currentIndex(), 0);
    QCOMPARE(p.dialog.previewCommands(), loaded.Commands);
    QVERIFY(p.child("btnTry")->isEnabled());
}

// A line across the picture, measured where it crosses one column: as many pixels as its pen
// is wide at a quarter of the scale tried (at least one), rounded up as the sheet's tip is.
void TstPreviewHpgl::penWidthsInThePicture_data()
{
    QTest::addColumn<bool>("isHpgl");
    QTest::addColumn<QByteArray>("widths");
    QTest::addColumn<QString>("scale");
    QTest::addColumn<int>("pixels");

    // 0.35 mm is 14 plotter units: 3.5 picture pixels at scale 1.
    QTest::newRow("the default 0.35 mm, scale 1") << true << QByteArray() << "1" << 4;
    QTest::newRow("PW1, scale 1") << true << QByteArray("PW1;") << "1" << 10;
    QTest::newRow("PW1, scale 0.5") << true << QByteArray("PW1;") << "0.5" << 5;
    QTest::newRow("PW0.1, scale 0.5: one pixel at least")
        << true << QByteArray("PW0.1;") << "0.5" << 1;
    QTest::newRow("PT0.8 without PW") << true << QByteArray("PT0.8;") << "1" << 8;
    QTest::newRow("PW over PT") << true << QByteArray("PT0.8;PW0.5;") << "1" << 5;
    QTest::newRow("the dialect: one pixel") << false << QByteArray() << "1" << 1;
}

void TstPreviewHpgl::penWidthsInThePicture()
{
    QFETCH(bool, isHpgl);
    QFETCH(QByteArray, widths);
    QFETCH(QString, scale);
    QFETCH(int, pixels);

    // A dot at the origin holds the drawing's corner there; the line runs at y = 400.
    OpenPreview p(isHpgl ? hpgl("IN;SP1;" + widths + "PU0,0;PD0,0;PU100,400;PD700,400;")
                         : dialect("PU0,0;PD0,0;PU100,400;PD700,400;"));
    p.tryScale(scale);
    QTest::mouseClick(p.child("btnPreview"), Qt::LeftButton);
    QVERIFY(!p.dialog.isReplaying());
    const int column = int(300 * scale.toDouble() / 4);
    QCOMPARE(blackInColumn(p.picture(), column), pixels);
}

void TstPreviewHpgl::missingCharacters_data()
{
    QTest::addColumn<QByteArray>("label");
    QTest::addColumn<QString>("note");

    // The lira sign (Roman-8 0xAF) has no glyph in the plotter's fonts.
    QTest::newRow("one") << QByteArray("A\xAF"
                                       "B")
                         << "1 label character has no glyph: drawn as a box";
    QTest::newRow("three") << QByteArray("\xAF\xAF"
                                         "A\xAF")
                           << "3 label characters have no glyph: drawn as boxes";
    QTest::newRow("none") << QByteArray("AB") << "";
}

void TstPreviewHpgl::missingCharacters()
{
    QFETCH(QByteArray, label);
    QFETCH(QString, note);

    OpenPreview p(hpgl("IN;SP1;PU0,0;PD100,100;PA2000,2000;LB" + label + "\x03"));
    auto* shown = p.child<QLabel>("lmissing");
    QCOMPARE(shown->isVisible(), !note.isEmpty());
    if (!note.isEmpty())
        QCOMPARE(shown->text(), note);
}

namespace {

// Three pages that share a frame running past A4's right limit, so that a page placement cuts
// every page and moves the later page starts; each has lines of its own. Page 1's pen and width
// go on into the pages after it.
const QByteArray PageFrame = "PU0,0;PD11100,0,11100,3000,0,3000,0,0;";
const QList<QByteArray> PageTexts = {
    "SP1;PW0.5;" + PageFrame + "PU1000,1000;PD2000,2000;",
    PageFrame + "PU3000,500;PD5000,2500;",
    PageFrame + "PU6000,2500;PD9000,500,9000,2500;",
};

QByteArray threePages()
{
    return "IN;" + PageTexts[0] + "PG;" + PageTexts[1] + "PG;" + PageTexts[2];
}

// Page k as a file of its own, begun with the pen and width that page 1 left in force.
QByteArray pageAlone(int k)
{
    return k == 1 ? "IN;" + PageTexts[0] : "IN;SP1;PW0.5;" + PageTexts[k - 1];
}

} // namespace

void TstPreviewHpgl::pagesAsTheRunPlotsThem_data()
{
    QTest::addColumn<int>("placement"); // index in cbPlacement
    QTest::addColumn<int>("page");      // 0: all of them
    QTest::newRow("fitted, all") << 0 << 0;
    QTest::newRow("fitted, page 2") << 0 << 2;
    QTest::newRow("A4, all") << 1 << 0;
    QTest::newRow("A4, page 1") << 1 << 1;
    QTest::newRow("A4, page 2") << 1 << 2;
    QTest::newRow("A4, page 3") << 1 << 3;
    QTest::newRow("letter, page 2") << 3 << 2;
}

// The page choice and the placement together: the replay shows the pages the run plots, one
// sheet at a time; the plot time is that of the chosen page as a file of its own, placed the
// same way; Draw It hands on the placed drawing with its own page starts.
void TstPreviewHpgl::pagesAsTheRunPlotsThem()
{
    QFETCH(int, placement);
    QFETCH(int, page);
    ductora::test::MachineRig rig;

    // Each page as a file of its own, placed as chosen: its picture and its plot time.
    QList<QImage> alone;
    QList<std::int64_t> aloneMs;
    for (int k = 1; k <= 3; ++k) {
        OpenPreview a(hpgl(pageAlone(k)));
        a.dialog.setMachine(rig.state());
        a.child<QComboBox>("cbPlacement")->setCurrentIndex(placement);
        QTest::mouseClick(a.child("btnPreview"), Qt::LeftButton);
        QVERIFY(!a.dialog.isReplaying());
        alone << a.picture();
        aloneMs << a.dialog.plotTimeMs().value_or(-1);
    }
    QVERIFY(alone[0] != alone[1] && alone[1] != alone[2]);

    const DrawingDocument loaded = hpgl(threePages());
    QCOMPARE(pageCount(loaded), 3);
    OpenPreview p(loaded);
    p.dialog.setMachine(rig.state());
    p.child<QComboBox>("cbPlacement")->setCurrentIndex(placement);
    const QImage limits = p.picture();
    auto* pages = p.child<QComboBox>("cbPages");
    // A replay of another choice, then this choice: the picture is the limits again.
    pages->setCurrentIndex(pages->findData(page == 1 ? 2 : 1));
    QTest::mouseClick(p.child("btnPreview"), Qt::LeftButton);
    QVERIFY(p.picture() != limits);
    pages->setCurrentIndex(pages->findData(page));
    QCOMPARE(p.picture(), limits);

    // Every picture the replay shows, caught as it goes.
    QList<QImage> seen;
    QTimer watch;
    connect(&watch, &QTimer::timeout, &p.dialog, [&] {
        const QImage now = p.picture();
        if (seen.isEmpty() || seen.constLast() != now)
            seen << now;
    });
    watch.start(5);
    QTest::mouseClick(p.child("btnPreview"), Qt::LeftButton);
    watch.stop();
    QVERIFY(!p.dialog.isReplaying());
    seen << p.picture();

    const int last = page == 0 ? 3 : page;
    QCOMPARE(p.picture(), alone[last - 1]);
    // All of them: each page was shown whole, on a picture of its own, in the order fed.
    qsizetype at = -1;
    for (int k = 1; k <= 3; ++k) {
        const qsizetype shown = seen.indexOf(alone[k - 1]);
        if (page == 0) {
            QVERIFY2(shown > at, qPrintable(QStringLiteral("page %1 not seen in turn").arg(k)));
            at = shown;
        } else if (k != page) {
            QVERIFY2(shown < 0, qPrintable(QStringLiteral("page %1 seen").arg(k)));
        }
    }

    // The plot time: the page alone, or every page with the feeds between them.
    const PlotReport& report = *p.dialog.plotReport();
    if (page > 0) {
        QCOMPARE(p.dialog.plotTimeMs().value_or(-1), aloneMs[page - 1]);
        QCOMPARE(report.pageFeeds, qint64(0));
    } else {
        QCOMPARE(report.pageFeeds, qint64(2));
        QVERIFY(*p.dialog.plotTimeMs() > aloneMs[0] + aloneMs[1] + aloneMs[2]);
    }

    // Draw It: the placed list with its own page starts, and the page chosen.
    const std::vector<PlotCommand> placed = p.dialog.previewCommands();
    QTest::mouseClick(p.child("btnDraw"), Qt::LeftButton);
    QCOMPARE(p.drawing.Commands, placed);
    QCOMPARE(p.drawing.PlotPage, page);
    QCOMPARE(pageCount(p.drawing), 3);
    if (placement > 0) // the cut at the right limit lifts the pen: later pages start later
        QVERIFY(p.drawing.PageStarts != loaded.PageStarts);
    for (int k = 1; k <= 3; ++k) {
        const PageRange r = pageRange(p.drawing, k);
        QVERIFY(r.End > r.First);
        if (k > 1) // each page begins at a frame's first move, as the file's pages do
            QCOMPARE(p.drawing.Commands[std::size_t(r.First)].Mnemonic, MnemonicText("PU"));
    }
}

// The page row and the placement row of a three-page drawing: one above the other inside the
// dialog, labels and boxes in line, the boxes ending with the page-layout frame above them, and
// every text whole in its widget.
void TstPreviewHpgl::rowsBelowTheDialog()
{
    OpenPreview p(hpgl(threePages()));
    QCOMPARE(p.dialog.size(), QSize(340, 365 + 25 + 26));
    QWidget* pageRow = p.child("pageChoice");
    const auto onDialog = [&](QWidget* w) {
        return QRect(w->mapTo(&p.dialog, QPoint(0, 0)), w->size());
    };
    auto* pagesLabel = p.child<QLabel>("lpages");
    auto* pages = p.child<QComboBox>("cbPages");
    auto* placement = p.child<QComboBox>("cbPlacement");
    QLabel* placementLabel = nullptr;
    for (QLabel* l : p.dialog.findChildren<QLabel*>())
        if (l->text() == QLatin1String("Placement:"))
            placementLabel = l;
    QVERIFY(placementLabel);
    QGroupBox* frame = nullptr;
    for (QGroupBox* g : p.dialog.findChildren<QGroupBox*>())
        if (g->title() == QLatin1String("Page layout"))
            frame = g;
    QVERIFY(frame);

    QVERIFY(p.dialog.rect().contains(onDialog(pageRow)));
    QVERIFY(p.dialog.rect().contains(onDialog(placement)));
    QVERIFY(onDialog(pageRow).top() > frame->geometry().bottom());
    QVERIFY(onDialog(pages).bottom() < onDialog(placement).top());
    QCOMPARE(onDialog(pagesLabel).left(), onDialog(placementLabel).left());
    QCOMPARE(onDialog(pages).left(), onDialog(placement).left());
    QCOMPARE(onDialog(pages).right(), frame->geometry().right());
    QCOMPARE(onDialog(placement).right(), frame->geometry().right());
    for (QWidget* w : std::initializer_list<QWidget*>{pagesLabel, placementLabel, pages, placement})
        QVERIFY2(w->sizeHint().width() <= w->width(), qPrintable(w->objectName()));
}

QTEST_MAIN(TstPreviewHpgl)
#include "tst_previewhpgl.moc"
