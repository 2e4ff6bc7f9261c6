#include "MachineRig.h"
#include "drawing/DrawingPages.h"
#include "drawing/DrawingRun.h"
#include "drawing/PlotReader.h"
#include "drawing/PlotReport.h"
#include "drawing/PlotTime.h"
#include "drawing/SheetHandling.h"
#include "hpgl/HpglImport.h"

#include <QTest>

#include <functional>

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
    void plottedWholeEveryPageGoesOutInTurn();
    void stopDuringAPageFeed();
    void pageChosenForTheRun();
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
    // And it is not the whole drawing drawn on one sheet: the other pages' lines are not on it.
    DrawingDocument oneSheet = whole;
    oneSheet.PageStarts.clear();
    QVERIFY(got != sheetOf(oneSheet));
}

namespace {

// A whole run of `whole`, with the sheet as it goes out at each page feed (at the feed's first
// step, before it is cleared outside).
struct FedRun {
    MachineRig rig;
    std::vector<QImage> fedOut;
    std::int64_t sleptMicros = 0;

    explicit FedRun(const DrawingDocument& whole, std::function<void(FedRun&)> atFeed = {},
                    int speed = 1)
    {
        rig.machine.timeline().setSpeed(speed);
        rig.machine.drawing() = whole;
        int lastOffset = 0;
        rig.host.onYield = [&, atFeed] {
            if (lastOffset == 0 && rig.host.sheetOffset < 0) {
                fedOut.push_back(rig.machine.sheet().image().convertToFormat(QImage::Format_RGB32));
                if (atFeed)
                    atFeed(*this);
            }
            lastOffset = rig.host.sheetOffset;
        };
        const std::int64_t before = rig.host.sleptMicros;
        DrawIt(rig.machine);
        rig.host.onYield = nullptr;
        sleptMicros = rig.host.sleptMicros - before;
    }
};

} // namespace

// The whole drawing plotted: each page goes out with the eject's slide and cues once the next
// is due, and the next is drawn on a fresh sheet from home; the run takes the time the plot
// report gives it, page feeds included.
void TestDrawingPages::plottedWholeEveryPageGoesOutInTurn()
{
    const DrawingDocument whole = imported(Frame + Page1 + "PG;" + Page2 + "PG;" + Page3);
    FedRun run(whole);
    const RecordingHost& host = run.rig.host;

    QCOMPARE(run.fedOut.size(), std::size_t(2));
    for (int page = 1; page <= 2; ++page)
        QVERIFY2(run.fedOut[std::size_t(page - 1)] == sheetOf(pageOf(whole, page)),
                 qPrintable(QStringLiteral("page %1 went out otherwise").arg(page)));
    QVERIFY(run.rig.machine.sheet().image().convertToFormat(QImage::Format_RGB32) ==
            sheetOf(pageOf(whole, 3)));
    QCOMPARE(host.sheetOffset, 0); // every sheet came back in
    QCOMPARE(host.slides, 2 * 2 * 396);

    // Each feed: the click as the sheet is out, 300 ms outside, the clunk as it is back, and
    // the pen's next move is home.
    int feeds = 0;
    for (std::size_t m = 0; m < host.moments.size(); ++m) {
        if (host.moments[m].what != QLatin1String("wait 300"))
            continue;
        ++feeds;
        QCOMPARE(host.moments[m - 1].what, QString("pen"));
        std::size_t next = m + 1;
        while (next < host.moments.size() && host.moments[next].what.startsWith("sleep"))
            ++next;
        QVERIFY(next + 1 < host.moments.size());
        QCOMPARE(host.moments[next].what, QString("carousel"));
        QCOMPARE(host.moments[next + 1].what, QString("→0,0"));
    }
    QCOMPARE(feeds, 2);
    QVERIFY(run.rig.machine.state().CurrentPen == 2); // the pen held through the feeds

    MachineRig fresh;
    const PlotReport report = plotReport(whole.Commands, whole.DrawScale, whole.Reading,
                                         fresh.state(), fresh.settings, 1, whole.PageStarts);
    QCOMPARE(report.pageFeeds, qint64(2));
    QCOMPARE(run.sleptMicros / 1000, report.plotMs);
    QCOMPARE(report.total.totalMs(), report.plotMs);
    const std::int64_t withoutFeeds =
        plotTimeMs(whole.Commands, whole.DrawScale, fresh.state(), fresh.settings);
    QVERIFY(report.plotMs - withoutFeeds >= 2 * sheetSwapMicros(792, 1) / 1000);
    QVERIFY(report.total.feedMs >= 2 * sheetSwapMicros(792, 1) / 1000);
    QVERIFY(plotReportText(report).contains("2 page feeds"));
    // The console's clock counts the feeds too: the command that begins a page lasts them.
    const std::vector<std::int64_t> ends = plotTimeline(
        whole.Commands, whole.DrawScale, fresh.state(), fresh.settings, 1, whole.PageStarts);
    QCOMPARE(ends.back(), report.plotMs);
    for (const std::int64_t first : whole.PageStarts)
        QVERIFY(ends[std::size_t(first)] - ends[std::size_t(first - 1)] >=
                sheetSwapMicros(792, 1) / 1000);

    // Faster than the machine's pace, the feeds are faster too, and still as the model says.
    const FedRun fast(whole, {}, 10);
    QCOMPARE(fast.sleptMicros / 1000,
             plotReport(whole.Commands, whole.DrawScale, whole.Reading, fresh.state(),
                        fresh.settings, 10, whole.PageStarts)
                 .plotMs);
}

// Stop during a feed: the fresh sheet comes in, and the next page is not begun.
void TestDrawingPages::stopDuringAPageFeed()
{
    const DrawingDocument whole = imported(Frame + Page1 + "PG;" + Page2 + "PG;" + Page3);
    FedRun run(whole, [](FedRun& r) { r.rig.machine.state().Drawing = false; });
    QCOMPARE(run.fedOut.size(), std::size_t(1));
    QCOMPARE(run.rig.host.sheetOffset, 0);
    QVERIFY(!run.rig.machine.state().Drawing);
    const QImage blank = sheetOf(DrawingDocument());
    QVERIFY(run.rig.machine.sheet().image().convertToFormat(QImage::Format_RGB32) == blank);
}

// What a run is handed for the page chosen in the preview: that page alone, with no feed; for
// every page, the whole drawing with its feeds; a one-page drawing as it is.
void TestDrawingPages::pageChosenForTheRun()
{
    DrawingDocument whole = imported(Frame + Page1 + "PG;" + Page2 + "PG;" + Page3);
    QVERIFY(feedsPages(whole));
    const DrawingDocument all = pagesToPlot(whole);
    QCOMPARE(all.Commands, whole.Commands);
    QCOMPARE(all.PageStarts, whole.PageStarts);

    whole.PlotPage = 2;
    QVERIFY(!feedsPages(whole));
    const DrawingDocument two = pagesToPlot(whole);
    QCOMPARE(two.Commands, pageOf(whole, 2).Commands);
    QVERIFY(two.PageStarts.empty());
    QCOMPARE(two.PlotPage, 0);
    FedRun run(two);
    QVERIFY(run.fedOut.empty());
    QVERIFY(run.rig.machine.sheet().image().convertToFormat(QImage::Format_RGB32) ==
            sheetOf(pageOf(whole, 2)));

    DrawingDocument single = imported(Frame + Page1);
    single.PlotPage = 1;
    QVERIFY(!feedsPages(single));
    QCOMPARE(pagesToPlot(single).Commands, single.Commands);
}

QTEST_GUILESS_MAIN(TestDrawingPages)
#include "tst_drawingpages.moc"
