#include "FactorySettingsFile.h"
#include "settings/SettingsFile.h"

#include "TempFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtTest>

#include <unistd.h>

using namespace ductora;
using ductora::test::TempFolder;

Q_DECLARE_METATYPE(ductora::Settings)

namespace {

// Every field away from its factory value, so a load that leaves a field alone shows.
Settings scrambled()
{
    Settings s;
    s.QuickJump = true;
    s.FastMovement = false;
    s.SoundsEnabled = false;
    s.PaperColor = 0x123457;
    for (int pen = 1; pen <= PenCount; ++pen)
        s.PenColors[pen] = 0xABCD00 + static_cast<Color>(pen);
    return s;
}

template <typename Change> Settings factoryWith(Change change)
{
    Settings s;
    change(s);
    return s;
}

QString describe(const Settings& s)
{
    QStringList parts{QStringLiteral("QuickJump=%1").arg(s.QuickJump),
                      QStringLiteral("FastMovement=%1").arg(s.FastMovement),
                      QStringLiteral("SoundsEnabled=%1").arg(s.SoundsEnabled),
                      QStringLiteral("Paper=%1").arg(s.PaperColor, 0, 16)};
    for (int pen = 1; pen <= PenCount; ++pen)
        parts << QStringLiteral("Pen%1=%2").arg(pen).arg(s.PenColors[pen], 0, 16);
    return parts.join(QLatin1Char(' '));
}

std::string_view view(const QByteArray& bytes)
{
    return std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

const QByteArray& FactoryFile = ductora::test::FactorySettingsFile;

} // namespace

class TestSettingsFile : public QObject {
    Q_OBJECT

private slots:
    void iniPath();
    void load_data();
    void load();
    void readIniString_data();
    void readIniString();
    void writeIniString_data();
    void writeIniString();
    void saveFromNoFile();
    void saveKeepsEveryOtherLine();
    void decimalColourWrittenBackInHex();
    void saveAndLoadRoundTrip();
    void failedWritesChangeNothing_data();
    void failedWritesChangeNothing();
};

void TestSettingsFile::iniPath()
{
    QCOMPARE(IniPath(QStringLiteral("/opt/ductora")), QStringLiteral("/opt/ductora/Ductora.ini"));
    QCOMPARE(IniPath(QStringLiteral("/opt/ductora/")), QStringLiteral("/opt/ductora/Ductora.ini"));
}

void TestSettingsFile::load_data()
{
    QTest::addColumn<bool>("hasFile");
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<Settings>("expected");

    QTest::newRow("no file") << false << QByteArray() << Settings{};
    QTest::newRow("empty file") << true << QByteArray("") << Settings{};
    QTest::newRow("only GENERAL")
        << true
        << QByteArray("[GENERAL]\nEnable QuickJump=True\nEnable Fast Movement=False\n"
                      "Enable Sounds=False\n")
        << factoryWith([](Settings& s) {
               s.QuickJump = true;
               s.FastMovement = false;
               s.SoundsEnabled = false;
           });
    QTest::newRow("hex read unsigned")
        << true
        << QByteArray("[COLORS]\nCurrent Pen #3=&HFFFF\nCurrent Pen #4=&HFF00\n"
                      "Current Pen #1=&HFFFF\nCurrent Pen #2=&HFF00\nPapersheet color=&HFFFFFF\n")
        << factoryWith([](Settings& s) {
               s.PenColors[3] = 65535;
               s.PenColors[4] = 65280;
               s.PenColors[1] = 65535;
               s.PenColors[2] = 65280;
               s.PaperColor = 0xFFFFFF;
           });
    QTest::newRow("false in lower case")
        << true << QByteArray("[GENERAL]\nEnable Sounds=false\n")
        << factoryWith([](Settings& s) { s.SoundsEnabled = false; });
    QTest::newRow("booleans in any letter case")
        << true << QByteArray("[GENERAL]\nEnable QuickJump=TRUE\nEnable Fast Movement=fAlSe\n")
        << factoryWith([](Settings& s) {
               s.QuickJump = true;
               s.FastMovement = false;
           });
    QTest::newRow("numbers as booleans")
        << true
        << QByteArray("[GENERAL]\nEnable QuickJump=-1\nEnable Fast Movement=0\n"
                      "Enable Sounds=0.0\n")
        << factoryWith([](Settings& s) {
               s.QuickJump = true;
               s.FastMovement = false;
               s.SoundsEnabled = false;
           });
    QTest::newRow("decimal colours")
        << true << QByteArray("[COLORS]\nPapersheet color=16777215\nCurrent Pen #8=255\n")
        << factoryWith([](Settings& s) {
               s.PaperColor = 0xFFFFFF;
               s.PenColors[8] = 0xFF;
           });
    QTest::newRow("empty values give defaults")
        << true
        << QByteArray("[GENERAL]\nEnable Fast Movement=\nEnable Sounds=   \n"
                      "[COLORS]\nPapersheet color=\nCurrent Pen #5=\n")
        << Settings{};
    QTest::newRow("unreadable values give defaults")
        << true
        << QByteArray("[GENERAL]\nEnable Fast Movement=maybe\nEnable QuickJump=yes\n"
                      "[COLORS]\nPapersheet color=white\nCurrent Pen #1=16777216\n"
                      "Current Pen #2=-1\nCurrent Pen #3=1.5\nCurrent Pen #4=&HFFFFFFFF\n"
                      "Current Pen #5=&H\n")
        << Settings{};
    QTest::newRow("sections and keys in other letter cases")
        << true
        << QByteArray("[general]\nENABLE QUICKJUMP=True\n[Colors]\npapersheet COLOR=&H123456\n"
                      "current pen #6=&H66\n")
        << factoryWith([](Settings& s) {
               s.QuickJump = true;
               s.PaperColor = 0x123456;
               s.PenColors[6] = 0x66;
           });
    QTest::newRow("blanks around sections, keys and values")
        << true
        << QByteArray(
               "  [COLORS] \n\tCurrent Pen #2 =\t &H20  \n   Papersheet color   =   &H10   \n"
               " [ GENERAL ]\n Enable Sounds = False \n")
        << factoryWith([](Settings& s) {
               s.PenColors[2] = 0x20;
               s.PaperColor = 0x10;
               s.SoundsEnabled = false;
           });
    QTest::newRow("CRLF line ends")
        << true
        << QByteArray("[GENERAL]\r\nEnable QuickJump=True\r\n[COLORS]\r\nCurrent Pen #8=&H80\r\n")
        << factoryWith([](Settings& s) {
               s.QuickJump = true;
               s.PenColors[8] = 0x80;
           });
    QTest::newRow("first of two duplicate keys wins")
        << true
        << QByteArray("[COLORS]\nCurrent Pen #1=&H11\nCurrent Pen #1=&H22\n"
                      "[GENERAL]\nEnable Sounds=False\nEnable Sounds=True\n")
        << factoryWith([](Settings& s) {
               s.PenColors[1] = 0x11;
               s.SoundsEnabled = false;
           });
    QTest::newRow("section given twice")
        << true
        << QByteArray("[COLORS]\nCurrent Pen #1=&H11\n[GENERAL]\n[COLORS]\nCurrent Pen #1=&H22\n"
                      "Current Pen #2=&H33\n")
        << factoryWith([](Settings& s) {
               s.PenColors[1] = 0x11;
               s.PenColors[2] = 0x33;
           });
    QTest::newRow("keys outside their section")
        << true
        << QByteArray("Enable Sounds=False\n[GENERAL]\nPapersheet color=&H1\n"
                      "[COLORS]\nEnable QuickJump=True\n")
        << Settings{};
    QTest::newRow("comments are not entries")
        << true << QByteArray("[GENERAL]\n;Enable Sounds=False\n  # Enable QuickJump=True\n")
        << Settings{};
    QTest::newRow("last line without line end")
        << true << QByteArray("[COLORS]\nCurrent Pen #7=&H77")
        << factoryWith([](Settings& s) { s.PenColors[7] = 0x77; });
    QTest::newRow("byte-order mark")
        << true << QByteArray("\xEF\xBB\xBF[GENERAL]\nEnable Sounds=False\n")
        << factoryWith([](Settings& s) { s.SoundsEnabled = false; });
}

void TestSettingsFile::load()
{
    QFETCH(bool, hasFile);
    QFETCH(QByteArray, file);
    QFETCH(Settings, expected);

    TempFolder folder;
    const QString path = IniPath(folder.path());
    if (hasFile)
        folder.write(QStringLiteral("Ductora.ini"), file);
    Settings s = scrambled();
    LoadSettings(s, path);
    QVERIFY2(s == expected, qPrintable(describe(s)));
}

void TestSettingsFile::readIniString_data()
{
    QTest::addColumn<bool>("hasFile");
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QByteArray>("section");
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QByteArray>("defaultValue");
    QTest::addColumn<QByteArray>("expected");

    const QByteArray a = "[A]\nk=v\n";
    QTest::newRow("no file") << false << QByteArray() << QByteArray("A") << QByteArray("k")
                             << QByteArray("dflt") << QByteArray("dflt");
    QTest::newRow("found") << true << a << QByteArray("A") << QByteArray("k") << QByteArray("dflt")
                           << QByteArray("v");
    QTest::newRow("missing section") << true << a << QByteArray("B") << QByteArray("k")
                                     << QByteArray("dflt") << QByteArray("dflt");
    QTest::newRow("missing key") << true << a << QByteArray("A") << QByteArray("j")
                                 << QByteArray("dflt") << QByteArray("dflt");
    QTest::newRow("empty value is not the default")
        << true << QByteArray("[A]\nk=\n") << QByteArray("A") << QByteArray("k")
        << QByteArray("dflt") << QByteArray("");
    QTest::newRow("empty default")
        << true << a << QByteArray("A") << QByteArray("j") << QByteArray("") << QByteArray("");
    QTest::newRow("blanks around trimmed, inside kept")
        << true << QByteArray("[A]\nk =  a  b \t\n") << QByteArray("A") << QByteArray("k")
        << QByteArray("dflt") << QByteArray("a  b");
    QTest::newRow("value holds =") << true << QByteArray("[A]\nk==x=y\n") << QByteArray("A")
                                   << QByteArray("k") << QByteArray("dflt") << QByteArray("=x=y");
    QTest::newRow("3000-character value cut to 2047")
        << true << "[A]\nk=" + QByteArray(3000, 'x') + "\n"
        << QByteArray("A") << QByteArray("k") << QByteArray("dflt") << QByteArray(2047, 'x');
    QTest::newRow("3000-character default cut to 2047")
        << false << QByteArray() << QByteArray("A") << QByteArray("k") << QByteArray(3000, 'd')
        << QByteArray(2047, 'd');
}

void TestSettingsFile::readIniString()
{
    QFETCH(bool, hasFile);
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, section);
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, defaultValue);
    QFETCH(QByteArray, expected);

    TempFolder folder;
    if (hasFile)
        folder.write(QStringLiteral("Ductora.ini"), file);
    const std::string got =
        ReadIniString(view(section), view(key), view(defaultValue), IniPath(folder.path()));
    QCOMPARE(QByteArray::fromStdString(got), expected);
}

