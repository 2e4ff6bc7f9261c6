// Inputs the fuzzers found that the readers once got wrong, one table row each.

#include "TempFolder.h"
#include "settings/SettingsFile.h"

#include <QTest>

#include <string>

using namespace ductora;
using namespace ductora::test;

namespace {

std::string bytesOf(const QByteArray& a)
{
    return std::string(a.constData(), static_cast<std::size_t>(a.size()));
}

} // namespace

class FindingsTest : public QObject {
    Q_OBJECT

private slots:
    void settingsRead_data();
    void settingsRead();
    void settingsWriteThenRead_data();
    void settingsWriteThenRead();

private:
    TempFolder folder_;
};

// The reader sees the entries the writer sees, whatever bytes surround them.
void FindingsTest::settingsRead_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QByteArray>("key"); // in GENERAL
    QTest::addColumn<QByteArray>("value");

    QTest::newRow("NUL before the entries")
        << QByteArray(".>\0\n[GENERAL]\nEnable Sounds=False\n", 34) << QByteArray("Enable Sounds")
        << QByteArray("False");
    QTest::newRow("NUL in an earlier value")
        << QByteArray("[GENERAL]\nA=1\0\nEnable Sounds=False\n", 35) << QByteArray("Enable Sounds")
        << QByteArray("False");
    QTest::newRow("NUL in a value is kept from the rest")
        << QByteArray("[GENERAL]\nEnable Sounds=Fa\0lse\n", 31) << QByteArray("Enable Sounds")
        << QByteArray("Fa\x7Flse");
    QTest::newRow("unclosed section line is skipped")
        << QByteArray("[GENERAL]\n[COLORS\nEnable Sounds=False\n") << QByteArray("Enable Sounds")
        << QByteArray("False");
    QTest::newRow("a key with NUL is not the key before it")
        << QByteArray("[GENERAL]\nEnable Sounds=False\n") << QByteArray("Enable Sounds\0x", 15)
        << QByteArray("default");
}

void FindingsTest::settingsRead()
{
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, value);
    const QString path = folder_.write(QStringLiteral("Ductora.ini"), file);
    QCOMPARE(QByteArray::fromStdString(ReadIniString("GENERAL", bytesOf(key), "default", path)),
             value);
}

// Writing a key and reading it back gives what was written.
void FindingsTest::settingsWriteThenRead_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QByteArray>("key"); // in GENERAL
    QTest::addColumn<QByteArray>("value");

    QTest::newRow("after a NUL") << QByteArray(".>\0", 3) << QByteArray("Enable Sounds")
                                 << QByteArray(".>");
    QTest::newRow("after an unclosed section line")
        << QByteArray("[GENERAL]\n[COLORS\nEnable Sounds=True\n") << QByteArray("Enable Sounds")
        << QByteArray("False");
}

void FindingsTest::settingsWriteThenRead()
{
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, value);
    const QString path = folder_.write(QStringLiteral("Ductora.ini"), file);
    WriteIniString("GENERAL", bytesOf(key), bytesOf(value), path);
    QCOMPARE(QByteArray::fromStdString(ReadIniString("GENERAL", bytesOf(key), "default", path)),
             value);
}

QTEST_GUILESS_MAIN(FindingsTest)
#include "tst_findings.moc"
