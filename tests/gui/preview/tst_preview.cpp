#include "common/Colors.h"
#include "common/DrawingDocument.h"
#include "drawing/Loader.h"
#include "drawing/PenSubstitution.h"
#include "drawing/PlotReader.h"
#include "hpgl/HpglImport.h"
#include "preview/LayoutPicture.h"
#include "preview/PenSelectionDialog.h"
#include "preview/PreviewDialog.h"

#include "MachineRig.h"
#include "TempFolder.h"
#include "drawing/DrawingPages.h"
#include "drawing/DrawingRun.h"
#include "drawing/PlotTime.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTest>
#include <QTimer>

#include <functional>

#include <cmath>
#include <limits>

using namespace ductora;

namespace {

constexpr int BoardWidth = 792;
constexpr int BoardHeight = 559;
const QSize BoardOuter(796, 563);

DrawingDocument loadText(const char* text, const QString& title = QStringLiteral("Test"))
{
    DrawingDocument d;
    readPlotText(text, d);
    d.DrawScale = fitScale(d.MaxX, d.MaxY, BoardWidth, BoardHeight);
    d.DrawingTitle = title;
    return d;
}

QList<float> selectedPens(const std::vector<PlotCommand>& commands)
{
    QList<float> pens;
    for (const PlotCommand& c : commands)
        if (c.Mnemonic == MnemonicText("SP"))
            pens << c.Arg1;
    return pens;
}

template <typename T = QWidget> T* child(QWidget* parent, const QString& name)
{
    T* w = parent->findChild<T*>(name);
    if (!w)
        qFatal("no widget %s", qPrintable(name));
    return w;
}

void click(QWidget* parent, const QString& name)
{
    QTest::mouseClick(child(parent, name), Qt::LeftButton);
}

// Types into txscaling and presses Enter, as a user would try a scale.
void typeScale(QWidget* dialog, const QString& text)
{
    auto* edit = child<QLineEdit>(dialog, QStringLiteral("txscaling"));
    edit->clear();
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
}

QRgb centreOf(QWidget* w)
{
    const QImage shot = w->grab().toImage();
    return shot.pixel(shot.width() / 2, shot.height() / 2) & 0xFFFFFF;
}

QRgb rgb(Color c)
{
    return toQRgb(c) & 0xFFFFFF;
}

bool isBlack(const QImage& img, int x, int y)
{
    return img.valid(x, y) && (img.pixel(x, y) & 0xFFFFFF) == 0;
}

// A line drawn through (x, y), give or take one row for the rasteriser's rounding.
bool blackNear(const QImage& img, int x, int y)
{
    return isBlack(img, x, y - 1) || isBlack(img, x, y) || isBlack(img, x, y + 1);
}

bool allWhite(const QImage& img)
{
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if ((img.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF)
                return false;
    return true;
}

// The right edge of the extent box as seen on the picture's last visible row: the last black
// column after column 0, or -1 when the box runs off the picture (or shows no right edge).
int visibleRightEdge(const QImage& img)
{
    const int row = img.height() - 1;
    for (int x = img.width() - 1; x > 0; --x)
        if (isBlack(img, x, row))
            return x;
    return -1;
}

const QImage& layImage(QWidget* dialog)
{
    return child<LayoutPicture>(dialog, QStringLiteral("lay"))->image();
}

// Answers the next frmColSel from inside its modal loop. The answer runs once the dialog is
// the active modal window; `answered` tells the test that it did.
void answerPenSelection(std::function<void(QWidget*)> act, bool* answered, int attempts = 200)
{
    QTimer::singleShot(0, [act, answered, attempts] {
        QWidget* w = QApplication::activeModalWidget();
        if (!w || w->objectName() != QLatin1String("frmColSel")) {
            if (attempts > 0)
                answerPenSelection(act, answered, attempts - 1);
            return;
        }
        act(w);
        *answered = true;
    });
}

// Runs `act` on the preview once it is the active modal window (for showPreview).
void actOnPreview(std::function<void(QWidget*)> act, int attempts = 200)
{
    QTimer::singleShot(0, [act, attempts] {
        QWidget* w = QApplication::activeModalWidget();
        if (!w || w->objectName() != QLatin1String("frmPreview")) {
            if (attempts > 0)
                actOnPreview(act, attempts - 1);
            return;
        }
        act(w);
    });
}

// A preview shown without its modal loop, so that the test drives it step by step.
struct OpenPreview {
    DrawingDocument drawing;
    Settings settings;
    PreviewDialog dialog;

    explicit OpenPreview(DrawingDocument d, Settings s = Settings())
        : drawing(std::move(d)), settings(s), dialog(drawing, settings, BoardOuter)
    {
        dialog.show();
        if (!QTest::qWaitForWindowExposed(&dialog))
            qWarning("preview not exposed");
    }
};

} // namespace

class TstPreview : public QObject {
    Q_OBJECT
private slots:
    void substitution_data();
    void substitution();
    void substitutionLeavesPensOutsideTheCarousel();