void TestSettingsFile::writeIniString_data()
{
    QTest::addColumn<bool>("hasFile");
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<bool>("existsAfter");
    QTest::addColumn<QByteArray>("after");
    // Every row writes to section "S" (spelled that way only where the file lacks it).

    QTest::newRow("no file") << false << QByteArray() << QByteArray("k") << QByteArray("9") << true
                             << QByteArray("[S]\nk=9\n");
    QTest::newRow("empty file") << true << QByteArray("") << QByteArray("k") << QByteArray("9")
                                << true << QByteArray("[S]\nk=9\n");
    QTest::newRow("in place, every other line kept")
        << true << QByteArray("; my plotter\n\n[S]\n  K = 1  \nColour Scheme=Dark\n\n[T]\nk=1\n")
        << QByteArray("k") << QByteArray("9") << true
        << QByteArray("; my plotter\n\n[S]\nk=9\nColour Scheme=Dark\n\n[T]\nk=1\n");
    QTest::newRow("key spelled as passed")
        << true << QByteArray("[S]\nKEY=1\n") << QByteArray("Key") << QByteArray("2") << true
        << QByteArray("[S]\nKey=2\n");
    QTest::newRow("empty value") << true << QByteArray("[S]\nk=1\n") << QByteArray("k")
                                 << QByteArray("") << true << QByteArray("[S]\nk=\n");
    QTest::newRow("added after the last entry of its section")
        << true << QByteArray("[S]\na=1\n; end of S\n\n[T]\nb=2\n") << QByteArray("k")
        << QByteArray("9") << true << QByteArray("[S]\na=1\nk=9\n; end of S\n\n[T]\nb=2\n");
    QTest::newRow("added under the header of an empty section")
        << true << QByteArray("[S]\n[T]\n") << QByteArray("k") << QByteArray("9") << true
        << QByteArray("[S]\nk=9\n[T]\n");
    QTest::newRow("section added at the end")
        << true << QByteArray("[T]\na=1\n") << QByteArray("k") << QByteArray("9") << true
        << QByteArray("[T]\na=1\n[S]\nk=9\n");
    QTest::newRow("last line without line end, key added")
        << true << QByteArray("[S]\na=1") << QByteArray("k") << QByteArray("9") << true
        << QByteArray("[S]\na=1\nk=9\n");
    QTest::newRow("last line without line end, section added")
        << true << QByteArray("[T]\na=1") << QByteArray("k") << QByteArray("9") << true
        << QByteArray("[T]\na=1\n[S]\nk=9\n");
    QTest::newRow("last line without line end, changed in place")
        << true << QByteArray("[S]\nk=1") << QByteArray("k") << QByteArray("9") << true
        << QByteArray("[S]\nk=9");
    QTest::newRow("CRLF file, section added")
        << true << QByteArray("[T]\r\na=1\r\n") << QByteArray("k") << QByteArray("9") << true
        << QByteArray("[T]\r\na=1\r\n[S]\r\nk=9\r\n");
    QTest::newRow("CRLF file, in place and added")
        << true << QByteArray("[S]\r\nk=1\r\n[T]\r\n") << QByteArray("k") << QByteArray("9") << true
        << QByteArray("[S]\r\nk=9\r\n[T]\r\n");
    QTest::newRow("CRLF file, key added")
        << true << QByteArray("[S]\r\na=1\r\n[T]\r\n") << QByteArray("k") << QByteArray("9") << true
        << QByteArray("[S]\r\na=1\r\nk=9\r\n[T]\r\n");
    QTest::newRow("first of two duplicates changed")
        << true << QByteArray("[S]\nk=1\nk=2\n") << QByteArray("k") << QByteArray("9") << true
        << QByteArray("[S]\nk=9\nk=2\n");
    QTest::newRow("comment that looks like the key")
        << true << QByteArray("[S]\n;k=1\n") << QByteArray("k") << QByteArray("9") << true
        << QByteArray("[S]\nk=9\n;k=1\n");
    QTest::newRow("same key in another section")
        << true << QByteArray("[T]\nk=1\n[S]\n") << QByteArray("k") << QByteArray("9") << true
        << QByteArray("[T]\nk=1\n[S]\nk=9\n");
    QTest::newRow("section line with blanks and other case")
        << true << QByteArray("  [s] \nk=1\n") << QByteArray("k") << QByteArray("9") << true
        << QByteArray("  [s] \nk=9\n");
    QTest::newRow("unclosed bracket is no section")
        << true << QByteArray("[S\nk=1\n") << QByteArray("k") << QByteArray("9") << true
        << QByteArray("[S\nk=1\n[S]\nk=9\n");
    QTest::newRow("section given twice, key in the second")
        << true << QByteArray("[S]\na=1\n[T]\n[S]\nk=1\n") << QByteArray("k") << QByteArray("9")
        << true << QByteArray("[S]\na=1\n[T]\n[S]\nk=9\n");
    QTest::newRow("section given twice, new key in the first")
        << true << QByteArray("[S]\na=1\n[T]\n[S]\nb=1\n") << QByteArray("k") << QByteArray("9")
        << true << QByteArray("[S]\na=1\nk=9\n[T]\n[S]\nb=1\n");
    QTest::newRow("byte-order mark kept")
        << true << QByteArray("\xEF\xBB\xBFk=0\n[S]\nk=1\n") << QByteArray("k") << QByteArray("9")
        << true << QByteArray("\xEF\xBB\xBFk=0\n[S]\nk=9\n");

    // Writes that cannot stand on one line are refused and leave the file alone.
    QTest::newRow("line break in value refused")
        << true << QByteArray("[S]\nk=1\n") << QByteArray("k") << QByteArray("9\nevil=1") << true
        << QByteArray("[S]\nk=1\n");
    QTest::newRow("= in key refused") << true << QByteArray("[S]\nk=1\n") << QByteArray("k=x")
                                      << QByteArray("9") << true << QByteArray("[S]\nk=1\n");
    QTest::newRow("refused write creates no file")
        << false << QByteArray() << QByteArray("k") << QByteArray("\r") << false << QByteArray();
}

