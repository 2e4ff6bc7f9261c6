#include "FactorySettingsFile.h"
#include "TempFolder.h"
#include "settings/SettingsFile.h"
#include "settings/StateFile.h"

#include <QtTest>

using namespace ductora;
using namespace ductora::test;

Q_DECLARE_METATYPE(ductora::ProgramState)

namespace {

ProgramState everythingSet()
{
    ProgramState s;
    s.Speed = 10;
    s.OpenFolder = QStringLiteral("/home/anna/Zeichnungen mit Ö");
    s.OpenFilter = QStringLiteral("HP-GL files (*.hpgl *.hpg)");
    s.ListeningLine = QStringLiteral("/dev/ttyUSB0");
    s.LineSettings = QStringLiteral("9600,8,N,1,xonxoff");
    s.SerialDevice = true;
    return s;
}

} // namespace

class StateFileTest : public QObject {
    Q_OBJECT
private slots:
    void roundTrip_data()
    {
        QTest::addColumn<ProgramState>("state");
        QTest::newRow("fresh") << ProgramState{};
        QTest::newRow("everything set, non-ASCII folder") << everythingSet();
        ProgramState fastest;
        fastest.Speed = 50;
        fastest.OpenFilter = QStringLiteral("All files (*)");
        QTest::newRow("fastest, a filter alone") << fastest;
        // Characters QSettings treats specially in keys and values.
        ProgramState odd;
        odd.OpenFolder = QStringLiteral("C:\\plots; \"quoted\" = [x] #1");
        QTest::newRow("backslash, quotes, = and ;") << odd;
        ProgramState tcp;
        tcp.ListeningLine = QStringLiteral("tcp:7070");
        QTest::newRow("a TCP line without settings") << tcp;
        ProgramState link;
        link.ListeningLine = QStringLiteral("/tmp/Plotter läuft/link");
        QTest::newRow("a link path with a space and an umlaut") << link;
        ProgramState serial;
        serial.ListeningLine = QStringLiteral("/dev/serial/by-id/usb-FTDI_FT232R-if00-port0");
        serial.SerialDevice = true;
        QTest::newRow("a serial device without settings") << serial;
    }
    void roundTrip()
    {
        QFETCH(ProgramState, state);
        TempFolder folder;
        const QString path = folder.file("state.ini");
        QVERIFY(SaveState(state, path));
        ProgramState read;
        LoadState(read, path);
        QCOMPARE(read, state);
    }

    // Going back to an empty value, after a start that had one, takes it out again.
    void emptiedValuesDoNotComeBack()
    {
        TempFolder folder;
        const QString path = folder.file("state.ini");
        QVERIFY(SaveState(everythingSet(), path));
        QVERIFY(SaveState(ProgramState{}, path));
        ProgramState read;
        LoadState(read, path);
        QCOMPARE(read, ProgramState{});
    }