    void opening();
    void layout_data();
    void layout();
    void textsFit();
    void tryScale_data();
    void tryScale();
    void clearingZoomBoxKeepsAcceptedScale();
    void endings_data();
    void endings();
    void replay_data();
    void replay();
    void replayEndsAtOnce_data();
    void replayEndsAtOnce();
    void penRows();
    void fileColoursShowOnTheirPens();
    void penSelectionDialog();
    void substitutionThroughDialogs_data();
    void substitutionThroughDialogs();
    void orientation();
    void plotReportAtTheChosenSpeed();
    void pagesOfTheDrawing_data();
    void pagesOfTheDrawing();
};

// Pens 1 and 3 selected twice each, between moves. "n>c" gives pen n the substitute c; "n~c"
// is a substitution that was chosen and then undone (the map keeps c, the pen is in use).
void TstPreview::substitution_data()
{
    QTest::addColumn<QString>("choices");
    QTest::addColumn<QList<float>>("expected");

    QTest::newRow("none") << "" << QList<float>{1, 3, 1, 3};
    QTest::newRow("3 to 6") << "3>6" << QList<float>{1, 6, 1, 6};
    QTest::newRow("1 and 3 swapped") << "1>3 3>1" << QList<float>{3, 1, 3, 1};
    QTest::newRow("chain 1 to 3, 3 to 5") << "1>3 3>5" << QList<float>{3, 5, 3, 5};
    QTest::newRow("undone") << "3~6" << QList<float>{1, 3, 1, 3};
    QTest::newRow("own number") << "3>3" << QList<float>{1, 3, 1, 3};
}

void TstPreview::substitution()
{
    QFETCH(QString, choices);
    QFETCH(QList<float>, expected);

    DrawingDocument d = loadText("SP0;PD10,10;SP2;PD3,3;SP8;PA1,1;SP2;PU;");
    PenTable<std::int32_t> map;
    for (int n = 1; n <= PenCount; ++n)
        map[n] = d.PensUsed[n] ? n : -n;
    for (const QString& choice : choices.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const int pen = choice.left(1).toInt();
        map[pen] = choice.mid(2).toInt();
        d.PensUsed[pen] = choice.at(1) == QLatin1Char('~');
    }
    const std::vector<PlotCommand> before = d.Commands;

    applyPenSubstitution(d.Commands, d.PensUsed, map);

    QCOMPARE(selectedPens(d.Commands), expected);
    // Moves are never touched, even where their numbers look like pens.
    for (std::size_t i = 0; i < before.size(); ++i)
        if (!(before[i].Mnemonic == MnemonicText("SP")))
            QCOMPARE(d.Commands[i], before[i]);
}

// An SP entry whose pen number does not round to 1..8 reads no table entry (the tables throw
// on an index outside 1..8) and stays as it is; 8.5 rounds to 8 (halves to even).
void TstPreview::substitutionLeavesPensOutsideTheCarousel()
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    std::vector<PlotCommand> commands;
    for (float pen : {0.0f, 0.5f, -1.0f, 9.0f, 8.5f, 1.5f, nan, inf, -inf, 3e9f})
        commands.push_back(PlotCommand{MnemonicText("SP"), pen, -1.0f});
    PenTable<bool> used; // every pen replaced...
    PenTable<std::int32_t> map;
    for (int n = 1; n <= PenCount; ++n)
        map[n] = 5; // ...by pen 5

    applyPenSubstitution(commands, used, map);

    const QList<float> pens = selectedPens(commands);
    QCOMPARE(pens.mid(0, 4), (QList<float>{0.0f, 0.5f, -1.0f, 9.0f}));
    QCOMPARE(pens.at(4), 5.0f);
    QCOMPARE(pens.at(5), 5.0f);
    QVERIFY(std::isnan(pens.at(6)));
    QCOMPARE(pens.mid(7), (QList<float>{inf, -inf, 3e9f}));
}

// What the dialog shows when it opens on a loaded file.
void TstPreview::opening()
{
    test::TempFolder folder;
    const QString path =
        folder.write(QStringLiteral("House.plt"), "SP0;PU0,0;PD400,300;SP2;PA800,0;");
    DrawingDocument house;
    QString error;
    QVERIFY(readDrawing(path, QStringLiteral("House"), BoardWidth, BoardHeight, house, &error));
    OpenPreview p(house);
    QWidget* d = &p.dialog;

    QCOMPARE(d->objectName(), QStringLiteral("frmPreview"));
    QCOMPARE(d->windowTitle(), QStringLiteral("Drawing preview: House"));
    QCOMPARE(d->size(), QSize(340, 365));
    QCOMPARE(child<QLabel>(d, "lncmd")->text(), QStringLiteral("5"));
    QCOMPARE(child<QLabel>(d, "lmx")->text(), QStringLiteral("800"));
    QCOMPARE(child<QLabel>(d, "lmy")->text(), QStringLiteral("300"));
    // 792 / 800 = 0.99 is the smaller ratio.
    const QString fitted = QLocale().toString(double(0.99f), 'g', 7);
    QCOMPARE(child<QLabel>(d, "lscaling")->text(), fitted);
    QCOMPARE(child<QLineEdit>(d, "txscaling")->text(), fitted);
    QVERIFY(child<QCheckBox>(d, "ckScale")->isChecked());
    QVERIFY(child<QRadioButton>(d, "opLay0")->isChecked());
    QCOMPARE(p.dialog.previewScale(), 0.99f);

    // A quarter of the board's outer size, 140.75 rounding to 141; inside the border H = 137.
    QCOMPARE(child(d, "lay")->size(), QSize(199, 141));
    QCOMPARE(p.dialog.layoutHeight(), 137);
    // The extent box: R(0.99 * 800) \ 4 = 198, off the 195-pixel picture; its top at
    // 137 - R(0.99 * 300) \ 4 = 137 - 74 = 63.
    const QImage& img = layImage(d);
    QCOMPARE(img.size(), QSize(195, 137));
    QVERIFY(isBlack(img, 0, 136));
    QVERIFY(isBlack(img, 0, 63));
    QVERIFY(!isBlack(img, 0, 62));
    QVERIFY(isBlack(img, 194, 63));
    QVERIFY(!isBlack(img, 100, 100));
    QCOMPARE(visibleRightEdge(img), -1);

    // Opening changes nothing in the drawing.
    QCOMPARE(p.drawing.DrawScale, 0.99f);
    QCOMPARE(p.drawing.Commands, house.Commands);
}

