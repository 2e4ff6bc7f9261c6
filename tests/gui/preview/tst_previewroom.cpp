// Room in the preview: the pen selection opens beside the pen box that asked for it, on the
// screen, and the scale boxes show every scale the fit or the operator gives them uncut.
#include "common/DrawingDocument.h"
#include "drawing/PlotReader.h"
#include "preview/PenSelectionDialog.h"
#include "preview/PreviewDialog.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTest>
#include <QTimer>

using namespace ductora;

namespace {

struct OpenPreview {
    DrawingDocument drawing;
    Settings settings;
    PreviewDialog dialog;

    OpenPreview(const char* text, float scale, QPoint at)
        : drawing(load(text, scale)), dialog(drawing, settings, QSize(796, 563))
    {
        dialog.show();
        dialog.move(at);
        if (!QTest::qWaitForWindowExposed(&dialog))
            qWarning("preview not exposed");
    }
    static DrawingDocument load(const char* text, float scale)
    {
        DrawingDocument d;
        readPlotText(text, d);
        d.DrawScale = scale;
        d.DrawingTitle = QStringLiteral("Room");
        return d;
    }
};

// The room a line edit leaves for its text: its frame and the margins it keeps inside.
int textRoom(const QLineEdit* edit)
{
    QStyleOptionFrame option;
    option.initFrom(edit);
    option.lineWidth = edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit);
    const QRect r = edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit);
    const QMargins m = edit->textMargins();
    return r.width() - m.left() - m.right() - 4; // QLineEdit keeps two pixels each side
}

} // namespace

class PreviewRoomTest : public QObject {
    Q_OBJECT
private slots:
    void penSelectionOpensBesideItsBox_data();
    void penSelectionOpensBesideItsBox();
    void scaleBoxesShowTheWholeNumber_data();
    void scaleBoxesShowTheWholeNumber();
};

void PreviewRoomTest::penSelectionOpensBesideItsBox_data()
{
    QTest::addColumn<int>("pen");
    QTest::addColumn<bool>("nearRightEdge");
    QTest::newRow("pen 1") << 1 << false;
    QTest::newRow("pen 8, lower down") << 8 << false;
    QTest::newRow("preview at the screen's right edge") << 3 << true;
}

void PreviewRoomTest::penSelectionOpensBesideItsBox()
{
    QFETCH(int, pen);
    QFETCH(bool, nearRightEdge);
    const QRect screen = QApplication::primaryScreen()->availableGeometry();
    const QPoint at = nearRightEdge ? QPoint(screen.right() - 345, 100) : QPoint(100, 100);
    OpenPreview p("SP0;PD1,1;SP2;PD2,2;SP7;PD3,3;", 1.0f, at); // pens 1, 3 and 8

    auto* box = p.dialog.findChild<QPushButton*>(QStringLiteral("opPen%1").arg(pen));
    QVERIFY(box && box->isEnabled());
    const QRect boxOnScreen = box->rect().translated(box->mapToGlobal(QPoint(0, 0)));
    QRect seen;
    bool answered = false;
    std::function<void()> look = [&] {
        QWidget* w = QApplication::activeModalWidget();
        if (!w || w->objectName() != QLatin1String("frmColSel") || !w->isVisible())
            return QTimer::singleShot(5, look);
        seen = w->geometry();
        answered = true;
        w->findChild<QPushButton*>(QStringLiteral("btnNo"))->click();
    };
    QTimer::singleShot(0, look);
    QTest::mouseClick(box, Qt::LeftButton);
    QVERIFY(answered);

    QCOMPARE(seen.size(), QSize(171, 65));
    QVERIFY2(screen.contains(seen),
             qPrintable(QStringLiteral("%1,%2 off the screen").arg(seen.x()).arg(seen.y())));
    QCOMPARE(seen.top(), boxOnScreen.top()); // level with the box
    // Beside it and not over it: just right of the box, or just left where the screen ends.
    QVERIFY(!seen.intersects(boxOnScreen));
    const int gap =
        nearRightEdge ? boxOnScreen.left() - seen.right() : seen.left() - boxOnScreen.right();
    QVERIFY2(gap > 0 && gap <= 8, qPrintable(QString::number(gap)));
}

void PreviewRoomTest::scaleBoxesShowTheWholeNumber_data()
{
    QTest::addColumn<float>("scale");
    QTest::newRow("0.07845894") << 0.07845894f;
    QTest::newRow("3.32594e-05") << 3.32594e-05f;
    QTest::newRow("seven digits and an exponent") << 1.234567e-05f;
    QTest::newRow("0.9999999") << 0.9999999f;
    QTest::newRow("1234.567") << 1234.567f;
}

void PreviewRoomTest::scaleBoxesShowTheWholeNumber()
{
    QFETCH(float, scale);
    OpenPreview p("SP1;PD100,100;", scale, QPoint(100, 100));
    auto* fitted = p.dialog.findChild<QLabel*>(QStringLiteral("lscaling"));
    auto* typed = p.dialog.findChild<QLineEdit*>(QStringLiteral("txscaling"));
    QVERIFY(fitted && typed);
    // The number as shown, in full: seven digits in the user's format, no group separators.
    QLocale locale;
    locale.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
    QCOMPARE(fitted->text(), locale.toString(double(scale), 'g', 7));
    QCOMPARE(typed->text(), fitted->text());
    const int needLabel = QFontMetrics(fitted->font()).horizontalAdvance(fitted->text());
    QVERIFY2(needLabel <= fitted->contentsRect().width(),
             qPrintable(
                 QStringLiteral("%1 px in %2").arg(needLabel).arg(fitted->contentsRect().width())));
    const int needEdit = QFontMetrics(typed->font()).horizontalAdvance(typed->text());
    QVERIFY2(needEdit <= textRoom(typed),
             qPrintable(QStringLiteral("%1 px in %2").arg(needEdit).arg(textRoom(typed))));
}

QTEST_MAIN(PreviewRoomTest)
#include "tst_previewroom.moc"