void TestSettingsFile::writeIniString()
{
    QFETCH(bool, hasFile);
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, value);
    QFETCH(bool, existsAfter);
    QFETCH(QByteArray, after);

    TempFolder folder;
    const QString path = IniPath(folder.path());
    if (hasFile)
        folder.write(QStringLiteral("Ductora.ini"), before);
    WriteIniString("S", view(key), view(value), path);

    QCOMPARE(QFile::exists(path), existsAfter);
    QCOMPARE(folder.read(QStringLiteral("Ductora.ini")), after);
    // The reader must find what the writer wrote, wherever the writer put it.
    const QByteArray readBack =
        QByteArray::fromStdString(ReadIniString("S", view(key), "<missing>", path));
    const bool refused = hasFile ? after == before : !existsAfter;
    if (!refused)
        QCOMPARE(readBack, value);
}

void TestSettingsFile::saveFromNoFile()
{
    TempFolder folder;
    const QString path = IniPath(folder.path());
    Settings s;
    LoadSettings(s, path);
    SaveSettings(s, path);
    QCOMPARE(folder.read(QStringLiteral("Ductora.ini")), FactoryFile);
    // Replaced through a temporary file beside it, which is gone afterwards.
    QCOMPARE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("Ductora.ini")});
    // Saving again changes nothing.
    SaveSettings(s, path);
    QCOMPARE(folder.read(QStringLiteral("Ductora.ini")), FactoryFile);
}