void TstPreview::layout_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("tip");

    auto row = [](const char* name, QRect g, const char* text, const char* tip) {
        QTest::newRow(name) << QString::fromLatin1(name) << g << QString::fromUtf8(text)
                            << QString::fromLatin1(tip);
    };
    row("lncmd", {68, 18, 59, 19}, "", "");
    row("lmx", {166, 18, 49, 19}, "", "");
    row("lmy", {258, 18, 49, 19}, "", "");
    row("ckScale", {10, 20, 102, 19}, "Zoom In allowed", "If not checked, max scaling is 1");
    row("lscaling", {146, 20, 82, 19}, "", "");
    row("btnTry", {40, 46, 50, 21}, "Try", "See the results for a new scaling");
    row("txscaling", {146, 46, 82, 19}, "", "");
    row("opLay0", {142, 16, 69, 19}, "standard", "Landscape");
    row("opLay1", {142, 34, 77, 19}, "rotated 90°", "Portrait");
    row("btnPreview", {20, 42, 59, 21}, "Preview", "Preview drawing in B&W");
    row("lay", {18, 68, 199, 141}, "", "1:4 scaled drawing (area)");
    row("btnCancel", {248, 302, 83, 21}, "Cancel", "");
    row("btnDraw", {248, 338, 83, 21}, "Draw It !", "Return & draw");
    row("lcpen1", {18, 18, 19, 19}, "", "Default pen color");
    row("lblColName3", {46, 64, 20, 17}, "#3", "");
    row("opPen8", {68, 172, 19, 19}, "", "Replaced pen color (this drawing only)");
}

void TstPreview::layout()
{
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    QFETCH(QString, text);
    QFETCH(QString, tip);

    OpenPreview p(loadText("SP0;PD100,100;"));
    QWidget* w = child(&p.dialog, name);
    QCOMPARE(w->geometry(), geometry);
    QCOMPARE(w->toolTip(), tip);
    if (auto* button = qobject_cast<QAbstractButton*>(w))
        QCOMPARE(button->text(), text);
    else if (auto* label = qobject_cast<QLabel*>(w); label && !text.isEmpty())
        QCOMPARE(label->text(), text);
}

// Every caption of both dialogs fits the box it was given.
void TstPreview::textsFit()
{
    OpenPreview p(loadText("SP0;PD100,100;"));
    PenSelectionDialog selection(p.settings.PenColors);
    for (QWidget* dialog : {static_cast<QWidget*>(&p.dialog), static_cast<QWidget*>(&selection)}) {
        for (QLabel* label : dialog->findChildren<QLabel*>()) {
            if (label->text().isEmpty())
                continue;
            const QRect room = label->contentsRect();
            if (label->wordWrap()) {
                QVERIFY2(label->heightForWidth(label->width()) <= label->height(),
                         qPrintable(label->text()));
                continue;
            }
            const QFontMetrics fm(label->font());
            QVERIFY2(fm.horizontalAdvance(label->text()) <= room.width(),
                     qPrintable(label->text()));
            QVERIFY2(fm.height() <= room.height(), qPrintable(label->text()));
        }
        for (QAbstractButton* button : dialog->findChildren<QAbstractButton*>()) {
            if (button->text().isEmpty())
                continue;
            const QFontMetrics fm(button->font());
            int need = fm.horizontalAdvance(button->text());
            // Beside the text a check box or an option button draws its indicator.
            const QStyle* style = button->style();
            if (qobject_cast<QCheckBox*>(button))
                need += style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, button) +
                        style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, button);
            if (qobject_cast<QRadioButton*>(button))
                need += style->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, button) +
                        style->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, button);
            QVERIFY2(need <= button->width(), qPrintable(button->text()));
            QVERIFY2(fm.height() <= button->height(), qPrintable(button->text()));
        }
    }
}