    void unreadableValuesKeepTheDefaults_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("speed");
        QTest::newRow("no file") << QByteArray() << 1;
        QTest::newRow("speed 3 is no choice") << QByteArray("[Machine]\nSpeed=3\n") << 1;
        QTest::newRow("speed 0") << QByteArray("[Machine]\nSpeed=0\n") << 1;
        QTest::newRow("speed -5") << QByteArray("[Machine]\nSpeed=-5\n") << 1;
        QTest::newRow("speed text") << QByteArray("[Machine]\nSpeed=fast\n") << 1;
        QTest::newRow("speed 5") << QByteArray("[Machine]\nSpeed=5\n") << 5;
        QTest::newRow("not INI at all") << QByteArray("\x01\x02garbage\n[[[\n") << 1;
    }
    void unreadableValuesKeepTheDefaults()
    {
        QFETCH(QByteArray, file);
        QFETCH(int, speed);
        TempFolder folder;
        const QString path =
            file.isNull() ? folder.file("state.ini") : folder.write("state.ini", file);
        ProgramState read;
        LoadState(read, path);
        QCOMPARE(read.Speed, speed);
        QCOMPARE(read.OpenFolder, QString());
    }

    // Each part of the program keeps only its own keys: what another part (or another window)
    // wrote since this one read the file stays as written.
    void updateChangesOnlyWhatItIsGiven_data()
    {
        QTest::addColumn<int>("part"); // 0 the listening line, 1 the speed, 2 the open dialog
        QTest::newRow("the listening line") << 0;
        QTest::newRow("the speed") << 1;
        QTest::newRow("the open dialog") << 2;
    }
    void updateChangesOnlyWhatItIsGiven()
    {
        QFETCH(int, part);
        TempFolder folder;
        const QString path = folder.file("state.ini");
        ProgramState before;
        before.Speed = 5;
        before.OpenFolder = QStringLiteral("/home/anna/plots");
        before.OpenFilter = QStringLiteral("HP-GL files (*.hpgl *.hpg)");
        before.ListeningLine = QStringLiteral("tcp:7070");
        QVERIFY(SaveState(before, path));

        ProgramState expected = before;
        QVERIFY(UpdateState(path, [&](ProgramState& kept) {
            switch (part) {
            case 0:
                kept.ListeningLine = expected.ListeningLine = QStringLiteral("/dev/ttyUSB1");
                kept.LineSettings = expected.LineSettings = QStringLiteral("19200,7,E,2");
                kept.SerialDevice = expected.SerialDevice = true;
                break;
            case 1:
                kept.Speed = expected.Speed = 50;
                break;
            default:
                kept.OpenFolder = expected.OpenFolder = QStringLiteral("/srv/drawings");
                kept.OpenFilter = expected.OpenFilter = QStringLiteral("All files (*)");
                break;
            }
        }));
        ProgramState read;
        LoadState(read, path);
        QCOMPARE(read, expected);
    }

    // A key written by a later version, or by hand, survives a save.
    void otherKeysAreKept()
    {
        TempFolder folder;
        const QString path = folder.write("state.ini", "[Later]\nWindowGeometry=1 2 3 4\n");
        QVERIFY(SaveState(everythingSet(), path));
        QVERIFY(folder.read("state.ini").contains("WindowGeometry=1 2 3 4"));
    }

    // The state file sits beside Ductora.ini and never touches it: its fourteen lines stay
    // byte for byte, also after the state was saved over and over and the settings saved
    // again.
    void settingsFileKeepsItsFourteenLines()
    {
        TempFolder folder;
        const QString ini = IniPath(folder.path());
        SaveSettings(Settings{}, ini);
        QCOMPARE(folder.read("Ductora.ini"), FactorySettingsFile);

        const QString state = StatePath(ini);
        QCOMPARE(state, folder.file("state.ini"));
        QVERIFY(SaveState(everythingSet(), state));
        QVERIFY(SaveState(ProgramState{}, state));
        QCOMPARE(folder.read("Ductora.ini"), FactorySettingsFile);

        Settings settings;
        LoadSettings(settings, ini);
        SaveSettings(settings, ini);
        QCOMPARE(folder.read("Ductora.ini"), FactorySettingsFile);
        ProgramState read;
        LoadState(read, state);
        QCOMPARE(read, ProgramState{});
    }

    // A save that cannot reach its file says so, naming the file; nothing is claimed written.
    void writeFailureIsReported_data()
    {
        QTest::addColumn<QString>("under");
        QTest::newRow("folder is a file") << QStringLiteral("blocker/state.ini");
        QTest::newRow("the file is a folder") << QStringLiteral("state.ini");
    }
    void writeFailureIsReported()
    {
        QFETCH(QString, under);
        TempFolder folder;
        folder.write("blocker", "a file where a folder should be");
        QDir().mkpath(folder.file("state.ini"));
        const QString path = folder.file(under);
        QString error;
        QVERIFY(!SaveState(everythingSet(), path, &error));
        QVERIFY2(error.contains(QDir::toNativeSeparators(path)), qPrintable(error));

        QVERIFY(!SaveState(everythingSet(), QString(), &error));
        QVERIFY(!error.isEmpty());
    }
};

QTEST_GUILESS_MAIN(StateFileTest)
#include "tst_statefile.moc"