void TestSettingsFile::saveKeepsEveryOtherLine()
{
    TempFolder folder;
    const QByteArray before = "; Ductora settings, edited by hand\n"
                              "\n"
                              "[general]\n"
                              "enable sounds = false\n"
                              "Window Theme=Dark\n"
                              "\n"
                              "[Printer]\n"
                              "Port = LPT1\n"
                              "\n"
                              "  [COLORS]  \n"
                              "# pens\n"
                              "Current Pen #3=&HFFFF\n"
                              "Unknown Pen=7\n"
                              "\n";
    const QString path = folder.write(QStringLiteral("Ductora.ini"), before);
    Settings s;
    LoadSettings(s, path);
    QVERIFY(!s.SoundsEnabled);
    s.PenColors[3] = 0x123456;
    s.QuickJump = true;
    SaveSettings(s, path);

    const QByteArray expected = "; Ductora settings, edited by hand\n"
                                "\n"
                                "[general]\n"
                                "Enable Sounds=False\n"
                                "Window Theme=Dark\n"
                                "Enable QuickJump=True\n"
                                "Enable Fast Movement=True\n"
                                "\n"
                                "[Printer]\n"
                                "Port = LPT1\n"
                                "\n"
                                "  [COLORS]  \n"
                                "# pens\n"
                                "Current Pen #3=&H123456\n"
                                "Unknown Pen=7\n"
                                "Papersheet color=&HF0F0F0\n"
                                "Current Pen #1=&H0\n"
                                "Current Pen #2=&HFF\n"
                                "Current Pen #4=&HFF00\n"
                                "Current Pen #5=&HFFFF00\n"
                                "Current Pen #6=&HFF0000\n"
                                "Current Pen #7=&HFF00FF\n"
                                "Current Pen #8=&HC0C0C0\n"
                                "\n";
    QCOMPARE(folder.read(QStringLiteral("Ductora.ini")), expected);
}