// A drawing fitted at 0.5 (559 / 1118), 800 wide: at scale s the box's right edge is the
// column R(800 s) \ 4 and its left edge column 0.
void TstPreview::tryScale_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("zoomIn");
    QTest::addColumn<float>("scale");
    QTest::addColumn<int>("rightEdge");

    const float inf = std::numeric_limits<float>::infinity();
    QTest::newRow("2, zoom in") << "2" << true << 2.0f << -1;
    QTest::newRow("2, no zoom in") << "2" << false << 0.5f << 100;
    QTest::newRow("1, zoom in") << "1" << true << 1.0f << -1;
    QTest::newRow("1, no zoom in") << "1" << false << 1.0f << -1;
    QTest::newRow("0,75, zoom in") << "0,75" << true << 0.75f << 150;
    QTest::newRow("0,75, no zoom in") << "0,75" << false << 0.75f << 150;
    QTest::newRow("1,5,2, zoom in") << "1,5,2" << true << 1.5f << -1;
    QTest::newRow("1,5,2, no zoom in") << "1,5,2" << false << 0.5f << 100;
    QTest::newRow("0.3") << "0.3" << false << 0.3f << 60;
    QTest::newRow("abc, zoom in") << "abc" << true << 0.0f << -1;
    QTest::newRow("abc, no zoom in") << "abc" << false << 0.0f << -1;
    QTest::newRow("negative") << "-1" << false << -1.0f << -1;
    QTest::newRow("huge") << "1e30" << true << 1e30f << -1;
    QTest::newRow("beyond single") << "1e300" << true << inf << -1;
}

void TstPreview::tryScale()
{
    QFETCH(QString, typed);
    QFETCH(bool, zoomIn);
    QFETCH(float, scale);
    QFETCH(int, rightEdge);

    OpenPreview p(loadText("PU0,0;PD800,1118;"));
    QWidget* d = &p.dialog;
    QCOMPARE(p.dialog.previewScale(), 0.5f);
    if (!zoomIn)
        click(d, "ckScale");
    QCOMPARE(p.dialog.zoomInAllowed(), zoomIn);

    typeScale(d, typed);

    QCOMPARE(p.dialog.previewScale(), scale);
    const QImage& img = layImage(d);
    QCOMPARE(visibleRightEdge(img), rightEdge);
    if (scale > 0) {
        QVERIFY(isBlack(img, 0, img.height() - 1)); // the left edge from (0, H) upward
        QVERIFY(!isBlack(img, 1, img.height() - 1));
    } else {
        QVERIFY(allWhite(img)); // collapsed onto (0, H), or running down below it
    }
    // The fitted scale stays on show, the typed text as typed; nothing is written back.
    QCOMPARE(child<QLabel>(d, "lscaling")->text(), QLocale().toString(0.5, 'g', 7));
    QCOMPARE(child<QLineEdit>(d, "txscaling")->text(), typed);
    QCOMPARE(p.drawing.DrawScale, 0.5f);
}

void TstPreview::clearingZoomBoxKeepsAcceptedScale()
{
    OpenPreview p(loadText("PU0,0;PD800,1118;"));
    QWidget* d = &p.dialog;
    typeScale(d, QStringLiteral("2"));
    click(d, "ckScale");
    QVERIFY(!p.dialog.zoomInAllowed());
    QCOMPARE(p.dialog.previewScale(), 2.0f);
    typeScale(d, QStringLiteral("3")); // now refused: 2 stays
    QCOMPARE(p.dialog.previewScale(), 2.0f);
    click(d, "ckScale");
    typeScale(d, QStringLiteral("3")); // allowed again
    QCOMPARE(p.dialog.previewScale(), 3.0f);
    click(d, "ckScale");
    typeScale(d, QStringLiteral("2,0"));
    QCOMPARE(p.dialog.previewScale(), 3.0f);

    click(d, "btnDraw");
    QCOMPARE(p.dialog.result(), 1);
    QCOMPARE(p.drawing.DrawScale, 3.0f);
}

// Through showPreview, as the loader runs it: each way out after a Try and a substitution of
// pen 3 by pen 6. Only "Draw It !" writes back and recolours the pen buttons.
void TstPreview::endings_data()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<int>("result");

    QTest::newRow("Draw It") << "btnDraw" << 1;
    QTest::newRow("Cancel") << "btnCancel" << -1;
    QTest::newRow("close control") << "close" << -1;
    QTest::newRow("Escape") << "escape" << -1;
}

void TstPreview::endings()
{
    QFETCH(QString, way);
    QFETCH(int, result);

    DrawingDocument drawing = loadText("SP0;PU0,0;PD800,1118;SP2;PA10,20;", "House");
    const DrawingDocument loaded = drawing;
    Settings settings;
    int recoloured = 0;
    bool answered = false;
    bool stillOpenAfter = true;

    actOnPreview([&](QWidget* d) {
        typeScale(d, QStringLiteral("2"));
        answerPenSelection(
            [](QWidget* sel) {
                click(sel, "sel6");
                click(sel, "btnOk");
            },
            &answered);
        click(d, "opPen3");
        if (way == QLatin1String("close"))
            d->close();
        else if (way == QLatin1String("escape"))
            QTest::keyClick(d, Qt::Key_Escape);
        else
            click(d, way);
        stillOpenAfter = d->isVisible();
    });
    const int r = showPreview(
        drawing, settings, BoardOuter, [&] { ++recoloured; }, nullptr);

    QCOMPARE(r, result);
    QVERIFY(answered);
    QVERIFY(!stillOpenAfter);
    // The pen box marks pen 3 as replaced either way; Cancel does not undo that.
    QVERIFY(!drawing.PensUsed[3]);
    if (result == 1) {
        QCOMPARE(drawing.DrawScale, 2.0f);
        QCOMPARE(selectedPens(drawing.Commands), (QList<float>{1, 6}));
        QCOMPARE(recoloured, 1);
    } else {
        QCOMPARE(drawing.DrawScale, loaded.DrawScale);
        QCOMPARE(drawing.Commands, loaded.Commands);
        QCOMPARE(recoloured, 0);
    }
    QCOMPARE(drawing.MaxX, loaded.MaxX);
    QCOMPARE(drawing.MaxY, loaded.MaxY);
}

