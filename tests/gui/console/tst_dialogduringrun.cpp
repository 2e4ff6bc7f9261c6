// A dialog opened during a run does not stop the machine: the preferences held open for five
// seconds in the middle of the test drawing, at the machine's real pace, and the drawing
// ends when it ends without them.
#include "ConsoleRig.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace ductora;
using namespace ductora::test;

namespace {

// The test drawing from Test to its end, in ms of real time; `during` runs a second in.
qint64 plotTestDrawing(ConsoleRig& c, const std::function<void()>& during = {})
{
    // Each run from the machine as it starts: no pen mounted, the carriage home.
    c.window.machine().ResetMachine();
    QElapsedTimer wall;
    wall.start();
    QTest::mouseClick(c.get("btnTest"), Qt::LeftButton);
    if (during)
        QTimer::singleShot(1000, &c.window, during);
    c.settle();
    return wall.elapsed();
}

} // namespace

class DialogDuringRunTest : public QObject {
    Q_OBJECT
private slots:
    void preferencesHeldOpen();
};

void DialogDuringRunTest::preferencesHeldOpen()
{
    ConsoleRig c(ConsoleRig::quietSettings());
    c.window.setClock(nullptr); // the machine's own pace
    c.window.show();
    QVERIFY(QFile::copy(QStringLiteral(DRAWINGS_DIR "/TestDuctora.PLT"),
                        c.folder.file("Drawings/TestDuctora.PLT")));

    const qint64 alone = plotTestDrawing(c);
    const QString commands = c.text("lcmd");
    QVERIFY(alone > 6000);

    qint64 heldMs = -1;
    QString progressWhenOk;
    const qint64 withDialog = plotTestDrawing(c, [&] {
        onNextModal([&](QWidget* dialog) {
            QCOMPARE(dialog->objectName(), QString("frmOptions"));
            QElapsedTimer held;
            held.start();
            const QString before = c.text("lcmd");
            QTimer::singleShot(5000, Qt::PreciseTimer, dialog, [&, dialog, held, before] {
                heldMs = held.elapsed();
                progressWhenOk = c.text("lcmd");
                // The run went on under the dialog.
                QVERIFY2(progressWhenOk != before, qPrintable(before));
                QTest::mouseClick(dialog->findChild<QPushButton*>("cmdOK"), Qt::LeftButton);
            });
        });
        QTest::mouseClick(c.get("btnOption"), Qt::LeftButton);
    });

    QVERIFY(heldMs >= 5000);
    QCOMPARE(c.text("lcmd"), commands); // the whole drawing, as without the dialog
    QVERIFY2(
        std::abs(withDialog - alone) <= 200,
        qPrintable(
            QStringLiteral("%1 ms with the dialog, %2 ms without").arg(withDialog).arg(alone)));
}

QTEST_MAIN(DialogDuringRunTest)
#include "tst_dialogduringrun.moc"
