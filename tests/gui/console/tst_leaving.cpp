// Leaving by the close box or the power-off badge during a run: the question Start asks comes
// first, in the window's own message box, and the machine goes on under it; No keeps the
// window, Yes ends the program. A clean sheet is left without a question.
#include "ConsoleRig.h"

#include <QApplication>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using namespace ductora;
using namespace ductora::test;

namespace {

void askToLeave(ConsoleRig& c, const QString& way)
{
    if (way == QLatin1String("logo"))
        QTest::mouseClick(c.get("logo"), Qt::LeftButton);
    else
        c.window.close();
}

} // namespace

class LeavingTest : public QObject {
    Q_OBJECT
private slots:
    void runGoesOnUnderTheQuestion_data();
    void runGoesOnUnderTheQuestion();
    void cleanSheetAsksNothing_data() { runGoesOnUnderTheQuestion_data(); }
    void cleanSheetAsksNothing();
};

void LeavingTest::runGoesOnUnderTheQuestion_data()
{
    QTest::addColumn<QString>("way");
    QTest::newRow("close box") << "close box";
    QTest::newRow("Power OFF") << "logo";
}

void LeavingTest::runGoesOnUnderTheQuestion()
{
    QFETCH(QString, way);
    ConsoleRig c(ConsoleRig::quietSettings());
    QVERIFY(QFile::copy(QStringLiteral(DRAWINGS_DIR "/TestDuctora.PLT"),
                        c.folder.file("Drawings/TestDuctora.PLT")));
    c.window.show();
    c.window.setQuestions(nullptr); // the window's own message boxes
    QSignalSpy ended(&c.window, &MainWindow::shutDown);

    // The machine held two seconds into the test drawing.
    c.clock.holdAt(c.clock.micros() + 2'000'000);
    QTest::mouseClick(c.get("btnTest"), Qt::LeftButton);
    QVERIFY(c.clock.waitHeld());
    c.window.showMachineNow();
    const int commandAsked = c.command();

    QString asked;
    bool endedUnderQuestion = false;
    int commandUnderQuestion = -1;
    onNextModal([&](QWidget* dialog) {
        auto* box = qobject_cast<QMessageBox*>(dialog);
        if (!box)
            return;
        asked = box->text();
        // While the question waits, the machine draws on to the drawing's end.
        c.clock.release();
        endedUnderQuestion = c.window.runner().waitIdle(std::chrono::seconds(60));
        c.window.showMachineNow();
        commandUnderQuestion = c.command();
        QTest::mouseClick(box->button(QMessageBox::No), Qt::LeftButton);
    });
    askToLeave(c, way);

    QCOMPARE(asked, QStringLiteral("Continue anyway ?"));
    QVERIFY(commandAsked > 0);
    QVERIFY(endedUnderQuestion);
    QVERIFY(commandUnderQuestion > commandAsked);
    QCOMPARE(commandUnderQuestion, c.drawing.commandCount());
    // No: the window stays, and it still works.
    QCOMPARE(ended.count(), 0);
    QVERIFY(c.window.isVisible());
    QVERIFY(!c.window.isShuttingDown());
    QVERIFY(!QFile::exists(c.folder.file("Ductora.ini")));

    // Asked again over the sheet the run left; Yes ends the program.
    QString askedAgain;
    answerNextQuestion(QMessageBox::Yes, &askedAgain);
    askToLeave(c, way);
    QCOMPARE(askedAgain, QStringLiteral("Continue anyway ?"));
    QCOMPARE(ended.count(), 1);
    QCOMPARE(QFile::exists(c.folder.file("Ductora.ini")), way == QLatin1String("logo"));
}

void LeavingTest::cleanSheetAsksNothing()
{
    QFETCH(QString, way);
    ConsoleRig c(ConsoleRig::quietSettings());
    c.window.show();
    c.window.setQuestions(nullptr);
    QSignalSpy ended(&c.window, &MainWindow::shutDown);
    // A question, should one come, is written down and closed, so the test cannot hang.
    bool asked = false;
    QTimer watch;
    watch.setInterval(10);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (QWidget* dialog = QApplication::activeModalWidget()) {
            asked = true;
            dialog->close();
        }
    });
    watch.start();
    askToLeave(c, way);
    QCOMPARE(ended.count(), 1);
    QVERIFY(!asked);
}

QTEST_MAIN(LeavingTest)
#include "tst_leaving.moc"
