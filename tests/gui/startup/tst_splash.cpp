#include "startup/DialogWait.h"
#include "startup/Splash.h"

#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

using namespace ductora;

class TestSplash : public QObject {
    Q_OBJECT
private slots:
    void window();
    void picture();
    void hint();
    void keys_data();
    void keys();
    void clickCloses();
    void waitEndsHoweverItCloses_data();
    void waitEndsHoweverItCloses();
    void passesByItselfWhenADrawingWaits_data();
    void passesByItselfWhenADrawingWaits();
};

void TestSplash::window()
{
    Splash s;
    QCOMPARE(s.objectName(), QString("frmSplash"));
    QCOMPARE(s.size(), QSize(372, 279));
    QCOMPARE(s.minimumSize(), s.maximumSize());
    QVERIFY(s.windowTitle().isEmpty());
    // A splash window: no title bar and no task bar entry.
    QCOMPARE(s.windowFlags() & Qt::WindowType_Mask, Qt::SplashScreen);
    QVERIFY(s.windowFlags() & Qt::FramelessWindowHint);
}

// The 373 x 280 picture is drawn from the top-left corner: its last column and row fall
// outside the window.
void TestSplash::picture()
{
    const QImage art(":/pictures/splash.jpg");
    QCOMPARE(art.size(), QSize(373, 280));
    Splash s;
    const QImage shown = s.grab().toImage();
    QCOMPARE(shown.size(), QSize(372, 279));
    for (const QPoint p : {QPoint(0, 0), QPoint(371, 278), QPoint(186, 140), QPoint(371, 0)})
        QCOMPARE(shown.pixel(p), art.pixel(p));
}

// A line of small text at the foot says how to go on; the rest is the picture as made.
void TestSplash::hint()
{
    QVERIFY(Splash::HintText.contains("click", Qt::CaseInsensitive) &&
            Splash::HintText.contains("key"));
    const QImage art = QImage(":/pictures/splash.jpg").convertToFormat(QImage::Format_RGB32);
    Splash s;
    const QImage shown = s.grab().toImage().convertToFormat(QImage::Format_RGB32);
    int inFoot = 0, elsewhere = 0, light = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) {
            if (shown.pixel(x, y) == art.pixel(x, y))
                continue;
            (y >= 262 ? inFoot : elsewhere) += 1;
            light += qGray(shown.pixel(x, y)) > 150;
        }
    QCOMPARE(elsewhere, 0);
    QVERIFY2(inFoot > 100 && light > 30, qPrintable(QString("%1 %2").arg(inFoot).arg(light)));
}

void TestSplash::keys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("closes");
    QTest::newRow("letter") << int(Qt::Key_A) << true;
    QTest::newRow("digit") << int(Qt::Key_7) << true;
    QTest::newRow("space") << int(Qt::Key_Space) << true;
    QTest::newRow("enter") << int(Qt::Key_Return) << true;
    QTest::newRow("lone shift") << int(Qt::Key_Shift) << false;
    QTest::newRow("lone control") << int(Qt::Key_Control) << false;
    QTest::newRow("arrow") << int(Qt::Key_Left) << false;
}

void TestSplash::keys()
{
    QFETCH(int, key);
    QFETCH(bool, closes);
    Splash s;
    s.show();
    QTest::keyClick(&s, Qt::Key(key));
    QCOMPARE(s.isVisible(), !closes);
    if (closes)
        QCOMPARE(s.result(), int(QDialog::Accepted));
}

void TestSplash::clickCloses()
{
    Splash s;
    s.show();
    QTest::mouseClick(&s, Qt::LeftButton, {}, QPoint(100, 100));
    QVERIFY(!s.isVisible());
    QCOMPARE(s.result(), int(QDialog::Accepted));
}

void TestSplash::waitEndsHoweverItCloses_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("answer");
    QTest::newRow("click") << "click" << DialogAccepted;
    QTest::newRow("key") << "key" << DialogAccepted;
    QTest::newRow("shift, then key") << "shift key" << DialogAccepted;
    QTest::newRow("closed") << "close" << DialogCancelled;
    QTest::newRow("hidden") << "hide" << DialogCancelled;
}

void TestSplash::waitEndsHoweverItCloses()
{
    QFETCH(QString, how);
    QFETCH(int, answer);
    Splash s;
    // Acts once the wait has shown the splash.
    QTimer act;
    act.setInterval(5);
    QObject::connect(&act, &QTimer::timeout, &s, [&] {
        if (!s.isVisible())
            return;
        act.stop();
        if (how == "click")
            QTest::mouseClick(&s, Qt::LeftButton, {}, QPoint(10, 10));
        if (how.startsWith("shift"))
            QTest::keyClick(&s, Qt::Key_Shift);
        if (how.endsWith("key"))
            QTest::keyClick(&s, Qt::Key_Q);
        if (how == "close")
            s.close();
        if (how == "hide")
            s.hide();
    });
    act.start();
    QCOMPARE(DialogWait(s), answer);
    QVERIFY(!s.isVisible());
}

void TestSplash::passesByItselfWhenADrawingWaits_data()
{
    QTest::addColumn<bool>("drawingWaits");
    QTest::newRow("a drawing on the command line") << true;
    QTest::newRow("none: it waits for the operator") << false;
}

// With a drawing to open the wait ends by itself, never before a second of the picture;
// without one the splash is still there well after that second.
void TestSplash::passesByItselfWhenADrawingWaits()
{
    QFETCH(bool, drawingWaits);
    Splash s;
    if (drawingWaits)
        s.passAfter(1000);
    QElapsedTimer shown;
    QTimer giveUp;
    giveUp.setSingleShot(true);
    bool stillThere = false;
    QObject::connect(&giveUp, &QTimer::timeout, &s, [&] {
        stillThere = s.isVisible();
        if (stillThere)
            s.close(); // cancelled: the wait would otherwise last for ever
    });
    // Once the wait has shown the splash.
    QTimer::singleShot(0, &s, [&] {
        shown.start();
        giveUp.start(drawingWaits ? 10000 : 1300);
    });
    const int answer = DialogWait(s);
    const qint64 seen = shown.elapsed();
    if (drawingWaits) {
        QCOMPARE(answer, int(DialogAccepted));
        QVERIFY2(seen >= 999, qPrintable(QString::number(seen)));
        QVERIFY(!stillThere);
    } else {
        QVERIFY(stillThere);
        QCOMPARE(answer, int(DialogCancelled));
    }
}

QTEST_MAIN(TestSplash)
#include "tst_splash.moc"
