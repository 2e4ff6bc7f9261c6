// The operator's hands at random moments of a run and of a pen exchange, the machine on its
// own thread at a quickened pace: Stop, the close box, Power OFF, OK in the preferences and a
// pen button. Repeated with fresh moments each time; the ThreadSanitizer build runs it too.
// Whatever the moment, the machine ends at rest, in a state the console shows truly.
#include "ConsoleRig.h"
#include "QuickClock.h"
#include "console/MainWindow.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using namespace ductora;
using namespace ductora::test;

namespace {

constexpr int Rounds = 12;

// A drawing of two pens: an exchange, lines, a second exchange, lines.
const QByteArray TwoPens = "SP1;PU10,10;PD300,10;PD300,300;PU;SP2;PD10,300;PD10,10;PU400,400;";

struct RaceConsole : ConsoleRig {
    RaceConsole() : ConsoleRig(quietSettings())
    {
        window.setClock(&quick);
        window.show();
    }
    QuickClock quick{20}; // 20 times the machine's pace: a run of 2 s in 0.1 s
};

enum class Hand { Stop, Close, PowerOff, PrefsOk, Pen };

void act(RaceConsole& c, Hand hand, int pen)
{
    switch (hand) {
    case Hand::Stop:
        QTest::mouseClick(c.get("btnStop"), Qt::LeftButton);
        break;
    case Hand::Close:
        c.window.close();
        break;
    case Hand::PowerOff:
        QTest::mouseClick(c.get("logo"), Qt::LeftButton);
        break;
    case Hand::PrefsOk:
        // The real dialog, its quick-jump switch turned over and accepted, while the
        // machine goes on.
        pressInNextDialog("cmdOK",
                          [](QWidget* w) { w->findChild<QCheckBox*>("optJump")->click(); });
        QTest::mouseClick(c.get("btnOption"), Qt::LeftButton);
        break;
    case Hand::Pen:
        QTest::mouseClick(c.get(QStringLiteral("optPen%1").arg(pen)), Qt::LeftButton);
        break;
    }
}

} // namespace

class RacesTest : public QObject {
    Q_OBJECT
private slots:
    void handAtARandomMoment_data();
    void handAtARandomMoment();
};

void RacesTest::handAtARandomMoment_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("hand");
    const struct {
        const char* name;
        Hand hand;
    } hands[] = {{"Stop", Hand::Stop},
                 {"close box", Hand::Close},
                 {"Power OFF", Hand::PowerOff},
                 {"Prefs OK", Hand::PrefsOk},
                 {"pen button", Hand::Pen}};
    for (const char* action : {"run", "exchange"})
        for (const auto& h : hands)
            QTest::addRow("%s, %s", action, h.name) << QString(action) << int(h.hand);
}

void RacesTest::handAtARandomMoment()
{
    QFETCH(QString, action);
    QFETCH(int, hand);
    const Hand which = Hand(hand);
    QRandomGenerator random(QRandomGenerator::global()->generate());
    for (int round = 0; round < Rounds; ++round) {
        RaceConsole c;
        QSignalSpy ended(&c.window, &MainWindow::shutDown);
        c.questions.chosen = c.folder.write("Drawings/Two.plt", TwoPens);
        c.questions.previewAnswer = 1;
        const int pen = 1 + int(random.bounded(8));
        if (action == QLatin1String("run"))
            QTest::mouseClick(c.get("btnStart"), Qt::LeftButton);
        else
            QTest::mouseClick(c.get(QStringLiteral("optPen%1").arg(1 + (pen % 8))), Qt::LeftButton);
        // A moment within the action's first 150 ms (three seconds of the machine's time).
        QTest::qWait(int(random.bounded(150)));
        act(c, which, pen);
        c.settle();

        const bool endedHere = which == Hand::Close || which == Hand::PowerOff;
        QCOMPARE(ended.count(), endedHere ? 1 : 0);
        QVERIFY(!c.window.runner().busy());
        QVERIFY(!c.window.machine().isExchanging());
        const MachineState& s = c.state();
        QVERIFY(!s.Drawing);
        QVERIFY(s.CurrentPen >= 0 && s.CurrentPen <= 8);
        if (endedHere)
            continue;
        // At rest, the console shows the machine as it is.
        QCOMPARE(c.get("btnStop")->isEnabled(), false);
        QCOMPARE(c.get("btnTest")->isEnabled(), true);
        QCOMPARE(c.text("lposx").isEmpty(), false);
        const QString progress = c.text("lcmd");
        const int done = progress.section(' ', 0, 0).toInt();
        const int count = progress.section(' ', 2, 2).toInt();
        QVERIFY2(done <= count, qPrintable(progress));
        if (action == QLatin1String("run") && which != Hand::Stop)
            QCOMPARE(done, 9); // nothing but Stop cuts a run short
        if (which == Hand::PrefsOk)
            QCOMPARE(c.window.machine().settings().QuickJump, c.settings.QuickJump);
        for (int p = 1; p <= 8; ++p)
            QVERIFY(!c.get<QPushButton>(QStringLiteral("optPen%1").arg(p))->isChecked());
    }
}

QTEST_MAIN(RacesTest)
#include "tst_races.moc"
