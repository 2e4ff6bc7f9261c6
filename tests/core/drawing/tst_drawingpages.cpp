#include "MachineRig.h"
#include "drawing/DrawingPages.h"
#include "drawing/DrawingRun.h"
#include "drawing/PlotReader.h"
#include "hpgl/HpglImport.h"

#include <QTest>

using namespace ductora;
using namespace ductora::test;

namespace {

DrawingDocument imported(const QByteArray& text)
{
    DrawingDocument d;
    QString error;
    if (!importHpgl(std::string_view(text.constData(), std::size_t(text.size())), d, &error))
        qWarning("%s", qPrintable(error));
    d.DrawScale = fitScale(d.MaxX, d.MaxY, 792, 559);
    return d;
}

// The sheet a drawing leaves on a machine fresh from its reset.
QImage sheetOf(DrawingDocument d)
{
    MachineRig rig;
    rig.machine.drawing() = std::move(d);
    DrawIt(rig.machine);
    return rig.machine.sheet().image().convertToFormat(QImage::Format_RGB32);
}

// Three pages in three bands of one frame, each with dots at the frame's corners, so that a
// page drawn alone has the whole drawing's fit. The second goes on with the first's pen and
// width; the third takes pen 2 and a width of its own.
const QByteArray Frame = "IN;SC0,1000,0,1000;";
const QByteArray Corners = "PU0,0;PD0,0;PU1000,1000;PD1000,1000;";
const QByteArray Page1 = "SP1;PW1.5;" + Corners + "PU100,100;PD900,100;PD900,300;";
const QByteArray Page2 = Corners + "PU100,400;PD900,400;PD100,600;";
const QByteArray Page3 = "SP2;PW0.3;" + Corners + "PU100,800;PD900,900;";

} // namespace

class TestDrawingPages : public QObject {
    Q_OBJECT
private slots:
    void ranges_data();
    void ranges();
    void eachSheetHoldsOnlyItsPage_data();
    void eachSheetHoldsOnlyItsPage();
};

void TestDrawingPages::ranges_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QList<qint64>>("sizes"); // commands on each page

    const QByteArray line = "PU0,0;PD10,10;";
    QTest::newRow("one page") << line + line << QList<qint64>{6};
    QTest::newRow("three pages") << line + "PG;" + line + "PG;" + line
                                 << QList<qint64>{3, 2, 3}; // the last ends lifting the pen
    QTest::newRow("a last PG feeds no page") << line + "PG;" + line + "PG;" << QList<qint64>{3, 3};
}

void TestDrawingPages::ranges()
{
    QFETCH(QByteArray, text);
    QFETCH(QList<qint64>, sizes);
    const DrawingDocument d = imported(text);
    QCOMPARE(pageCount(d), sizes.size());
    std::int64_t next = 0;
    for (int k = 1; k <= pageCount(d); ++k) {
        const PageRange r = pageRange(d, k);
        QCOMPARE(r.First, next); // pages follow each other with nothing lost or doubled
        QCOMPARE(r.End - r.First, sizes[k - 1]);
        next = r.End;
    }
    QCOMPARE(next, std::int64_t(d.commandCount()));
    // A page past the last is empty, and so is the drawing cut to it.
    QCOMPARE(pageRange(d, pageCount(d) + 1).End - pageRange(d, pageCount(d) + 1).First, 0);
    QCOMPARE(pageOf(d, pageCount(d) + 1).commandCount(), 0);
}

void TestDrawingPages::eachSheetHoldsOnlyItsPage_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QByteArray>("alone"); // the page as a file of its own would draw it

    QTest::newRow("page 1") << 1 << Frame + Page1;
    QTest::newRow("page 2: the pen and width go on") << 2 << Frame + "SP1;PW1.5;" + Page2;
    QTest::newRow("page 3: a pen and width of its own") << 3 << Frame + Page3;
}

void TestDrawingPages::eachSheetHoldsOnlyItsPage()
{
    QFETCH(int, page);
    QFETCH(QByteArray, alone);
    const DrawingDocument whole = imported(Frame + Page1 + "PG;" + Page2 + "PG;" + Page3);
    QCOMPARE(pageCount(whole), 3);
    const DrawingDocument reference = imported(alone);
    QCOMPARE(reference.DrawScale, whole.DrawScale);
    const QImage expected = sheetOf(reference);
    const QImage got = sheetOf(pageOf(whole, page));
    QCOMPARE(got.size(), expected.size());
    QVERIFY2(got == expected, qPrintable(QStringLiteral("page %1 differs").arg(page)));
    // And it is not the whole drawing: the other pages' lines are not on it.
    QVERIFY(got != sheetOf(whole));
}

QTEST_GUILESS_MAIN(TestDrawingPages)
#include "tst_drawingpages.moc"