void TestSettingsFile::decimalColourWrittenBackInHex()
{
    TempFolder folder;
    const QString path =
        folder.write(QStringLiteral("Ductora.ini"),
                     "[COLORS]\r\n; white paper\r\nPapersheet color = 16777215\r\n");
    Settings s;
    LoadSettings(s, path);
    QCOMPARE(s.PaperColor, Color(0xFFFFFF));
    SaveSettings(s, path);
    const QByteArray expected = "[COLORS]\r\n"
                                "; white paper\r\n"
                                "Papersheet color=&HFFFFFF\r\n"
                                "Current Pen #1=&H0\r\n"
                                "Current Pen #2=&HFF\r\n"
                                "Current Pen #3=&HFFFF\r\n"
                                "Current Pen #4=&HFF00\r\n"
                                "Current Pen #5=&HFFFF00\r\n"
                                "Current Pen #6=&HFF0000\r\n"
                                "Current Pen #7=&HFF00FF\r\n"
                                "Current Pen #8=&HC0C0C0\r\n"
                                "[GENERAL]\r\n"
                                "Enable QuickJump=False\r\n"
                                "Enable Fast Movement=True\r\n"
                                "Enable Sounds=True\r\n";
    QCOMPARE(folder.read(QStringLiteral("Ductora.ini")), expected);
}