// The black-and-white replay at scale 1 (a point (x, y) shows at (x \ 4, 137 - y \ 4)).
void TstPreview::replay_data()
{
    QTest::addColumn<QByteArray>("plot");
    QTest::addColumn<QString>("scale");
    QTest::addColumn<QList<QPoint>>("black");
    QTest::addColumn<QList<QPoint>>("white");

    QTest::newRow("starts with PD and a pair: a line from the lower-left corner")
        << QByteArray("PD400,200;") << "1" << QList<QPoint>{{2, 136}, {50, 112}, {100, 87}}
        << QList<QPoint>{{0, 50}, {50, 100}, {101, 87}};
    QTest::newRow("pen-down moves on y = 0 show nothing")
        << QByteArray("PU100,0;PD400,0;PA600,0;PU;") << "1" << QList<QPoint>{} << QList<QPoint>{};
    QTest::newRow("PD without a pair lowers the pen for PA")
        << QByteArray("PU100,100;PD;PA300,100;PU;PA300,400;") << "1"
        << QList<QPoint>{{25, 112}, {50, 112}, {75, 112}}
        << QList<QPoint>{{75, 50}, {0, 136}, {24, 100}};
    QTest::newRow("SP, BK and unknown entries draw nothing")
        << QByteArray("BK255,0;SP1;PU0,400;\r\nPD400,400;SP2;") << "1" << QList<QPoint>{}
        << QList<QPoint>{};
    QTest::newRow("scale 2") << QByteArray("PD100,100;") << "2"
                             << QList<QPoint>{{25, 112}, {50, 87}} << QList<QPoint>{{51, 86}};
    QTest::newRow("scale beyond 32 bits runs off the picture")
        << QByteArray("PD400,400;") << "1e30" << QList<QPoint>{{1, 136}, {50, 87}}
        << QList<QPoint>{{50, 120}};
}

void TstPreview::replay()
{
    QFETCH(QByteArray, plot);
    QFETCH(QString, scale);
    QFETCH(QList<QPoint>, black);
    QFETCH(QList<QPoint>, white);

    OpenPreview p(loadText(plot.constData()));
    QWidget* d = &p.dialog;
    typeScale(d, scale);
    click(d, "btnPreview");

    QVERIFY(!p.dialog.isReplaying());
    const QImage& img = layImage(d);
    if (black.isEmpty())
        QVERIFY(allWhite(img));
    for (const QPoint& pt : black)
        QVERIFY2(blackNear(img, pt.x(), pt.y()), qPrintable(QString::number(pt.x())));
    for (const QPoint& pt : white)
        QVERIFY2(!isBlack(img, pt.x(), pt.y()), qPrintable(QString::number(pt.x())));
    // The picture keeps the replay when it is painted again.
    QCOMPARE(child(d, "lay")->grab().toImage().pixel(2 + 50, 2 + 50) & 0xFFFFFF,
             img.pixel(50, 50) & 0xFFFFFF);
}

// A button pressed while the replay runs ends it there: the drawing's one visible line,
// at the end of a thousand pen-up moves, is never drawn.
void TstPreview::replayEndsAtOnce_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("result");

    QTest::newRow("Draw It") << "btnDraw" << 1;
    QTest::newRow("Cancel") << "btnCancel" << -1;
    QTest::newRow("Try redraws the box") << "btnTry" << 0;
    QTest::newRow("Preview starts afresh") << "btnPreview" << 0;
}

void TstPreview::replayEndsAtOnce()
{
    QFETCH(QString, button);
    QFETCH(int, result);

    QByteArray plot;
    for (int i = 0; i < 1000; ++i)
        plot += "PU0,0;";
    plot += "PD400,400;";
    DrawingDocument drawing = loadText(plot.constData());
    drawing.DrawScale = 1.0f;
    OpenPreview p(drawing);
    QWidget* d = &p.dialog;
    auto* preview = child<QPushButton>(d, "btnPreview");
    bool pressedDuringReplay = false;
    QMetaObject::Connection once;
    once = connect(preview, &QPushButton::pressed, this, [&] {
        disconnect(once);
        QTimer::singleShot(0, [&] {
            pressedDuringReplay = p.dialog.isReplaying();
            click(d, button);
        });
    });

    click(d, "btnPreview");

    QVERIFY(pressedDuringReplay);
    QVERIFY(!p.dialog.isReplaying());
    QCOMPARE(p.dialog.result(), result);
    QCOMPARE(d->isVisible(), result == 0);
    const QImage& img = layImage(d);
    if (button == QLatin1String("btnPreview")) {
        QVERIFY(blackNear(img, 50, 87)); // the second replay ran to its end
    } else {
        QVERIFY(!isBlack(img, 50, 87));
        QVERIFY(!isBlack(img, 99, 38));
    }
}

