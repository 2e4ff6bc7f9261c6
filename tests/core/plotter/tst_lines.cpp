// Lines a sender plots to: how LINE and its settings are read, and the real pseudo-terminal
// and TCP port with the plotter device behind them.

#include "lines/LineName.h"
#include "lines/LinePump.h"
#include "lines/PtyLine.h"
#include "lines/SerialLine.h"
#include "lines/TcpLine.h"

#include <QFileInfo>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

using namespace ductora;

namespace {

// Reads what the device sent to a sender's end of the line, waiting up to timeoutMs.
QByteArray readSome(int fd, int timeoutMs)
{
    QByteArray got;
    pollfd p{fd, POLLIN, 0};
    while (::poll(&p, 1, timeoutMs) > 0 && (p.revents & POLLIN)) {
        char b[256];
        const ssize_t n = ::read(fd, b, sizeof b);
        if (n <= 0)
            break;
        got.append(b, n);
        timeoutMs = 20;
    }
    return got;
}

} // namespace

class TestLines : public QObject {
    Q_OBJECT

private slots:
    void lineNames_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("kind"); // -1: refused
        QTest::addColumn<int>("port");
        QTest::addColumn<bool>("serialDevice"); // kept as a serial device
        QTest::addColumn<QString>("told");      // a part of the refusal
        const int pty = int(LineName::Kind::Pty);
        const int serial = int(LineName::Kind::Serial);
        QTest::newRow("tcp") << "tcp:7475" << int(LineName::Kind::Tcp) << 7475 << false << "";
        QTest::newRow("tcp port 0") << "tcp:0" << -1 << 0 << false << "TCP port";
        QTest::newRow("tcp port too large") << "tcp:70000" << -1 << 0 << false << "TCP port";
        QTest::newRow("tcp no number") << "tcp:http" << -1 << 0 << false << "TCP port";
        QTest::newRow("character device: serial") << "/dev/null" << serial << 0 << false << "";
        QTest::newRow("other path: a new pty") << "/tmp/nowhere/plotter" << pty << 0 << false << "";
        QTest::newRow("empty: the default pty") << "" << pty << 0 << false << "";
        // Given on the command line: no link is ever made among the system's devices.
        QTest::newRow("a missing device in /dev")
            << "/dev/ttyUSB-ductora-gone" << -1 << 0 << false << "inside /dev";
        QTest::newRow("a folder under /dev")
            << "/dev/shm/ductora-plotter" << -1 << 0 << false << "inside /dev";
        QTest::newRow("/dev reached through ..")
            << "/tmp/../dev/ductora-plotter" << -1 << 0 << false << "inside /dev";
        QTest::newRow("/dev itself") << "/dev" << -1 << 0 << false << "inside /dev";
        QTest::newRow("a name that only begins like /dev")
            << "/devices-of-mine/plotter" << pty << 0 << false << "";
        // Kept as a serial device: gone, it is told as gone.
        QTest::newRow("a kept serial device that is there")
            << "/dev/null" << serial << 0 << true << "";
        QTest::newRow("a kept serial device that is gone")
            << "/dev/ttyUSB-ductora-gone" << -1 << 0 << true
            << "The serial device /dev/ttyUSB-ductora-gone is not there";
        QTest::newRow("a kept serial device outside /dev that is gone")
            << "/tmp/nowhere/ttyS9" << -1 << 0 << true
            << "The serial device /tmp/nowhere/ttyS9 is not there";
    }
    void lineNames()
    {
        QFETCH(QString, text);
        QFETCH(int, kind);
        QFETCH(int, port);
        QFETCH(bool, serialDevice);
        QFETCH(QString, told);
        QString error;
        const std::optional<LineName> name = LineName::parse(text, &error, serialDevice);
        QCOMPARE(name.has_value(), kind >= 0);
        if (!name) {
            QVERIFY2(error.contains(told), qPrintable(error));
            return;
        }
        QCOMPARE(int(name->kind), kind);
        QCOMPARE(int(name->port), port);
        if (text.isEmpty())
            QVERIFY(name->path.endsWith(QLatin1String("ductora/plotter")));
    }

    // A folder of the user's that is a link to /dev is /dev: no link is made through it.
    void aFolderLinkedToDevIsInsideDev()
    {
        const QTemporaryDir folder;
        const QString devices = folder.filePath("devices");
        QVERIFY(QFile::link(QStringLiteral("/dev"), devices));
        QString error;
        QVERIFY(!LineName::parse(devices + "/ductora-plotter", &error));
        QVERIFY2(error.contains("inside /dev"), qPrintable(error));
        QVERIFY(!QFileInfo::exists(QStringLiteral("/dev/ductora-plotter")));
        QVERIFY(LineName::parse(folder.filePath("plotter"), &error)); // beside it, a link is fine
    }

    void lineSettings_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("baud");
        QTest::addColumn<int>("handshake");
        QTest::addColumn<double>("bytesPerSecond");
        QTest::newRow("full") << "9600,8,N,1,xonxoff" << true << 9600
                              << int(LineSettings::Handshake::XonXoff) << 960.0;
        QTest::newRow("baud only")
            << "19200" << true << 19200 << int(LineSettings::Handshake::None) << 1920.0;
        QTest::newRow("parity and two stop bits")
            << "9600,7,E,2,rtscts" << true << 9600 << int(LineSettings::Handshake::RtsCts)
            << 9600.0 / 11;
        QTest::newRow("dsrdtr") << "2400,8,n,1,DSRDTR" << true << 2400
                                << int(LineSettings::Handshake::DsrDtr) << 240.0;
        QTest::newRow("bad baud") << "fast" << false << 0 << 0 << 0.0;
        QTest::newRow("bad parity") << "9600,8,X" << false << 0 << 0 << 0.0;
        QTest::newRow("bad data bits") << "9600,9" << false << 0 << 0 << 0.0;
        QTest::newRow("bad handshake") << "9600,8,N,1,maybe" << false << 0 << 0 << 0.0;
        QTest::newRow("too many fields") << "9600,8,N,1,none,x" << false << 0 << 0 << 0.0;
    }
    void lineSettings()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(int, baud);
        QFETCH(int, handshake);
        QFETCH(double, bytesPerSecond);
        QString error;
        const std::optional<LineSettings> s = LineSettings::parse(text, &error);
        QCOMPARE(s.has_value(), ok);
        if (!s) {
            QVERIFY(error.contains(text));
            return;
        }
        QCOMPARE(s->baud, baud);
        QCOMPARE(int(s->handshake), handshake);
        QCOMPARE(s->bytesPerSecond(), bytesPerSecond);
    }

    // The pseudo-terminal: a link at the path, raw both ways, gone when the line closes; a
    // sender that enabled XON/XOFF on its side sees XOFF at the threshold and XON after.
    void pseudoTerminal()
    {
        QTemporaryDir dir;
        const QString link = dir.filePath(QStringLiteral("sub/plotter"));
        QString error;
        std::unique_ptr<PtyLine> line = PtyLine::open(link, &error);
        QVERIFY2(line, qPrintable(error));
        QVERIFY(QFileInfo(link).isSymLink());
        QVERIFY(!line->connected());

        const int sender =
            ::open(QFile::encodeName(link).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        QVERIFY(sender >= 0);
        termios t{};
        QVERIFY(::tcgetattr(sender, &t) == 0);
        t.c_iflag |= IXON; // as pyserial does with xonxoff=True
        QVERIFY(::tcsetattr(sender, TCSANOW, &t) == 0);

        PlotterDevice device;
        LinePump pump(*line, device, LineSettings{}, false);
        // Line feeds arrive as sent, and answers are not echoed back into the buffer.
        QVERIFY(::write(sender, "PA1,1;\n\x1b.B", 10) == 10);
        for (int i = 0; i < 50 && device.used() < 7; ++i)
            pump.pump(20);
        QCOMPARE(device.used(), 7);
        QCOMPARE(readSome(sender, 500), QByteArray("1017\r"));
        pump.pump(20);
        QCOMPARE(device.used(), 7);

        // Fill to under the threshold: XOFF on the line.
        const QByteArray fill(1024 - 7 - 127, ' ');
        QVERIFY(::write(sender, fill.constData(), std::size_t(fill.size())) == fill.size());
        for (int i = 0; i < 100 && device.freeSpace() > 127; ++i)
            pump.pump(20);
        QCOMPARE(device.freeSpace(), 127);
        QCOMPARE(device.xoffsSent(), 1);
        // The sender's line discipline took the XOFF: what it writes now is held on its side
        // (a blocking write would wait). The terminal takes input in a work queue of its own:
        // give it a moment, as the threshold's slack gives a real sender.
        QTest::qWait(100);
        const ssize_t held = ::write(sender, "X", 1);
        QVERIFY(held == 1 || errno == EAGAIN);
        for (int i = 0; i < 10; ++i)
            pump.pump(20);
        QCOMPARE(device.freeSpace(), 127);
        char block[1024];
        while (device.freeSpace() < 255)
            device.take(block, 1);
        QCOMPARE(device.freeSpace(), 255); // still under twice the threshold: still held
        for (int i = 0; i < 10; ++i)
            pump.pump(20);
        QCOMPARE(device.freeSpace(), 255);
        device.take(block, 1); // 256 free: XON, and the held byte comes
        QTest::qWait(100);
        if (held != 1)
            QVERIFY(::write(sender, "X", 1) == 1);
        for (int i = 0; i < 50 && device.freeSpace() == 256; ++i)
            pump.pump(20);
        QCOMPARE(device.freeSpace(), 255);
        QCOMPARE(readSome(sender, 100),
                 QByteArray()); // neither character reached the sender's input

        ::close(sender);
        line.reset();
        QVERIFY(!QFileInfo::exists(link) && !QFileInfo(link).isSymLink());
    }

    // Something else at the link's path is left alone and named in the message.
    void pseudoTerminalRefusesToReplaceAFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("plotter"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("keep me");
        file.close();
        QString error;
        QVERIFY(!PtyLine::open(path, &error));
        QVERIFY(error.contains(path));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("keep me"));
    }

    // TCP: on the loopback address only; a sender connects, plots and is answered.
    void tcpLine()
    {
        QString error;
        std::unique_ptr<TcpLine> line = TcpLine::open(0, &error);
        QVERIFY2(line, qPrintable(error));
        const QString where = line->description();
        QVERIFY(where.contains(QLatin1String("127.0.0.1")));
        const quint16 port =
            where.section(QLatin1Char(':'), 1, 1).section(QLatin1Char(' '), 0, 0).toUShort();
        QVERIFY(port != 0);
        PlotterDevice device;
        LinePump pump(*line, device, LineSettings{}, false);
        QTcpSocket sender;
        sender.connectToHost(QHostAddress::LocalHost, port);
        QVERIFY(sender.waitForConnected(2000));
        sender.write("SP1;\x1b.L");
        sender.flush();
        for (int i = 0; i < 50 && device.used() < 4; ++i)
            pump.pump(20);
        QCOMPARE(device.used(), 4);
        QVERIFY(sender.waitForReadyRead(2000));
        QCOMPARE(sender.readAll(), QByteArray("1024\r"));
    }

    // An existing character device is a serial line: here the slave of a terminal pair stands in
    // for /dev/ttyUSB0, with the sender on the master; bytes reach the device and its answers
    // come back at the settings given.
    void serialDevice()
    {
        const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
        QVERIFY(master >= 0 && ::grantpt(master) == 0 && ::unlockpt(master) == 0);
        const QString slave = QString::fromLocal8Bit(::ptsname(master));
        QString error;
        const std::optional<LineName> name = LineName::parse(slave, &error);
        QVERIFY(name);
        QCOMPARE(name->kind, LineName::Kind::Serial);
        const LineSettings settings =
            *LineSettings::parse(QStringLiteral("9600,8,N,1,none"), &error);
        std::unique_ptr<Line> line = openLine(*name, settings, &error);
        QVERIFY2(line, qPrintable(error));
        PlotterDevice device;
        LinePump pump(*line, device, settings, false);
        QVERIFY(::write(master, "PA5,5;\x1b.O", 9) == 9);
        for (int i = 0; i < 50 && device.used() < 6; ++i)
            pump.pump(20);
        QCOMPARE(device.used(), 6);
        QCOMPARE(readSome(master, 500), QByteArray("0\r"));
        line.reset();
        ::close(master);
    }

    // A serial device that cannot be opened is named in the message.
    void serialDeviceMissing()
    {
        QString error;
        LineName name;
        name.kind = LineName::Kind::Serial;
        name.path = QStringLiteral("/dev/ductora-no-such-tty");
        QVERIFY(!openLine(name, LineSettings{}, &error));
        QVERIFY(error.contains(name.path));
    }

    // Baud pacing: 960 bytes a second at 9600 baud.
    void pacedAtTheBaudRate()
    {
        QTemporaryDir dir;
        QString error;
        std::unique_ptr<PtyLine> line = PtyLine::open(dir.filePath(QStringLiteral("p")), &error);
        QVERIFY(line);
        const int sender = ::open(QFile::encodeName(dir.filePath(QStringLiteral("p"))).constData(),
                                  O_RDWR | O_NOCTTY);
        QVERIFY(sender >= 0);
        PlotterDevice device;
        LinePump pump(*line, device, *LineSettings::parse(QStringLiteral("9600"), &error), true);
        const QByteArray bytes(1000, ';');
        QVERIFY(::write(sender, bytes.constData(), 1000) == 1000);
        QElapsedTimer clock;
        clock.start();
        std::int64_t got = 0;
        char block[1024];
        while (got < 480 && clock.elapsed() < 3000) {
            got += pump.pump(20);
            while (device.take(block, sizeof block).kind == PlotterDevice::Taken::Bytes) {
            }
        }
        // Half a second's worth takes about half a second, not the moment the pipe allows.
        QVERIFY2(clock.elapsed() >= 400, qPrintable(QString::number(clock.elapsed())));
        ::close(sender);
    }
};

QTEST_GUILESS_MAIN(TestLines)
#include "tst_lines.moc"
