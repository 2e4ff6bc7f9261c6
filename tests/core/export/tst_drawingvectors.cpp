#include "TempFolder.h"
#include "drawing/PlotReader.h"
#include "export/DrawingExport.h"
#include "export/DrawingVectors.h"

#include <QTest>

using namespace ductora;

namespace {

DrawingDocument fromText(const char* text)
{
    DrawingDocument d;
    readPlotText(text, d);
    return d;
}

// A path's elements as text, "M10,548 L20,548", in sheet pixels.
QString elements(const QPainterPath& path)
{
    QStringList out;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        out << QStringLiteral("%1%2,%3")
                   .arg(e.isMoveTo() ? QLatin1Char('M') : QLatin1Char('L'))
                   .arg(e.x)
                   .arg(e.y);
    }
    return out.join(QLatin1Char(' '));
}

} // namespace

// The pens' paths as a run from a reset machine lays them down; the sheet is 792 x 559, so
// y = 10 is row 548.
class TestDrawingVectors : public QObject {
    Q_OBJECT
private slots:
    void pathsFollowThePens_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("hpgl");
        QTest::addColumn<QStringList>("paths"); // "pen: elements", by pen
        QTest::newRow("nothing drawn without a pen")
            << QByteArray("PD10,10;PD20,20;") << false << QStringList{};
        QTest::newRow("a line, a pen-up move, another line")
            << QByteArray("SP0;PU10,10;PD20,10;PU30,10;PD30,20;") << false
            << QStringList{"1: M10,548 L20,548 M30,548 L30,538"};
        // The exchange brings the new pen back lowered: it draws on from the same point.
        QTest::newRow("an exchange with the pen down")
            << QByteArray("SP0;PD10,10;SP4;PA20,10;PU;PA40,40;") << false
            << QStringList{"1: M0,558 L10,548", "5: M10,548 L20,548"};
        // PA moves with the pen as it is; PU and PD without coordinates only lift and lower.
        QTest::newRow("PA, PU and PD without coordinates")
            << QByteArray("SP2;PA10,10;PD;PA20,10;PU;PA30,10;") << false
            << QStringList{"3: M10,548 L20,548"};
        // HP-GL: a dot wherever the pen goes down.
        // HP-GL: a dot wherever the pen goes down (a stroke of a hundredth of a pixel), then
        // PD with coordinates draws on from there.
        QTest::newRow("HP-GL dots") << QByteArray("SP0;PU10,10;PD;PU;PD20,10;") << true
                                    << QStringList{"1: M10,548 L10.01,548 M10,548 L10.01,548 "
                                                   "L20,548"};
        // The plot file's own SP99 names no pen and is left out by the reader.
        QTest::newRow("the same pen again is no exchange")
            << QByteArray("SP0;PD10,10;SP0;PD20,10;") << false
            << QStringList{"1: M0,558 L10,548 L20,548"};
    }
    void pathsFollowThePens()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, hpgl);
        QFETCH(QStringList, paths);
        Settings settings;
        settings.PenColors[5] = 0x123456;
        const DrawingDocument d = fromText(text.constData());
        const DrawingVectors v =
            drawingVectors(d.Commands, 1.0f, hpgl ? DrawingReading::Hpgl : DrawingReading::Dialect,
                           d.PenWidths, settings, QSize(792, 559));
        QStringList got;
        for (const DrawingVectors::PenPath& p : v.pens) {
            got << QStringLiteral("%1: %2").arg(p.pen).arg(elements(p.path));
            QCOMPARE(p.color, settings.PenColors[p.pen]);
        }
        QCOMPARE(got, paths);
    }

    // The page: the console's A4 sheet for a plot file, the drawing's own size for HP-GL; the
    // paper colour, or a leading BK's.
    void pageAndPens()
    {
        Settings settings;
        settings.PaperColor = 0xABCDEF;
        DrawingDocument d = fromText("BK255,0;SP0;PD100,100;");
        DrawingVectors v = drawingVectors(d.Commands, 0.5f, DrawingReading::Dialect, d.PenWidths,
                                          settings, QSize(792, 559));
        QCOMPARE(v.background, Color(255));
        QCOMPARE(v.pageMm.width(), 297.0);
        QCOMPARE(v.pens.front().width, 1.0);

        d = fromText("SP0;PD100,100;");
        v = drawingVectors(d.Commands, 0.1f, DrawingReading::Hpgl, d.PenWidths, settings,
                           QSize(792, 559));
        QCOMPARE(v.background, Color(0xABCDEF));
        // 7920 plotter units across at 40 a millimetre.
        QVERIFY(std::abs(v.pageMm.width() - 198.0) < 1e-3);
        // A 0.35 mm pen at 0.25 mm a pixel.
        QVERIFY(std::abs(v.pens.front().width - 1.4) < 1e-6);

        v = drawingVectors(d.Commands, 0.0f, DrawingReading::Hpgl, d.PenWidths, settings,
                           QSize(792, 559));
        QVERIFY(v.pageMm.isEmpty());
    }

    // The preview takes any scale the operator types, 0 and negative ones too: every format
    // is still written (a page of the sheet's size at the screen's resolution when the scale
    // gives none), and points beyond reach are left out rather than drawn as garbage.
    void anyScaleTheOperatorMayTry_data()
    {
        QTest::addColumn<float>("scale");
        QTest::addColumn<bool>("hpgl");
        QTest::newRow("0, HP-GL") << 0.0f << true;
        QTest::newRow("negative, HP-GL") << -2.0f << true;
        QTest::newRow("negative") << -2.0f << false;
        QTest::newRow("beyond single precision") << 1e30f << false;
    }
    void anyScaleTheOperatorMayTry()
    {
        QFETCH(float, scale);
        QFETCH(bool, hpgl);
        const DrawingDocument d = fromText("SP0;PD100,100;PD3000000,20;");
        ductora::test::TempFolder folder;
        for (const char* name : {"d.svg", "d.pdf", "d.png"}) {
            QString error;
            QVERIFY2(exportDrawing(
                         d.Commands, scale, hpgl ? DrawingReading::Hpgl : DrawingReading::Dialect,
                         d.PenWidths, Settings{}, QSize(792, 559), folder.file(name), &error),
                     qPrintable(error));
            QVERIFY(QFileInfo(folder.file(name)).size() > 0);
        }
    }

    // A name the exporter does not write, or a folder that is not there: false, naming the
    // file, and nothing left behind.
    void failuresAreReported()
    {
        ductora::test::TempFolder folder;
        const DrawingDocument d = fromText("SP0;PD100,100;");
        for (const QString& path :
             {folder.file("d.jpg"), folder.file("missing/d.svg"), folder.file("noextension")}) {
            QString error;
            QVERIFY(!exportDrawing(d, Settings{}, QSize(792, 559), path, &error));
            QVERIFY2(error.contains(QDir::toNativeSeparators(path)), qPrintable(error));
            QVERIFY(!QFileInfo::exists(path));
        }
        QString error;
        QVERIFY(!exportDrawing(d, Settings{}, QSize(792, 559), folder.file("huge.png"), &error,
                               QSize(30000, 30000)));
        QVERIFY(!QFileInfo::exists(folder.file("huge.png")));
    }
};

QTEST_GUILESS_MAIN(TestDrawingVectors)
#include "tst_drawingvectors.moc"