// A drawing that selects pens 1 and 3.
void TstPreview::penRows()
{
    Settings settings;
    settings.PenColors[1] = 0x102030;
    settings.PenColors[3] = 0x00A0F0;
    OpenPreview p(loadText("SP0;PD10,10;SP2;PD20,20;"), settings);
    QWidget* d = &p.dialog;

    QCOMPARE(p.dialog.penMap(), (PenTable<std::int32_t>({1, -2, 3, -4, -5, -6, -7, -8})));
    const QRgb neutral = centreOf(child(d, "lcpen2"));
    for (int n = 1; n <= PenCount; ++n) {
        auto* box = child<QPushButton>(d, QStringLiteral("opPen%1").arg(n));
        QWidget* swatch = child(d, QStringLiteral("lcpen%1").arg(n));
        const bool used = n == 1 || n == 3;
        QCOMPARE(box->isEnabled(), used);
        QVERIFY(!box->isChecked());
        QCOMPARE(child<QLabel>(d, QStringLiteral("lblColName%1").arg(n))->text(),
                 QStringLiteral("#%1").arg(n));
        if (used) {
            QCOMPARE(centreOf(swatch), rgb(settings.PenColors[n]));
            QCOMPARE(centreOf(box), rgb(settings.PenColors[n]));
        } else {
            QCOMPARE(centreOf(swatch), neutral);
        }
    }
    QVERIFY(neutral != rgb(settings.PenColors[2]));
    // A disabled row cannot be clicked.
    click(d, "opPen2");
    QVERIFY(!child<QPushButton>(d, "opPen2")->isChecked());
    QVERIFY(!p.drawing.PensUsed[2]);
}

void TstPreview::fileColoursShowOnTheirPens()
{
    // gnuplot's colour plots: pen 1 blue, pen 2 red, pen 3 a dark red that joins pen 2.
    const QByteArray text = "PC1,0,0,255;PC2,255,0,0;PC3,200,0,0;SP1;PU0,0;PD10,10;SP2;PD20,0;"
                            "SP3;PD30,10;";
    DrawingDocument d;
    QString error;
    QVERIFY2(importHpgl(std::string_view(text.constData(), std::size_t(text.size())), d, &error),
             qPrintable(error));
    OpenPreview p(std::move(d));
    QWidget* w = &p.dialog;
    QCOMPARE(child(w, "lcpen6")->toolTip(),
             QStringLiteral("Default pen color\npen 1: the file asks for #0000FF → pen 6"));
    const QString red = child(w, "lcpen2")->toolTip();
    QVERIFY2(red.contains("pen 2: the file asks for #FF0000 → pen 2, which also draws #C80000 of "
                          "pen 3"),
             qPrintable(red));
    QCOMPARE(child(w, "lcpen1")->toolTip(), QStringLiteral("Default pen color"));
    QVERIFY(child<QPushButton>(w, "opPen6")->isEnabled());
    QVERIFY(!child<QPushButton>(w, "opPen1")->isEnabled());
}

void TstPreview::penSelectionDialog()
{
    Settings settings;
    settings.PenColors[5] = 0x123456;
    PenSelectionDialog sel(settings.PenColors);
    sel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&sel));
    QCOMPARE(sel.objectName(), QStringLiteral("frmColSel"));
    QCOMPARE(sel.windowTitle(), QStringLiteral("              Pen Selection"));
    QVERIFY(!(sel.windowFlags() & Qt::WindowCloseButtonHint));
    QCOMPARE(sel.size(), QSize(171, 65));
    QCOMPARE(sel.geometry().topLeft(), QPoint(219, 212));
    for (int n = 1; n <= PenCount; ++n) {
        auto* b = child<QPushButton>(&sel, QStringLiteral("sel%1").arg(n));
        QCOMPARE(b->geometry(), QRect(2 + 20 * (n - 1), 8, 19, 19));
        QCOMPARE(centreOf(b), rgb(settings.PenColors[n]));
        QVERIFY(!b->isChecked());
    }
    QCOMPARE(child<QPushButton>(&sel, "btnOk")->text(), QStringLiteral("Selected"));
    QCOMPARE(child<QPushButton>(&sel, "btnNo")->text(), QStringLiteral("Cancel"));

    // "Selected" before a colour does nothing; the colour buttons exclude one another.
    click(&sel, "btnOk");
    QVERIFY(sel.isVisible());
    QCOMPARE(sel.colorChoice(), 0);
    click(&sel, "sel2");
    click(&sel, "sel5");
    QVERIFY(!child<QPushButton>(&sel, "sel2")->isChecked());
    QVERIFY(child<QPushButton>(&sel, "sel5")->isChecked());
    QCOMPARE(QApplication::focusWidget(), child(&sel, "btnOk"));
    QCOMPARE(sel.chosenPen(), 5);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); // Enter on "Selected"
    QVERIFY(!sel.isVisible());
    QCOMPARE(sel.colorChoice(), 5);
    QCOMPARE(sel.result(), 5);
}

