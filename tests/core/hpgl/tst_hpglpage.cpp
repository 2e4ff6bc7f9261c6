// HP-GL drawn on a plotter's page rather than fitted to the sheet: RO turns the axes and moves
// the origin to the lower left corner of the turned page, IN and IP; take the page's P1/P2,
// and the pen keeps its place on paper when the axes turn. The fitted import is the same
// drawing, moved.
#include "HpglStrokes.h"
#include "drawing/PagePlacement.h"
#include "hpgl/HpglImport.h"
#include "plotter/PlotterPage.h"

#include <QFile>
#include <QTest>

using namespace ductora;
using namespace ductora::test;

namespace {

// The drawing as an A4 plotter puts it, in plotter units of its hard-clip area (11040 x 7721,
// P1/P2 603,521 and 10603,7721).
DrawingDocument onA4(const QByteArray& text)
{
    HpglImportOptions options;
    options.Page = interpreterPage(PlotterPage::a4());
    DrawingDocument d;
    QString error;
    if (!importHpgl(std::string_view(text.constData(), std::size_t(text.size())), d, &error,
                    options))
        qFatal("%s", qPrintable(error));
    return d;
}

// Its lines, dots left out, as "x,y-x,y" in the page's plotter units.
QString linesOnA4(const QByteArray& text)
{
    const DrawingDocument d = onA4(text);
    QStringList parts;
    for (const Stroke& s : strokesOf(d)) {
        if (s.isDot())
            continue;
        parts << QStringLiteral("%1,%2-%3,%4")
                     .arg(s.line.x1() + d.HpglOriginX)
                     .arg(s.line.y1() + d.HpglOriginY)
                     .arg(s.line.x2() + d.HpglOriginX)
                     .arg(s.line.y2() + d.HpglOriginY);
    }
    return parts.join(' ');
}

QByteArray corpusFile(const char* name)
{
    QFile f(QStringLiteral(DUCTORA_HPGL_CORPUS "/") + QLatin1String(name));
    if (!f.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", name);
    return f.readAll();
}

} // namespace

class HpglPageTest : public QObject {
    Q_OBJECT
private slots:
    void onTheA4Page_data();
    void onTheA4Page();
    void labelsRunAlongTheTurnedAxes_data();
    void labelsRunAlongTheTurnedAxes();
    void theFitIsThePageDrawingMoved_data();
    void theFitIsThePageDrawingMoved();
};

void HpglPageTest::onTheA4Page_data()
{
    QTest::addColumn<QByteArray>("job");
    QTest::addColumn<QString>("lines");
    // A box of 10 x 10 user units at P1 after IP; and SC0,100,0,100. Turned a quarter, the
    // page's P1/P2 trade axes (521,603 and 7721,10603), so a user unit is 72 plotter units
    // along X and 100 along Y; turned by half, 100 along X and 72 along Y. The turned point
    // (x,y) lies on paper at: RO90 (11040 - y, x), RO180 (11040 - x, 7721 - y),
    // RO270 (y, 7721 - x): P1 ends up at the lower right, upper right and upper left corner.
    const QByteArray box = "IP;SC0,100,0,100;SP1;PU0,0;PD10,0,10,10,0,10,0,0;PU;";
    QTest::newRow("RO0: at the page's P1")
        << "IN;RO0;" + box
        << "603,521-1603,521 1603,521-1603,1241 1603,1241-603,1241 "
           "603,1241-603,521";
    QTest::newRow("RO90: P1 at the lower right")
        << "IN;RO90;" + box
        << "10437,521-10437,1241 10437,1241-9437,1241 9437,1241-9437,521 "
           "9437,521-10437,521";
    QTest::newRow("RO180: P1 at the upper right")
        << "IN;RO180;" + box
        << "10437,7200-9437,7200 9437,7200-9437,6480 9437,6480-10437,6480 "
           "10437,6480-10437,7200";
    QTest::newRow("RO270: P1 at the upper left")
        << "IN;RO270;" + box
        << "603,7200-603,6480 603,6480-1603,6480 1603,6480-1603,7200 "
           "1603,7200-603,7200";
    // IR in per cent of the turned hard-clip limits: P1/P2 at the turned page's corners.
    QTest::newRow("RO90: IR0,0,100,100 spans the hard-clip area")
        << QByteArray("IN;RO90;IR0,0,100,100;SC0,100,0,100;SP1;PU0,0;PD100,100;")
        << "11040,0-0,7721";
    // The pen stays where it is on paper while the axes turn under it.
    QTest::newRow("RO90: the pen keeps its place, PR runs up the page")
        << QByteArray("IN;SP1;PU1000,2000;RO90;PD;PR100,0;PU;") << "1000,2000-1000,2100";
    QTest::newRow("RO90 to RO180 to RO270 with the pen kept")
        << QByteArray("IN;SP1;RO90;PU1000,2000;RO180;PD;PR100,0;PU;RO270;PD;PR100,0;PU;")
        << "9040,1000-8940,1000 8940,1000-8940,900";
    QTest::newRow("back to RO0: the page's own axes")
        << QByteArray("IN;SP1;RO90;PU0,0;RO0;PD;PA100,100;PU;") << "11040,0-100,100";
    QTest::newRow("IN turns the axes back and homes the pen")
        << QByteArray("IN;RO270;IN;SP1;PD;PA100,0;PU;") << "0,0-100,0";
}

void HpglPageTest::onTheA4Page()
{
    QFETCH(QByteArray, job);
    QFETCH(QString, lines);
    QCOMPARE(linesOnA4(job), lines);
}

// A label drawn in turned axes is the label RO0 draws at the same spot on paper, running in
// the direction the turned X axis has there (DI), character for character.
void HpglPageTest::labelsRunAlongTheTurnedAxes_data()
{
    QTest::addColumn<int>("rotation");
    QTest::addColumn<QByteArray>("sameOnPaper");
    // Turned (1000,2000), on paper as in onTheA4Page.
    QTest::newRow("RO90: up the page") << 90 << QByteArray("DI0,1;PA9040,1000;");
    QTest::newRow("RO180: leftwards") << 180 << QByteArray("DI-1,0;PA10040,5721;");
    QTest::newRow("RO270: down the page") << 270 << QByteArray("DI0,-1;PA2000,6721;");
}

void HpglPageTest::labelsRunAlongTheTurnedAxes()
{
    QFETCH(int, rotation);
    QFETCH(QByteArray, sameOnPaper);
    const QByteArray label = "SI0.3,0.4;LBRO turned\x03";
    const DrawingDocument turned =
        onA4("IN;SP1;RO" + QByteArray::number(rotation) + ";PA1000,2000;" + label);
    const DrawingDocument plain = onA4("IN;SP1;" + sameOnPaper + label);
    const QList<Stroke> a = strokesOf(turned);
    const QList<Stroke> b = strokesOf(plain);
    QVERIFY(a.size() > 20);
    QCOMPARE(a.size(), b.size());
    const QPoint shiftA(turned.HpglOriginX, turned.HpglOriginY);
    const QPoint shiftB(plain.HpglOriginX, plain.HpglOriginY);
    for (qsizetype i = 0; i < a.size(); ++i) {
        // One unit apart at most: the two round their halves on opposite sides.
        const QPoint d1 = (a[i].line.p1() + shiftA) - (b[i].line.p1() + shiftB);
        const QPoint d2 = (a[i].line.p2() + shiftA) - (b[i].line.p2() + shiftB);
        QVERIFY2(std::abs(d1.x()) <= 1 && std::abs(d1.y()) <= 1 && std::abs(d2.x()) <= 1 &&
                     std::abs(d2.y()) <= 1,
                 qPrintable(QStringLiteral("stroke %1").arg(i)));
    }
}

// A file that turns its axes once and gives its own P1/P2 is, fitted, the very drawing the
// page holds, moved to >= 0: on the A4 page RO90 puts it 11040 units (the hard-clip area's
// length) further along X than the turn about (0, 0) that the fit makes.
void HpglPageTest::theFitIsThePageDrawingMoved_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::newRow("fig2dev portrait figure") << corpusFile("fig2dev-figure-a4.hpgl");
    QTest::newRow("hp2xx subplots, RO90 after every IN") << corpusFile("hp2xx-subplots.plt");
}

void HpglPageTest::theFitIsThePageDrawingMoved()
{
    QFETCH(QByteArray, file);
    DrawingDocument fitted;
    QString error;
    QVERIFY2(
        importHpgl(std::string_view(file.constData(), std::size_t(file.size())), fitted, &error),
        qPrintable(error));
    const DrawingDocument page = onA4(file);
    QVERIFY(fitted.HpglTurned);
    QVERIFY(page.HpglTurned);
    QCOMPARE(page.Commands, fitted.Commands);
    QCOMPARE(page.MaxX, fitted.MaxX);
    QCOMPARE(page.MaxY, fitted.MaxY);
    QCOMPARE(page.HpglOriginX - fitted.HpglOriginX, 11040);
    QCOMPARE(page.HpglOriginY - fitted.HpglOriginY, 0);
}

QTEST_GUILESS_MAIN(HpglPageTest)
#include "tst_hpglpage.moc"
