// The real console as the plotter on a pseudo-terminal: real senders plot into it, device
// control is answered while the machine stands in a move, and the window leaves a connected
// sender without a question and without its link.

#include "../console/ConsoleRig.h"
#include "listen/ListenController.h"
#include "settings/StateFile.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include <cstdlib>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

using namespace ductora;
using namespace ductora::test;

namespace {

// Waits, with events going on, until `done` or the timeout.
bool waitFor(const std::function<bool()>& done, int timeoutMs = 30'000)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < timeoutMs) {
        QCoreApplication::processEvents();
        QThread::msleep(2);
    }
    return done();
}

QImage rendered(const QString& plt, const QString& png)
{
    QProcess render;
    render.start(QStringLiteral(DUCTORA_RENDER), {"--hpgl", "--paper", "A4", "-o", png, plt});
    if (!render.waitForFinished(60'000) || render.exitCode() != 0) {
        qWarning("%s", render.readAllStandardError().constData());
        return {};
    }
    return QImage(png).convertToFormat(QImage::Format_RGB32);
}

// A sender's end of the link, raw, as a plotting program opens a serial port.
struct RawSender {
    explicit RawSender(const QString& link)
    {
        fd = ::open(QFile::encodeName(link).constData(), O_RDWR | O_NOCTTY);
        if (fd >= 0) {
            termios t{};
            tcgetattr(fd, &t);
            cfmakeraw(&t);
            tcsetattr(fd, TCSANOW, &t);
        }
    }
    ~RawSender()
    {
        if (fd >= 0)
            ::close(fd);
    }
    bool send(const QByteArray& bytes) const
    {
        return ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size();
    }
    // What comes back within timeoutMs, up to and including a CR.
    QByteArray answer(int timeoutMs) const
    {
        QByteArray got;
        QElapsedTimer t;
        t.start();
        while (!got.endsWith('\r') && t.elapsed() < timeoutMs) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 10) > 0 && (p.revents & POLLIN)) {
                char c[64];
                const ssize_t n = ::read(fd, c, sizeof c);
                if (n > 0)
                    got.append(c, n);
            }
        }
        return got;
    }
    int fd = -1;
};

// One start of the program on a program folder, as the folder makes it (state.ini included).
struct Start {
    explicit Start(const QString& folder) : window(settings, drawing, folder)
    {
        window.setQuestions(&questions);
    }
    ~Start() { window.setQuestions(nullptr); }
    // Ctrl+L, as the operator presses it.
    void toggleListening()
    {
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QTest::keyClick(&window, Qt::Key_L, Qt::ControlModifier);
    }
    Settings settings = ConsoleRig::quietSettings();
    DrawingDocument drawing;
    ScriptedQuestions questions;
    MainWindow window;
};

} // namespace

class ListenWindowTest : public QObject {
    Q_OBJECT
private slots:
    void realSendersPlotIntoTheWindow_data();
    void realSendersPlotIntoTheWindow();
    void deviceControlAnsweredDuringAMove();
    void stopEndsTheJobAsAbortGraphics();
    void saveAndEjectBetweenJobs();
    void pageFeedKeepsThePen_data();
    void pageFeedKeepsThePen();
    void leavingWithASenderConnected();
    void listeningFromPrefsAndKey();
    void theLineIsKeptForTheNextStart();
    void aKeptSerialDeviceIsNeverALink();
    void badLinesAreTold_data();
    void badLinesAreTold();
};

void ListenWindowTest::realSendersPlotIntoTheWindow_data()
{
    QTest::addColumn<QString>("tool");
    QTest::addColumn<QString>("script"); // %1 is the link
    QTest::addColumn<bool>("ejects");    // the job ends with PG
    QTest::newRow("gnuplot") << "gnuplot"
                             << "gnuplot -e \"set terminal hpgl; set output '%1'; "
                                "plot sin(x) with lines, cos(x)/2\""
                             << false;
    QTest::newRow("plotutils graph")
        << "graph"
        << "printf '0 0\\n1 1\\n2 0\\n3 2\\n' | graph -T hpgl -L 'from graph' > '%1'" << true;
    // Inkscape's Plot extension through XON/XOFF at 9600 baud, as its dialog sends.
    QTest::newRow("Inkscape Plot extension")
        << "inkscape"
        << "d=$(mktemp -d) && printf '%s' '<svg xmlns=\"http://www.w3.org/2000/svg\" "
           "width=\"80mm\" height=\"50mm\" viewBox=\"0 0 80 50\"><path d=\"M 5 5 h 40 v 30 "
           "h -40 z\" fill=\"none\" stroke=\"black\"/><path d=\"M 60 17 a 10 10 0 1 0 10 10 "
           "a 10 10 0 0 0 -10 -10 z\" fill=\"none\" stroke=\"black\"/></svg>' > $d/a.svg && "
           "cd /usr/share/inkscape/extensions && /usr/bin/python3 plotter.py "
           "--serialPort='%1' --serialFlowControl=xonxoff --serialBaudRate=9600 $d/a.svg "
           ">/dev/null; s=$?; rm -rf $d; exit $s"
        << false;
}

