// The plotter device alone: bytes in, answers out, as a sender on the line sees them.

#include "plotter/PlotterDevice.h"

#include <QTest>

using namespace ductora;

namespace {

// A device with its answers collected; the plotting side takes everything there is and
// answers output instructions with the pen at (pen, pen).
struct Rig {
    PlotterDevice device;
    QByteArray out;
    QByteArray taken;
    Rig()
    {
        device.setOutput([this](const QByteArray& b) { out += b; });
    }
    void send(const QByteArray& bytes) { device.receive(bytes.constData(), bytes.size()); }
    void drain(double pen = 0, int blockSize = 256)
    {
        char block[256];
        for (;;) {
            const PlotterDevice::Taken t = device.take(block, blockSize);
            if (t.kind == PlotterDevice::Taken::Bytes)
                taken.append(block, t.n);
            else if (t.kind == PlotterDevice::Taken::Query || t.kind == PlotterDevice::Taken::Page)
                device.answer({pen, pen});
            else
                return;
        }
    }
};

} // namespace

class TestPlotterDevice : public QObject {
    Q_OBJECT

private slots:
    // Requests answered in the formats of the 7475A's interfacing chapters, in the states
    // that change the answers. `before` is sent and plotted first (drained), `waiting` is left
    // in the buffer unplotted, then the request.
    void answers_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("waiting");
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<QByteArray>("answer");
        const QByteArray esc("\x1b.");
        QTest::newRow("OI") << QByteArray() << QByteArray() << QByteArray("OI;")
                            << QByteArray("7475A\r");
        QTest::newRow("OS at power-on: initialised, ready")
            << QByteArray() << QByteArray() << QByteArray("OS;") << QByteArray("24\r");
        QTest::newRow("OS read twice: bit 3 gone")
            << QByteArray("OS;") << QByteArray() << QByteArray("OS;") << QByteArray("16\r");
        QTest::newRow("OS pen down")
            << QByteArray("PD;") << QByteArray() << QByteArray("OS;") << QByteArray("25\r");
        QTest::newRow("OS P1/P2 changed") << QByteArray("IP0,0,4000,4000;") << QByteArray()
                                          << QByteArray("OS;") << QByteArray("26\r");
        QTest::newRow("OS error bit after OA with parameters")
            << QByteArray("OA5;") << QByteArray() << QByteArray("OS;") << QByteArray("56\r");
        QTest::newRow("OE after OA with parameters")
            << QByteArray("OA5;") << QByteArray() << QByteArray("OE;") << QByteArray("2\r");
        // HP-GL errors (OE, OS bit 5) and I/O errors (ESC.E) are kept apart.
        QTest::newRow("ESC.E stays 0 after an HP-GL error")
            << QByteArray("OA5;") << QByteArray() << esc + 'E' << QByteArray("0\r");
        QTest::newRow("OE stays 0 after an I/O error")
            << esc + 'X' << QByteArray() << QByteArray("OE;") << QByteArray("0\r");
        QTest::newRow("OS has no error bit for an I/O error")
            << esc + 'X' << QByteArray() << QByteArray("OS;") << QByteArray("24\r");
        QTest::newRow("OE cleared by reading")
            << QByteArray("OA5;OE;") << QByteArray() << QByteArray("OE;") << QByteArray("0\r");
        QTest::newRow("OA: pen position and state")
            << QByteArray("PD;") << QByteArray() << QByteArray("OA;") << QByteArray("7,7,1\r");
        QTest::newRow("OP: A4's P1 and P2") << QByteArray() << QByteArray() << QByteArray("OP;")
                                            << QByteArray("603,521,10603,7721\r");
        QTest::newRow("OP after IP") << QByteArray("IP10,20,3000,4000;") << QByteArray()
                                     << QByteArray("OP;") << QByteArray("10,20,3000,4000\r");
        QTest::newRow("OP after IP with P1 only keeps the size")
            << QByteArray("IP0,0;") << QByteArray() << QByteArray("OP;")
            << QByteArray("0,0,10000,7200\r");
        QTest::newRow("OP after IN: the page's again")
            << QByteArray("IP1,1,2,2;IN;") << QByteArray() << QByteArray("OP;")
            << QByteArray("603,521,10603,7721\r");
        // RO turns P1 and P2 with the axes, keeping their values; IP; and IR; then put them at
        // the turned page's corners. IR gives them in percent of the hard-clip limits.
        QTest::newRow("OP after RO90: P1 and P2 keep their values")
            << QByteArray("RO90;") << QByteArray() << QByteArray("OP;")
            << QByteArray("603,521,10603,7721\r");
        QTest::newRow("OP after RO90 and IP: the turned page's corners")
            << QByteArray("RO90;IP;") << QByteArray() << QByteArray("OP;")
            << QByteArray("521,603,7721,10603\r");
        QTest::newRow("OP after RO180 and IP: as unturned")
            << QByteArray("RO180;IP;") << QByteArray() << QByteArray("OP;")
            << QByteArray("603,521,10603,7721\r");
        QTest::newRow("OP after RO90, RO and IP: back")
            << QByteArray("RO90;RO;IP;") << QByteArray() << QByteArray("OP;")
            << QByteArray("603,521,10603,7721\r");
        QTest::newRow("OP after RO45 and IP: RO45 is refused")
            << QByteArray("RO45;IP;") << QByteArray() << QByteArray("OP;")
            << QByteArray("603,521,10603,7721\r");
        QTest::newRow("OP after RO90 and IN: the page's again")
            << QByteArray("RO90;IP;IN;") << QByteArray() << QByteArray("OP;")
            << QByteArray("603,521,10603,7721\r");
        QTest::newRow("OH after RO90: the limits turned")
            << QByteArray("RO90;") << QByteArray() << QByteArray("OH;")
            << QByteArray("0,0,7721,11040\r");
        QTest::newRow("OW after RO90: the whole page turned")
            << QByteArray("RO90;") << QByteArray() << QByteArray("OW;")
            << QByteArray("0,0,7721,11040\r");
        QTest::newRow("OP after IR: percent of the hard-clip limits")
            << QByteArray("IR0,0,100,100;") << QByteArray() << QByteArray("OP;")
            << QByteArray("0,0,11040,7721\r");
        QTest::newRow("OP after IR with P1 only keeps the size")
            << QByteArray("IR50,50;") << QByteArray() << QByteArray("OP;")
            << QByteArray("5520,3861,15520,11061\r");
        QTest::newRow("OP after RO90 and IR: percent of the turned limits")
            << QByteArray("RO90;IR25,25,75,75;") << QByteArray() << QByteArray("OP;")
            << QByteArray("1930,2760,5791,8280\r");
        QTest::newRow("OP after IR alone: the corners")
            << QByteArray("IP0,0,10,10;IR;") << QByteArray() << QByteArray("OP;")
            << QByteArray("603,521,10603,7721\r");
        QTest::newRow("OS P1/P2 changed after IR")
            << QByteArray("OS;IR10,10,90,90;") << QByteArray() << QByteArray("OS;")
            << QByteArray("18\r");
        QTest::newRow("OH: A4's hard-clip limits")
            << QByteArray() << QByteArray() << QByteArray("OH;") << QByteArray("0,0,11040,7721\r");
        QTest::newRow("OW after IW") << QByteArray("IW100,200,300,400;") << QByteArray()
                                     << QByteArray("OW;") << QByteArray("100,200,300,400\r");
        QTest::newRow("OF") << QByteArray() << QByteArray() << QByteArray("OF;")
                            << QByteArray("40,40\r");
        QTest::newRow("a query inside a label is text")
            << QByteArray("LBOI;\x03") << QByteArray() << QByteArray("OI;")
            << QByteArray("7475A\r");
        QTest::newRow("ESC.B empty")
            << QByteArray() << QByteArray() << esc + 'B' << QByteArray("1024\r");
        QTest::newRow("ESC.B with bytes waiting")
            << QByteArray() << QByteArray("PA100,100;") << esc + 'B' << QByteArray("1014\r");
        QTest::newRow("ESC.B does not count device control")
            << QByteArray() << QByteArray("PA1,1;") + esc + 'O' << esc + 'B'
            << QByteArray("0\r1018\r");
        QTest::newRow("ESC.A: model number and firmware revision")
            << QByteArray() << QByteArray("PA1,1;") << esc + 'A' << QByteArray("7475,0\r");
        QTest::newRow("ESC.L") << QByteArray() << QByteArray("PA1,1;") << esc + 'L'
                               << QByteArray("1024\r");
        QTest::newRow("ESC.L after ESC.@ resizes")
            << esc + "@2048:" << QByteArray() << esc + 'L' << QByteArray("2048\r");
        QTest::newRow("ESC.O buffer empty")
            << QByteArray("PA1,1;") << QByteArray() << esc + 'O' << QByteArray("8\r");
        QTest::newRow("ESC.O buffer in use")
            << QByteArray() << QByteArray("PA1,1;") << esc + 'O' << QByteArray("0\r");
        QTest::newRow("ESC.E none")
            << QByteArray() << QByteArray() << esc + 'E' << QByteArray("0\r");
        QTest::newRow("ESC.E bad byte after ESC.")
            << esc + 'Q' << QByteArray() << esc + 'E' << QByteArray("11\r");
        QTest::newRow("ESC.E bad byte in parameters")
            << esc + "@12X" << QByteArray() << esc + 'E' << QByteArray("12\r");
        QTest::newRow("ESC.E parameter out of range")
            << esc + "@9999999:" << QByteArray() << esc + 'E' << QByteArray("13\r");
        QTest::newRow("ESC.E too many parameters")
            << esc + "@1024;0;5:" << QByteArray() << esc + 'E' << QByteArray("14\r");
        QTest::newRow("ESC.E read once, then cleared")
            << esc + 'Q' + esc + 'E' << QByteArray() << esc + 'E' << QByteArray("11\r0\r");
        QTest::newRow("ESC.M sets the output terminator")
            << esc + "M;;;10:" << QByteArray() << esc + 'B' << QByteArray("1024\n");
        QTest::newRow("ESC.M terminator applies to OI")
            << esc + "M;;;13;10:" << QByteArray() << QByteArray("OI;") << QByteArray("7475A\r\n");
        QTest::newRow("ESC.R brings the terminator back")
            << esc + "M;;;10:" + esc + 'R' << QByteArray() << esc + 'B' << QByteArray("1024\r");
    }
    void answers()
    {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, waiting);
        QFETCH(QByteArray, request);
        QFETCH(QByteArray, answer);
        Rig rig;
        rig.send(before);
        rig.drain(7);
        rig.send(waiting);
        const QByteArray beforeAnswers = rig.out;
        rig.send(request);
        if (request.startsWith('O'))
            rig.drain(7);
        // Answers to the setup's own requests stand before; the request's come last.
        QVERIFY2(rig.out.endsWith(answer), rig.out.toStdString().c_str());
        Q_UNUSED(beforeAnswers);
    }

    // Device control is taken out of the stream; everything else reaches the plotting side
    // unchanged, after the page's P1/P2, with output instructions and PG left out.
    void plottingBytes_data()
    {
        QTest::addColumn<int>("block");
        QTest::newRow("taken a byte at a time") << 1;
        QTest::newRow("taken in one block") << 256;
    }
    void plottingBytes()
    {
        QFETCH(int, block);
        Rig rig;
        rig.send("IN;SP1;PA1,2;\x1b.B"
                 "OI;LBA;OI\x03PG;PU;");
        rig.drain(0, block);
        QCOMPARE(rig.taken, QByteArray("IP603,521,10603,7721;IN;IP603,521,10603,7721;SP1;PA1,2;"
                                       ";LBA;OI\x03;PU;"));
        QCOMPARE(rig.device.commands(), 7);
    }

    // XON/XOFF: XOFF once the free space falls under the threshold, XON once it is back at
    // twice the threshold; ESC.I and ESC.N set the threshold and the characters.
    void xonXoffAtThresholds_data()
    {
        QTest::addColumn<QByteArray>("setup");
        QTest::addColumn<int>("threshold");
        QTest::addColumn<QByteArray>("xoff");
        QTest::addColumn<QByteArray>("xon");
        QTest::newRow("line setting, defaults")
            << QByteArray() << 128 << QByteArray("\x13") << QByteArray("\x11");
        QTest::newRow("ESC.I and ESC.N") << QByteArray("\x1b.I200;;17:\x1b.N;19:") << 200
                                         << QByteArray("\x13") << QByteArray("\x11");
        QTest::newRow("other characters")
            << QByteArray("\x1b.I100;;65:\x1b.N;66:") << 100 << QByteArray("B") << QByteArray("A");
    }
    void xonXoffAtThresholds()
    {
        QFETCH(QByteArray, setup);
        QFETCH(int, threshold);
        QFETCH(QByteArray, xoff);
        QFETCH(QByteArray, xon);
        Rig rig;
        if (setup.isEmpty())
            rig.device.setHandshake(PlotterDevice::Handshake::XonXoff);
        rig.send(setup);
        // Fill to exactly the threshold: no XOFF yet.
        const int fill = 1024 - threshold;
        rig.send(QByteArray(fill, ' '));
        QCOMPARE(rig.out, QByteArray());
        rig.send(" ");
        QCOMPARE(rig.out, xoff);
        QCOMPARE(rig.device.xoffsSent(), 1);
        rig.send(QByteArray(20, ' ')); // still held: no second XOFF
        QCOMPARE(rig.out, xoff);
        // Drain until just under twice the threshold free, then one more byte.
        char block[1];
        while (rig.device.freeSpace() < 2 * threshold - 1)
            rig.device.take(block, 1);
        QCOMPARE(rig.out, xoff);
        rig.device.take(block, 1);
        QCOMPARE(rig.out, xoff + xon);
    }

    // Hardware handshake: hold at the threshold, release at twice it.
    void hardwareHold()
    {
        Rig rig;
        std::vector<bool> holds;
        rig.device.setHold([&](bool on) { holds.push_back(on); });
        rig.device.setHandshake(PlotterDevice::Handshake::Hardware);
        rig.send(QByteArray(1024 - 127, ' '));
        QCOMPARE(holds, std::vector<bool>{true});
        QCOMPARE(rig.out, QByteArray()); // no characters on the line
        rig.drain();
        QCOMPARE(holds, (std::vector<bool>{true, false}));
    }

    // ENQ/ACK (ESC.H): the acknowledgement waits until a block fits.
    void enquiryAcknowledge()
    {
        Rig rig;
        rig.send("\x1b.H900;5;6:");
        rig.send(QByteArray(200, ' '));
        rig.send("\x05");
        QCOMPARE(rig.out, QByteArray());
        rig.drain();
        QCOMPARE(rig.out, QByteArray("\x06"));
    }

    // A flood with no handshake: what does not fit is lost with error 16, the buffer never
    // grows past its size, and the state stays readable.
    void floodWithoutHandshake()
    {
        Rig rig;
        rig.send(QByteArray(5000, 'X'));
        QCOMPARE(rig.device.used(), 1024);
        rig.send("\x1b.E\x1b.B\x1b.O");
        QCOMPARE(rig.out, QByteArray("16\r0\r0\r"));
    }

    // Hostile bytes: noise, escapes left open, a sender gone mid-command. Nothing grows
    // without bound, the device answers after it, and the end comes.
    void hostileInput_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QByteArray noise;
        quint32 x = 12345;
        for (int i = 0; i < 100000; ++i) {
            x = x * 1103515245u + 12345u;
            noise.append(char(x >> 24));
        }
        QTest::newRow("binary noise") << noise;
        QTest::newRow("escape left open") << QByteArray("PA1,1;\x1b.@1024;");
        QTest::newRow("escape then nothing") << QByteArray("\x1b");
        QTest::newRow("ESC. then nothing") << QByteArray("\x1b.");
        QTest::newRow("mid-command") << QByteArray("PA100,20");
        QTest::newRow("mid-label") << QByteArray("LBnot ended");
        QTest::newRow("mid-query") << QByteArray("O");
        QTest::newRow("endless parameters") << QByteArray("\x1b.N") + QByteArray(5000, ';');
    }
    void hostileInput()
    {
        QFETCH(QByteArray, bytes);
        Rig rig;
        for (qsizetype at = 0; at < bytes.size();) {
            const qsizetype n = std::min<qsizetype>(bytes.size() - at, rig.device.freeSpace() + 1);
            rig.send(bytes.mid(at, n));
            at += n;
            rig.drain();
            QVERIFY(rig.device.used() <= rig.device.bufferSize());
        }
        // Whatever state the escape parser was left in (noise may also have set terminators or
        // turned the plotter off), an ESC ends it, ESC.R and ESC.Y undo the rest.
        rig.send("\x1b\x1b.R\x1b.Y;");
        rig.drain();
        rig.out.clear();
        rig.send("\x1b.O");
        QVERIFY2(rig.out.endsWith("8\r"), rig.out.toStdString().c_str());
        rig.device.endOfData();
        char block[64];
        PlotterDevice::Taken t;
        for (int i = 0; i < 1000 && t.kind != PlotterDevice::Taken::End; ++i) {
            t = rig.device.take(block, sizeof block);
            if (t.kind == PlotterDevice::Taken::Query)
                rig.device.answer({});
        }
        QCOMPARE(t.kind, PlotterDevice::Taken::End);
    }

    // Programmed off (ESC.Z): plotting data is not taken, device control still is.
    void offAndOn()
    {
        Rig rig;
        rig.send("\x1b.ZPA1,1;\x1b.B\x1b.YPA2,2;");
        rig.drain();
        QCOMPARE(rig.out, QByteArray("1024\r"));
        QVERIFY(rig.taken.endsWith("PA2,2;"));
        QVERIFY(!rig.taken.contains("PA1,1"));
    }

    // ESC.K: what waits is dropped; a label in progress is closed.
    void abortGraphics()
    {
        Rig rig;
        rig.send("LBabc");
        rig.drain();
        rig.send("def PA5,5;\x1b.K");
        QCOMPARE(rig.device.used(), 0);
        rig.send("PA9,9;");
        rig.drain();
        QVERIFY2(rig.taken.endsWith("LBabc\x03;PA9,9;"), rig.taken.toStdString().c_str());
    }
};

QTEST_GUILESS_MAIN(TestPlotterDevice)
#include "tst_plotterdevice.moc"