void TestSettingsFile::saveAndLoadRoundTrip()
{
    TempFolder folder;
    const QString path = IniPath(folder.path());
    Settings saved = scrambled();
    saved.PenColors[1] = 0;
    saved.PenColors[2] = 0xFFFFFF;
    SaveSettings(saved, path);
    Settings loaded;
    LoadSettings(loaded, path);
    QVERIFY2(loaded == saved, qPrintable(describe(loaded)));
}

void TestSettingsFile::failedWritesChangeNothing_data()
{
    QTest::addColumn<QString>("where");
    QTest::newRow("folder is a regular file") << QStringLiteral("under-file");
    QTest::newRow("settings path is a folder") << QStringLiteral("is-folder");
    QTest::newRow("folder without write access") << QStringLiteral("read-only");
}

void TestSettingsFile::failedWritesChangeNothing()
{
    QFETCH(QString, where);

    TempFolder folder;
    QString path;
    if (where == QLatin1String("under-file")) {
        // Fails for every user, root included.
        const QString file = folder.write(QStringLiteral("plain.txt"), "keep me\n");
        path = IniPath(file);
    } else if (where == QLatin1String("is-folder")) {
        QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("Ductora.ini")));
        path = IniPath(folder.path());
    } else {
        if (geteuid() == 0)
            QSKIP("root ignores file permissions");
        path = folder.write(QStringLiteral("Ductora.ini"), "[GENERAL]\nEnable Sounds=False\n");
        QVERIFY(QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::ExeOwner));
    }

    WriteIniString("GENERAL", "Enable Sounds", "True", path);
    QString reason;
    QVERIFY(!SaveSettings(Settings{}, path, &reason)); // said, not ignored
    QVERIFY(!reason.isEmpty());
    Settings s = scrambled();
    LoadSettings(s, path);

    if (where == QLatin1String("under-file")) {
        QCOMPARE(folder.read(QStringLiteral("plain.txt")), QByteArray("keep me\n"));
        QVERIFY2(s == Settings{}, qPrintable(describe(s)));
    } else if (where == QLatin1String("is-folder")) {
        QVERIFY(QFileInfo(path).isDir());
        QVERIFY(QDir(path).isEmpty());
        QVERIFY2(s == Settings{}, qPrintable(describe(s)));
    } else {
        QFile::setPermissions(folder.path(),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QCOMPARE(folder.read(QStringLiteral("Ductora.ini")),
                 QByteArray("[GENERAL]\nEnable Sounds=False\n"));
        QVERIFY(!s.SoundsEnabled);
    }
}

QTEST_GUILESS_MAIN(TestSettingsFile)
#include "tst_settingsfile.moc"
