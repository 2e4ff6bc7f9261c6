// The machine plots an imported drawing: every line where the file draws it, in its pen,
// and nothing along the pen-up travel.
#include "MachineRig.h"
#include "drawing/DrawingRun.h"
#include "drawing/PlotReader.h"
#include "hpgl/HpglImport.h"

#include <QTest>

using namespace ductora;
using namespace ductora::test;

class HpglRunTest : public QObject {
    Q_OBJECT

private slots:
    void drawsTheFilesLines();
};

void HpglRunTest::drawsTheFilesLines()
{
    // A frame in pen 2 drawn as one multi-pair PD and closed after a pen-up travel, a
    // diagonal in pen 3, a circle in pen 4, all with line breaks as tools write them.
    const QByteArray text = "IN;SP2;PU0,0;PD4000,0,\r\n4000,3000;PU0,3000;PD0,0;\r\n"
                            "SP3;PU1000,1000;PD3000,2000;SP4;PU2000,1500;CI500;\r\n";
    MachineRig rig;
    QString error;
    QVERIFY2(importHpgl(std::string_view(text.constData(), std::size_t(text.size())), rig.drawing,
                        &error),
             qPrintable(error));
    QCOMPARE(rig.drawing.MaxX, 4000);
    QCOMPARE(rig.drawing.MaxY, 3000);
    rig.drawing.DrawScale = fitScale(rig.drawing.MaxX, rig.drawing.MaxY, 792, 559);
    rig.settings.SoundsEnabled = false;
    DrawIt(rig.machine);

    const QImage& sheet = rig.machine.sheet().image();
    const double s = rig.drawing.DrawScale;
    const auto pixelAt = [&](double x, double y) {
        return QPoint(int(std::lround(rig.state().OriginX + x * s)),
                      int(std::lround(rig.state().OriginY - y * s)));
    };
    // The pen's colour at the point or one pixel beside it.
    const auto inkNear = [&](QPoint p, int pen) {
        const QRgb colour = toQRgb(rig.settings.PenColors[pen]);
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (sheet.valid(p.x() + dx, p.y() + dy) &&
                    sheet.pixel(p.x() + dx, p.y() + dy) == colour)
                    return true;
        return false;
    };
    struct Line {
        double x1, y1, x2, y2;
        int pen;
    };
    const Line lines[] = {{0, 0, 4000, 0, 2},          {4000, 0, 4000, 3000, 2},
                          {0, 3000, 0, 0, 2},          {1000, 1000, 3000, 2000, 3},
                          {2500, 1500, 2000, 2000, 4}, {2000, 1000, 1500, 1500, 4}};
    for (const Line& l : lines) {
        for (int i = 1; i < 20; ++i) {
            const double t = i / 20.0;
            const QPoint p = pixelAt(l.x1 + t * (l.x2 - l.x1), l.y1 + t * (l.y2 - l.y1));
            if (l.pen == 4) // the circle: only its chord ends lie on it; check the quarter's ends
                break;
            QVERIFY2(inkNear(p, l.pen),
                     qPrintable(QString("pen %1 at %2,%3").arg(l.pen).arg(p.x()).arg(p.y())));
        }
    }
    QVERIFY(inkNear(pixelAt(2500, 1500), 4));
    QVERIFY(inkNear(pixelAt(2000, 2000), 4));
    QVERIFY(inkNear(pixelAt(1500, 1500), 4));
    // The travel along the top from (4000, 3000) to (0, 3000) leaves no ink.
    for (int i = 2; i < 19; ++i) {
        const QPoint p = pixelAt(4000 - i * 200.0, 3000);
        for (int pen = 1; pen <= PenCount; ++pen)
            QVERIFY2(!inkNear(p, pen), qPrintable(QString("ink at %1,%2").arg(p.x()).arg(p.y())));
    }
}

QTEST_GUILESS_MAIN(HpglRunTest)
#include "tst_hpglrun.moc"
