// The sheet on screen: the carriage and the holder composed over the paper, painted at the
// display's pace and only where a frame changed something.

#include "MachineRig.h"
#include "PaintRecorder.h"
#include "console/SheetView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPaintEvent>
#include <QScreen>
#include <QTest>
#include <QTimer>

using namespace ductora;
using namespace ductora::test;

namespace {

// Hands every frame to a real view, as the window does.
class ViewHost : public RecordingHost {
public:
    void showFrame(const SheetFrame& frame, const QImage& paper) override
    {
        RecordingHost::showFrame(frame, paper);
        if (view)
            view->showFrame(frame);
    }
    SheetView* view = nullptr;
};

struct ViewRig : BasicMachineRig<ViewHost> {
    SheetView view;
    ViewRig()
    {
        view.resize(796, 563);
        view.setSheetImage(&machine.sheet().image());
        view.showFrame(machine.shownFrame());
        host.view = &view;
        view.show();
    }
    // What the screen holds inside the frame, as last painted (not painted anew).
    QImage onScreen()
    {
        const QImage window = view.screen()->grabWindow(view.winId()).toImage();
        return window.copy(view.contentsRect()).convertToFormat(QImage::Format_RGB32);
    }
};

qint64 areaOf(const QRegion& r)
{
    qint64 area = 0;
    for (const QRect& part : r)
        area += qint64(part.width()) * part.height();
    return area;
}

} // namespace

class SheetViewTest : public QObject {
    Q_OBJECT

private slots:
    void paintsAtTheDisplaysPace();
    void paintsOnlyWhatChanged_data();
    void paintsOnlyWhatChanged();
};

// A machine stepping a thousand times a second, the event loop running between its steps:
// the view paints at most 60 times a second, small regions, and ends showing the sheet the
// machine's last frame describes.
void SheetViewTest::paintsAtTheDisplaysPace()
{
    ViewRig rig;
    QVERIFY(QTest::qWaitForWindowExposed(&rig.view));
    rig.settings.FastMovement = false;
    Machine& m = rig.machine;
    m.ChangePen(4);
    m.Move2XY(100, 100);
    m.DownPen();
    QTest::qWait(50);

    PaintRecorder painted(&rig.view);
    int steps = 0;
    QTimer stepper;
    stepper.setTimerType(Qt::PreciseTimer);
    QObject::connect(&stepper, &QTimer::timeout, [&] {
        ++steps;
        m.Move2XY(100 + steps, 100 + steps / 3);
    });
    QElapsedTimer clock;
    clock.start();
    stepper.start(1);
    QEventLoop loop; // runs the events as they come, not in slices of QTest::qWait
    QTimer::singleShot(500, &loop, &QEventLoop::quit);
    loop.exec();
    stepper.stop();
    const qint64 ms = clock.elapsed();
    QTest::qWait(50); // the last frame's paint

    QVERIFY2(steps > 100, qPrintable(QString::number(steps)));
    const int paints = int(painted.regions.size());
    QVERIFY2(paints >= 2, qPrintable(QString::number(paints)));
    QVERIFY2(paints <= ms * SheetView::FramesPerSecond / 1000 + 2,
             qPrintable(QString("%1 paints in %2 ms").arg(paints).arg(ms)));
    for (const QRegion& r : painted.regions)
        QVERIFY2(areaOf(r) < 792 * 559 / 4, qPrintable(QString::number(areaOf(r))));
    QCOMPARE(rig.onScreen(), rig.host.shown());
}

void SheetViewTest::paintsOnlyWhatChanged_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("nothing new") << "none";
    QTest::newRow("ink under a carriage at rest") << "ink";
    QTest::newRow("a new holder picture in place") << "holder";
    QTest::newRow("a step to the right") << "step";
    QTest::newRow("the paper cleared") << "clear";
}

void SheetViewTest::paintsOnlyWhatChanged()
{
    QFETCH(QString, change);
    ViewRig rig;
    QVERIFY(QTest::qWaitForWindowExposed(&rig.view));
    rig.machine.Move2XY(300, 200);
    QTest::qWait(50);
    const SheetFrame before = rig.machine.shownFrame();
    SheetFrame after = before;
    const QRegion oldPlace = spriteArea(before);
    QRegion expected;
    if (change == "ink") {
        after.paperChanged = QRect(250, 300, 60, 3);
        expected = after.paperChanged;
    } else if (change == "holder") {
        after.holder = rig.machine.pictures().image({PictureList::ILB, 2});
        after.holderPicture = {PictureList::ILB, 2};
        expected = oldPlace;
    } else if (change == "step") {
        after.spriteLeft += 1;
        expected = oldPlace + spriteArea(after);
    } else if (change == "clear") {
        after.spritesShown = false;
        after.paperChanged = rig.machine.sheet().image().rect();
        expected = after.paperChanged;
    }

    PaintRecorder painted(&rig.view);
    rig.view.showFrame(after);
    rig.view.paintPendingNow();
    QTest::qWait(30); // nothing else follows from the event loop
    // Exactly the change, or the one rectangle around it when the change fills most of it.
    const QRegion onWidget = expected.translated(2, 2) & rig.view.contentsRect();
    if (expected.isEmpty()) {
        QCOMPARE(painted.regions.size(), 0);
    } else {
        QCOMPARE(painted.regions.size(), 1);
        const QRegion r = painted.regions.first();
        QVERIFY((onWidget - r).isEmpty());
        QVERIFY((r - QRegion(onWidget.boundingRect())).isEmpty());
        QVERIFY(areaOf(r) <= 2 * areaOf(onWidget));
    }
    QCOMPARE(rig.onScreen(), composedFrame(rig.machine.sheet().image(), after));
}

QTEST_MAIN(SheetViewTest)
#include "tst_sheetview.moc"