// Scripts of clicks on the pen boxes of a drawing that selects pens 1 and 3 (1, 3, 1, 3):
// "n:c" ticks box n and chooses pen c in frmColSel; "n:!c" first presses "Selected" with no
// colour; "n:x" cancels frmColSel, "n:q" closes it; "n:-" clicks a ticked box to clear it.
void TstPreview::substitutionThroughDialogs_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QList<float>>("pens");
    QTest::addColumn<bool>("box3Ticked");
    QTest::addColumn<int>("box3Shows");

    QTest::newRow("3 to 6") << "3:6" << QList<float>{1, 6, 1, 6} << true << 6;
    QTest::newRow("1 and 3 swapped") << "1:3 3:1" << QList<float>{3, 1, 3, 1} << true << 1;
    QTest::newRow("3 to 6, undone") << "3:6 3:-" << QList<float>{1, 3, 1, 3} << false << 3;
    QTest::newRow("own number") << "3:3" << QList<float>{1, 3, 1, 3} << true << 3;
    QTest::newRow("cancelled") << "3:x" << QList<float>{1, 3, 1, 3} << true << 3;
    QTest::newRow("cancelled, then cleared") << "3:x 3:-" << QList<float>{1, 3, 1, 3} << false << 3;
    QTest::newRow("closed") << "3:q" << QList<float>{1, 3, 1, 3} << true << 3;
    QTest::newRow("Selected before a colour") << "3:!6" << QList<float>{1, 6, 1, 6} << true << 6;
    QTest::newRow("chosen twice") << "3:6 3:- 3:2" << QList<float>{1, 2, 1, 2} << true << 2;
}

void TstPreview::substitutionThroughDialogs()
{
    QFETCH(QString, script);
    QFETCH(QList<float>, pens);
    QFETCH(bool, box3Ticked);
    QFETCH(int, box3Shows);

    OpenPreview p(loadText("SP0;PD10,10;SP2;PD20,20;SP8;PD30,30;SP2;PU;"));
    QWidget* d = &p.dialog;
    for (const QString& step : script.split(QLatin1Char(' '))) {
        const QString pen = step.left(1);
        const QString answer = step.mid(2);
        if (answer == QLatin1String("-")) {
            click(d, QStringLiteral("opPen") + pen);
            continue;
        }
        bool answered = false;
        bool okIgnored = true;
        answerPenSelection(
            [answer, &okIgnored](QWidget* sel) {
                if (answer == QLatin1String("x")) {
                    click(sel, "btnNo");
                } else if (answer == QLatin1String("q")) {
                    sel->close();
                } else {
                    if (answer.startsWith(QLatin1Char('!'))) {
                        click(sel, "btnOk");
                        okIgnored = sel->isVisible();
                    }
                    click(sel, QStringLiteral("sel") + answer.right(1));
                    click(sel, "btnOk");
                }
            },
            &answered);
        click(d, QStringLiteral("opPen") + pen);
        QVERIFY2(answered, qPrintable(step));
        QVERIFY(okIgnored);
        QVERIFY(!QApplication::activeModalWidget());
    }

    auto* box3 = child<QPushButton>(d, "opPen3");
    QCOMPARE(box3->isChecked(), box3Ticked);
    QCOMPARE(centreOf(box3), rgb(p.settings.PenColors[box3Shows]));
    QCOMPARE(centreOf(child(d, "lcpen3")), rgb(p.settings.PenColors[3]));

    click(d, "btnDraw");
    QCOMPARE(p.dialog.result(), 1);
    QCOMPARE(selectedPens(p.drawing.Commands), pens);
}

// "rotated 90°" turns the drawing a quarter turn clockwise and fits it afresh; "standard"
// brings back the drawing as loaded.
void TstPreview::orientation()
{
    OpenPreview p(loadText("SP0;PU0,0;PD100,300;PU;PA,5;"));
    QWidget* d = &p.dialog;
    const std::vector<PlotCommand> loaded = p.drawing.Commands;

    click(d, "opLay1");
    QVERIFY(child<QRadioButton>(d, "opLay1")->isChecked());
    QCOMPARE(p.dialog.previewMaxX(), 300);
    QCOMPARE(p.dialog.previewMaxY(), 100);
    const float rotatedFit = fitScale(300, 100, BoardWidth, BoardHeight); // 792 / 300
    QCOMPARE(p.dialog.previewScale(), rotatedFit);
    QCOMPARE(child<QLabel>(d, "lscaling")->text(), QLocale().toString(double(rotatedFit), 'g', 7));
    const std::vector<PlotCommand>& turned = p.dialog.previewCommands();
    QCOMPARE(turned[1], (PlotCommand{"PU", 0, 100})); // lower left to upper left
    QCOMPARE(turned[2], (PlotCommand{"PD", 300, 0})); // upper right to lower right
    QCOMPARE(turned[3], loaded[3]);                   // no pair: stays without one
    QCOMPARE(turned[0], loaded[0]);
    QCOMPARE(turned[4], (PlotCommand{"PA", 5, 100}));

    click(d, "opLay0");
    QCOMPARE(p.dialog.previewCommands(), loaded);
    QCOMPARE(p.dialog.previewMaxX(), 100);
    QCOMPARE(p.dialog.previewScale(), p.drawing.DrawScale);

    click(d, "opLay1");
    click(d, "btnDraw");
    QCOMPARE(p.drawing.MaxX, 300);
    QCOMPARE(p.drawing.MaxY, 100);
    QCOMPARE(p.drawing.DrawScale, rotatedFit);
    QCOMPARE(p.drawing.Commands[2], (PlotCommand{"PD", 300, 0}));
}