void ListenWindowTest::realSendersPlotIntoTheWindow()
{
    QFETCH(QString, tool);
    QFETCH(QString, script);
    QFETCH(bool, ejects);
    if (QStandardPaths::findExecutable(tool).isEmpty())
        QSKIP("the sender is not installed");
    if (tool == QLatin1String("inkscape") &&
        (!QFileInfo::exists("/usr/share/inkscape/extensions/plotter.py") ||
         QProcess::execute("/usr/bin/python3", {"-c", "import serial, lxml, numpy"}) != 0))
        QSKIP("Inkscape's Plot extension or its Python modules are missing");

    ConsoleRig rig(ConsoleRig::quietSettings());
    rig.settle();
    const QString link = rig.folder.file("plotter");
    const QString record = rig.folder.file("received.plt");
    QVERIFY(rig.window.listen({link, record, {}}));
    QVERIFY(QFileInfo(link).isSymLink());

    QProcess sender;
    sender.start(QStringLiteral("sh"), {"-c", script.arg(link)});
    QVERIFY(waitFor([&] { return sender.state() == QProcess::NotRunning; }, 60'000));
    QCOMPARE(sender.exitCode(), 0);
    ListenController& listener = rig.window.listener();
    QVERIFY(waitFor([&] { return listener.jobsDone() >= 1 && !listener.jobActive(); }));
    rig.settle();

    const ListenController::Status status = listener.status();
    const QByteArray bytes = rig.folder.read("received.plt");
    QVERIFY(bytes.size() > 100);
    QCOMPARE(status.bytes, bytes.size());
    QVERIFY(status.commands > 10);

    const QImage expected = rendered(record, rig.folder.file("rendered.png"));
    QVERIFY(!expected.isNull());
    const QImage blank = [&] {
        QImage b = expected;
        b.fill(expected.pixel(0, 0));
        return b;
    }();
    QVERIFY(expected != blank);
    if (ejects) {
        // PG took the sheet out and put in a fresh one.
        QCOMPARE(listener.lastEjectedSheet().convertToFormat(QImage::Format_RGB32), expected);
        QCOMPARE(rig.window.machine().sheet().image().convertToFormat(QImage::Format_RGB32), blank);
    } else {
        QVERIFY(listener.lastEjectedSheet().isNull());
        QCOMPARE(rig.window.machine().sheet().image().convertToFormat(QImage::Format_RGB32),
                 expected);
    }
    // The panel tells the line's state.
    auto* line = rig.get<QLabel>("lline");
    QVERIFY(line);
    QTRY_VERIFY(line->text().startsWith(QLatin1String("gone")));
    QVERIFY(line->toolTip().contains(QString::number(bytes.size()) + " bytes"));
}

void ListenWindowTest::deviceControlAnsweredDuringAMove()
{
    ConsoleRig rig(ConsoleRig::quietSettings());
    rig.settle();
    const QString link = rig.folder.file("plotter");
    QVERIFY(rig.window.listen({link, {}, {}}));
    const RawSender sender(link);
    QVERIFY(sender.fd >= 0);

    // One long line across the page; the machine is held a moment into it.
    rig.clock.holdAt(rig.clock.micros() + 400'000);
    QVERIFY(sender.send("IN;SP1;PA0,0;PD;PA10000,7000;"));
    QVERIFY(rig.clock.waitHeld());
    QVERIFY(rig.window.listener().jobActive());

    // ESC.B and ESC.O come back at once; OS waits until the line is drawn.
    QVERIFY(sender.send("OS;"));
    QVERIFY(sender.send("\x1b.B"));
    const QByteArray room = sender.answer(2000);
    QVERIFY2(room.endsWith('\r'), room.constData());
    // The line is in the machine; only "OS;" waits in the buffer.
    QCOMPARE(room, QByteArray("1021\r"));
    bool ok = false;
    QVERIFY(sender.send("\x1b.O"));
    QCOMPARE(sender.answer(2000), QByteArray("0\r"));
    QVERIFY(sender.answer(300).isEmpty()); // OS still waits behind the move
    QVERIFY(rig.clock.waitHeld(std::chrono::milliseconds(0)));

    rig.clock.release();
    const QByteArray os = sender.answer(30'000);
    QVERIFY2(os.endsWith('\r'), os.constData());
    QVERIFY(os.chopped(1).toInt(&ok) & 1); // the pen is down
    QVERIFY(ok);
}

void ListenWindowTest::stopEndsTheJobAsAbortGraphics()
{
    ConsoleRig rig(ConsoleRig::quietSettings());
    rig.settle();
    const QString link = rig.folder.file("plotter");
    QVERIFY(rig.window.listen({link, {}, {}}));
    ListenController& listener = rig.window.listener();
    const QByteArray first = "IN;SP1;PA0,0;PD;PA10000,7000;";
    const QByteArray second = "IN;SP2;PA0,0;PD;PA0,7000;";
    {
        const RawSender sender(link);
        QVERIFY(sender.send(first + "OA;"));
        QVERIFY(sender.answer(30'000).endsWith('\r')); // all of it is plotted
        rig.window.showMachineNow();
        auto* stop = rig.get<QPushButton>("btnStop");
        QVERIFY(stop->isEnabled());
        QTest::mouseClick(stop, Qt::LeftButton);
        QVERIFY(waitFor([&] { return !listener.jobActive(); }));
        QCOMPARE(listener.jobsDone(), 1);
        // The rest of the stopped job is dropped: this line is never drawn.
        QVERIFY(sender.send("PA0,7000;"));
        QTest::qWait(50);
        QVERIFY(sender.send("\x1b.B")); // device control is still answered
        QCOMPARE(sender.answer(2000), QByteArray("1024\r"));
    }
    QTest::qWait(400);
    {
        const RawSender sender(link); // the next job
        QVERIFY(sender.send(second + "OA;"));
        QVERIFY(sender.answer(30'000).endsWith('\r'));
    }
    QVERIFY(waitFor([&] { return listener.jobsDone() == 2 && !listener.jobActive(); }));
    rig.settle();
    const QString both = rig.folder.write("both.plt", first + second);
    QCOMPARE(rig.window.machine().sheet().image().convertToFormat(QImage::Format_RGB32),
             rendered(both, rig.folder.file("both.png")));
}

void ListenWindowTest::saveAndEjectBetweenJobs()
{
    ConsoleRig rig(ConsoleRig::quietSettings());
    rig.settle();
    const QString link = rig.folder.file("plotter");
    QVERIFY(rig.window.listen({link, {}, {}}));
    ListenController& listener = rig.window.listener();
    const auto job = [&](const QByteArray& bytes, std::int64_t done) {
        {
            const RawSender sender(link);
            QVERIFY(sender.send(bytes));
        }
        QVERIFY(waitFor([&] { return listener.jobsDone() == done && !listener.jobActive(); }));
        rig.settle();
    };
    const QByteArray first = "IN;SP1;PA500,500;PD;PA9000,500,9000,6000;PU;";
    job(first, 1);
    const QImage sheet = rig.window.machine().sheet().image().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(sheet, rendered(rig.folder.write("first.plt", first), rig.folder.file("first.png")));

    rig.questions.bitmapName = rig.folder.file("first.bmp");
    rig.click("btnSave");
    QCOMPARE(QImage(rig.folder.file("first.bmp")).convertToFormat(QImage::Format_RGB32), sheet);
    rig.click("btnEject");
    QVERIFY(rig.questions.asked.count("confirm") == 0); // saved: nothing is lost
    const QImage blank = [&] {
        QImage b = sheet;
        b.fill(sheet.pixel(0, 0));
        return b;
    }();
    QCOMPARE(rig.window.machine().sheet().image().convertToFormat(QImage::Format_RGB32), blank);

    // Still listening: the next job goes on the fresh sheet.
    const QByteArray second = "IN;SP2;PA500,6000;PD;PA9000,6000;PU;";
    job(second, 2);
    QCOMPARE(rig.window.machine().sheet().image().convertToFormat(QImage::Format_RGB32),
             rendered(rig.folder.write("second.plt", second), rig.folder.file("second.png")));
}

void ListenWindowTest::pageFeedKeepsThePen_data()
{
    QTest::addColumn<QByteArray>("after"); // what the job sends after its PG
    QTest::newRow("PG ends the job") << QByteArray();
    QTest::newRow("a page after PG") << QByteArray("PU500,6000;PD9000,6000;PU;");
}

// A sender's PG is the plotter's page feed: the sheet goes out and a fresh one comes in, the
// pen stays in the holder and waits at home; the machine is not reset, so no pen is fetched
// again for the next page.
void ListenWindowTest::pageFeedKeepsThePen()
{
    QFETCH(QByteArray, after);
    ConsoleRig rig(ConsoleRig::quietSettings());
    rig.settle();
    const QString link = rig.folder.file("plotter");
    QVERIFY(rig.window.listen({link, {}, {}}));
    ListenController& listener = rig.window.listener();
    const std::uint64_t exchanges = rig.window.machine().exchanges();
    const QByteArray page = "IN;SP1;PA500,500;PD;PA9000,500,9000,6000;PU;";
    {
        const RawSender sender(link);
        QVERIFY(sender.send(page + "PG;" + after));
    }
    QVERIFY(waitFor([&] { return listener.jobsDone() == 1 && !listener.jobActive(); }));
    const MachineState& s = rig.state();
    QCOMPARE(s.CurrentPen, 1);
    QVERIFY(!s.PenIsDown);
    QCOMPARE(rig.window.machine().exchanges() - exchanges, std::uint64_t(1)); // SP1 alone
    QCOMPARE(listener.lastEjectedSheet().convertToFormat(QImage::Format_RGB32),
             rendered(rig.folder.write("page.plt", page), rig.folder.file("page.png")));
    const QImage sheet = rig.window.machine().sheet().image().convertToFormat(QImage::Format_RGB32);
    if (after.isEmpty()) {
        // The feed ended with the pen at home, over a fresh sheet with nothing to lose.
        QCOMPARE(s.PenX, 0.0f);
        QCOMPARE(s.PenY, 0.0f);
        QImage blank = sheet;
        blank.fill(sheet.pixel(0, 0));
        QCOMPARE(sheet, blank);
        QVERIFY(!s.SheetChanged);
    } else {
        // The next page is drawn with the pen kept, on the fresh sheet, from home.
        QCOMPARE(sheet, rendered(rig.folder.write("next.plt", "IN;SP1;" + after),
                                 rig.folder.file("next.png")));
        QVERIFY(s.SheetChanged);
    }
}

void ListenWindowTest::leavingWithASenderConnected()
{
    const TempFolder outside; // the link outlives the console's own folder
    const QString link = outside.file("plotter");
    auto rig = std::make_unique<ConsoleRig>(ConsoleRig::quietSettings());
    rig->settle();
    QVERIFY(rig->window.listen({link, {}, {}}));
    rig->window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&rig->window));
    const RawSender sender(link);
    QVERIFY(sender.fd >= 0);
    // At the machine's real pace: the close finds it in the middle of a long line.
    rig->window.setClock(nullptr);
    QVERIFY(sender.send("IN;SP1;PD;PA10000,7000,0,7000,10000,0;"));
    QVERIFY(waitFor([&] { return rig->window.listener().jobActive(); }));
    QTest::qWait(300);

    QElapsedTimer t;
    t.start();
    rig->window.close();
    const QStringList asked = rig->questions.asked;
    rig.reset();
    QVERIFY2(asked.isEmpty(), qPrintable(asked.join(',')));
    QVERIFY2(t.elapsed() < 1000, qPrintable(QString::number(t.elapsed())));
    QVERIFY(!QFileInfo::exists(link) && !QFileInfo(link).isSymLink());
}

void ListenWindowTest::listeningFromPrefsAndKey()
{
    const TempFolder runtime;
    const QByteArray before = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    const QString link = runtime.file("ductora/plotter"); // the default link
    {
        ConsoleRig rig(ConsoleRig::quietSettings());
        rig.settle();
        const auto prefs = [&](bool check) {
            onNextModal([check](QWidget* dialog) {
                auto* box = dialog->findChild<QCheckBox*>("optListen");
                QVERIFY(box && box->isVisible());
                box->setChecked(check);
                QTest::mouseClick(dialog->findChild<QPushButton*>("cmdOK"), Qt::LeftButton);
            });
            rig.click("btnOption");
        };
        prefs(true);
        QVERIFY(rig.window.listener().listening());
        QVERIFY(QFileInfo(link).isSymLink());
        QTRY_COMPARE(rig.get<QLabel>("lline")->text(), QStringLiteral("wait 0% 0"));
        // Where to plot to, and how.
        QVERIFY(rig.get<QLabel>("lline")->toolTip().contains("set output '" + link + "'"));
        prefs(false);
        QVERIFY(!rig.window.listener().listening());
        QVERIFY(!QFileInfo(link).isSymLink());
        QTRY_VERIFY(rig.get<QLabel>("lline")->isHidden());

        rig.window.show();
        QVERIFY(QTest::qWaitForWindowActive(&rig.window));
        QTest::keyClick(&rig.window, Qt::Key_L, Qt::ControlModifier);
        QVERIFY(rig.window.listener().listening());
        QVERIFY(QFileInfo(link).isSymLink());
        QTest::keyClick(&rig.window, Qt::Key_L, Qt::ControlModifier);
        QVERIFY(!rig.window.listener().listening());
        QVERIFY(rig.questions.errors.isEmpty());
    }
    qputenv("XDG_RUNTIME_DIR", before);
}

// The line listened on, given on the command line of one start, is the line Ctrl+L and Prefs
// listen on at the next start of the program from the same folder; state.ini keeps it and
// keeps what else it held.
void ListenWindowTest::theLineIsKeptForTheNextStart()
{
    const TempFolder runtime; // the default link would go here, and must not
    const QByteArray before = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    const TempFolder program;
    QDir().mkpath(program.file("Drawings"));
    const TempFolder lines;
    const QString link = lines.file("plotter");
    const QString settings = QStringLiteral("9600,8,N,1,xonxoff");
    const QString stateFile = program.file("state.ini");
    // Kept by an earlier start's open dialog.
    ProgramState earlier;
    earlier.OpenFolder = QStringLiteral("/home/anna/plots");
    QVERIFY(SaveState(earlier, stateFile));

    {
        Start first(program.path());
        // What `ductora --listen LINE --line-settings S` does once the window shows.
        QVERIFY(first.window.listen({link, {}, settings}));
        QVERIFY(QFileInfo(link).isSymLink());
        first.window.close();
        QVERIFY(first.questions.errors.isEmpty());
    }
    QVERIFY(!QFileInfo(link).isSymLink());
    ProgramState kept;
    LoadState(kept, stateFile);
    QCOMPARE(kept.ListeningLine, link);
    QCOMPARE(kept.LineSettings, settings);
    QCOMPARE(kept.OpenFolder, earlier.OpenFolder);
    QVERIFY(!program.read("Ductora.ini").contains("tty") &&
            !program.read("Ductora.ini").contains("plotter"));
    {
        Start second(program.path());
        second.window.show();
        QVERIFY(QTest::qWaitForWindowActive(&second.window));
        // Prefs tells which line its switch listens on.
        onNextModal([&](QWidget* dialog) {
            auto* box = dialog->findChild<QCheckBox*>("optListen");
            QVERIFY(box);
            QVERIFY2(box->toolTip().contains(link) && box->toolTip().contains(settings),
                     qPrintable(box->toolTip()));
            QTest::mouseClick(dialog->findChild<QPushButton*>("cmdCancel"), Qt::LeftButton);
        });
        QTest::mouseClick(second.window.findChild<QPushButton*>("btnOption"), Qt::LeftButton);
        second.window.activateWindow(); // the dialog had the keys
        QVERIFY(QTest::qWaitForWindowActive(&second.window));
        QTest::keyClick(&second.window, Qt::Key_L, Qt::ControlModifier);
        QVERIFY2(second.window.listener().listening(),
                 qPrintable(second.questions.errors.join(';')));
        QCOMPARE(second.window.listener().request().line, link);
        QCOMPARE(second.window.listener().request().lineSettings, settings);
        QVERIFY(QFileInfo(link).isSymLink());
        QVERIFY(!QFileInfo(LineName::defaultPtyLink()).exists());
        // The panel names the line too.
        QTRY_VERIFY(second.window.findChild<QLabel*>("lline")->toolTip().contains(link));
        QTest::keyClick(&second.window, Qt::Key_L, Qt::ControlModifier);
        QVERIFY(!second.window.listener().listening());
        second.window.close();
        QVERIFY(second.questions.errors.isEmpty());
    }
    qputenv("XDG_RUNTIME_DIR", before);
}

// A serial device listened on is kept as a serial device. Unplugged by the next start, it is
// told as missing when Ctrl+L listens on it, and nothing is made at its path.
void ListenWindowTest::aKeptSerialDeviceIsNeverALink()
{
    const TempFolder program;
    QDir().mkpath(program.file("Drawings"));
    const QString stateFile = program.file("state.ini");
    {
        // A pseudo-terminal's own end is a character device, as a USB adapter's is.
        const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
        QVERIFY(master >= 0);
        QVERIFY(::grantpt(master) == 0 && ::unlockpt(master) == 0);
        const QString device = QString::fromLocal8Bit(::ptsname(master));
        {
            Start first(program.path());
            QVERIFY2(first.window.listen({device, {}, QStringLiteral("9600")}),
                     qPrintable(first.questions.errors.join(';')));
            first.window.close();
        }
        ::close(master);
        ProgramState kept;
        LoadState(kept, stateFile);
        QCOMPARE(kept.ListeningLine, device);
        QVERIFY(kept.SerialDevice);
    }
    const QString gone = QStringLiteral("/dev/ttyUSB-ductora-gone");
    QVERIFY(!QFileInfo::exists(gone) && !QFileInfo(gone).isSymLink());
    QVERIFY(UpdateState(stateFile, [&](ProgramState& kept) {
        kept.ListeningLine = gone;
        kept.LineSettings = QStringLiteral("9600,8,N,1,xonxoff");
    }));
    Start second(program.path());
    second.toggleListening();
    QVERIFY(!second.window.listener().listening());
    QCOMPARE(second.questions.errors.size(), 1);
    QVERIFY2(
        second.questions.errors.first().contains("The serial device " + gone + " is not there"),
        qPrintable(second.questions.errors.first()));
    QVERIFY(!QFileInfo::exists(gone) && !QFileInfo(gone).isSymLink());
    second.window.close();
}

void ListenWindowTest::badLinesAreTold_data()
{
    QTest::addColumn<QString>("line"); // %1 is the console's folder
    QTest::addColumn<QString>("settings");
    QTest::addColumn<QString>("told"); // a part of the message
    QTest::newRow("a file where the link goes") << "%1/taken.txt"
                                                << ""
                                                << "taken.txt";
    QTest::newRow("a TCP port out of range") << "tcp:70000"
                                             << ""
                                             << "70000";
    QTest::newRow("serial settings that make no sense") << "%1/plotter"
                                                        << "9600,9,Q"
                                                        << "9";
    QTest::newRow("a record file that cannot be written") << "%1/plotter"
                                                          << ""
                                                          << "record";
    // Only the system makes devices there: no link to a pseudo-terminal is put among them.
    QTest::newRow("a path in /dev that is no device") << "/dev/ttyUSB-ductora-nowhere"
                                                      << ""
                                                      << "inside /dev";
}

void ListenWindowTest::badLinesAreTold()
{
    QFETCH(QString, line);
    QFETCH(QString, settings);
    QFETCH(QString, told);
    ConsoleRig rig(ConsoleRig::quietSettings());
    rig.settle();
    rig.folder.write("taken.txt", "kept");
    const QString record =
        told == QLatin1String("record") ? rig.folder.file("no/such/folder/r.plt") : QString();
    QVERIFY(!rig.window.listen({line.arg(rig.folder.path()), record, settings}));
    QCOMPARE(rig.questions.errors.size(), 1);
    QVERIFY2(rig.questions.errors.first().contains(told), qPrintable(rig.questions.errors.first()));
    QVERIFY(!rig.window.listener().listening());
    QCOMPARE(rig.folder.read("taken.txt"), QByteArray("kept"));
    QVERIFY(!QFileInfo(rig.folder.file("plotter")).isSymLink()); // no link is left behind
    QVERIFY(!QFileInfo(line.arg(rig.folder.path())).isSymLink());
}

QTEST_MAIN(ListenWindowTest)
#include "tst_listenwindow.moc"