// The plot time and its report, pen by pen, for the drawing as tried, at the speed chosen:
// the same model as the run, so the time shown is the time the run takes at that speed.
void TstPreview::plotReportAtTheChosenSpeed()
{
    ductora::test::MachineRig rig;
    DrawingDocument d = loadText("SP0;PD100,100;SP2;PD600,200;PU30,400;");
    for (const int speed : {1, 10}) {
        PreviewDialog dialog(d, rig.settings, BoardOuter);
        dialog.setSpeed(speed);
        dialog.setMachine(rig.state());
        QVERIFY(dialog.plotReport().has_value());
        const PlotReport& r = *dialog.plotReport();
        const std::int64_t model =
            plotTimeMs(d.Commands, d.DrawScale, rig.state(), rig.settings, speed);
        QCOMPARE(dialog.plotTimeMs().value_or(-1), model);
        QCOMPARE(r.plotMs, model);
        QCOMPARE(r.pens.size(), std::size_t(2));
        QCOMPARE(r.pens[0].pen, 1);
        QCOMPARE(r.pens[1].pen, 3);
        const QString tip = child<QLabel>(&dialog, "lplottime")->toolTip();
        QVERIFY2(tip.contains(QStringLiteral("#1")) && tip.contains(QStringLiteral("#3")),
                 qPrintable(tip));
        QCOMPARE(child<QLabel>(&dialog, "lplottime")->text(), elapsedText(std::uint32_t(model)));
    }
}

void TstPreview::pagesOfTheDrawing_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("pages");
    const QByteArray page = "SP1;PU0,0;PD1000,0;PD1000,700;PU;";
    QTest::newRow("one page: no choice, the dialog as it was") << page << 1;
    QTest::newRow("a last PG feeds no page") << page + "PG;" << 1;
    QTest::newRow("three pages") << page + "PG;" + "SP2;PU0,0;PD500,700;PU;PG;" + page << 3;
}

// The page row: only for a drawing of several pages, below the rest of the dialog. Each choice
// times what the run will plot (every page with its feeds, or the one page on its own), and
// "Draw It !" hands the choice on.
void TstPreview::pagesOfTheDrawing()
{
    QFETCH(QByteArray, text);
    QFETCH(int, pages);
    ductora::test::MachineRig rig;
    DrawingDocument d;
    QString error;
    QVERIFY2(importHpgl(std::string_view(text.constData(), std::size_t(text.size())), d, &error),
             qPrintable(error));
    d.DrawScale = fitScale(d.MaxX, d.MaxY, BoardWidth, BoardHeight);
    QCOMPARE(pageCount(d), pages);
    OpenPreview p(d);
    p.dialog.setMachine(rig.state());
    QWidget* w = &p.dialog;
    auto* choice = w->findChild<QComboBox*>(QStringLiteral("cbPages"));
    if (pages == 1) {
        QVERIFY(!choice);
        // The dialog as it was, with only an HP-GL drawing's placement row below it.
        QCOMPARE(w->size(), QSize(340, 365 + 26));
        QCOMPARE(p.dialog.plotTimeMs().value_or(-1),
                 plotTimeMs(d.Commands, d.DrawScale, rig.state(), rig.settings));
        click(w, "btnDraw");
        QCOMPARE(p.drawing.PlotPage, 0);
        return;
    }
    QVERIFY(choice);
    QCOMPARE(child<QLabel>(w, "lpages")->text(), QStringLiteral("%1 pages:").arg(pages));
    QVERIFY(w->rect().contains(child(w, "pageChoice")->geometry()));
    QVERIFY(!child(w, "pageChoice")
                 ->geometry()
                 .intersects(child(w, "cbPlacement")->geometry()));
    QCOMPARE(choice->count(), pages + 1);
    QCOMPARE(choice->currentData().toInt(), 0); // all of them, unless the user chooses
    const std::int64_t all =
        plotTimeMs(d.Commands, d.DrawScale, rig.state(), rig.settings, 1, d.PageStarts);
    QCOMPARE(p.dialog.plotTimeMs().value_or(-1), all);
    QCOMPARE(p.dialog.plotReport()->pageFeeds, qint64(pages - 1));
    for (int k = 1; k <= pages; ++k) {
        choice->setCurrentIndex(choice->findData(k));
        const DrawingDocument alone = pageOf(d, k);
        QCOMPARE(p.dialog.plotTimeMs().value_or(-1),
                 plotTimeMs(alone.Commands, d.DrawScale, rig.state(), rig.settings));
        QCOMPARE(p.dialog.plotReport()->pageFeeds, qint64(0));
        QCOMPARE(child<QLabel>(w, "lplottime")->text(),
                 elapsedText(std::uint32_t(*p.dialog.plotTimeMs())));
    }
    // Every page is timed with the feeds between them, which take more than a second each.
    QVERIFY(all > plotTimeMs(d.Commands, d.DrawScale, rig.state(), rig.settings) + 1000);
    choice->setCurrentIndex(choice->findData(2));
    click(w, "btnDraw");
    QCOMPARE(p.drawing.PlotPage, 2);
    QCOMPARE(p.drawing.PageStarts, d.PageStarts);
}

QTEST_MAIN(TstPreview)
#include "tst_preview.moc"
