#include "common/Colors.h"
#include "common/Rounding.h"
#include "common/TextValue.h"

#include <QLocale>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

using namespace ductora;

namespace {

constexpr double Inf = std::numeric_limits<double>::infinity();
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr std::int32_t Int32Max = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t Int32Min = std::numeric_limits<std::int32_t>::min();

// Exact comparison: the rule must give the correctly rounded double, not a near one.
bool sameNumber(double a, double b)
{
    return (std::isnan(a) && std::isnan(b)) || a == b;
}

std::string_view view(const QByteArray& bytes)
{
    return std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

// A C library locale whose decimal point is ",": an installed one, or one compiled into a
// temporary folder with localedef. Leaves the locale set on success.
bool enterCommaLocale(QTemporaryDir& compiled)
{
    auto tryLocale = [](const char* name) {
        return std::setlocale(LC_ALL, name) && std::localeconv()->decimal_point[0] == ',';
    };
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "fr_FR.UTF-8", "nl_NL.UTF-8"}) {
        if (tryLocale(name))
            return true;
    }
    const QString localedef = QStandardPaths::findExecutable(QStringLiteral("localedef"));
    if (localedef.isEmpty() || !compiled.isValid())
        return false;
    QProcess p;
    p.start(localedef, {QStringLiteral("-i"), QStringLiteral("de_DE"), QStringLiteral("-f"),
                        QStringLiteral("UTF-8"), compiled.filePath(QStringLiteral("de_DE.UTF-8"))});
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return false;
    qputenv("LOCPATH", compiled.path().toLocal8Bit());
    return tryLocale("de_DE.UTF-8");
}

} // namespace

class TestCommon : public QObject {
    Q_OBJECT

private slots:
    void textValue_data();
    void textValue();
    void textValueOfTypedText_data();
    void textValueOfTypedText();
    void textValueOfHugeText_data();
    void textValueOfHugeText();
    void decimalPointIgnoresLocale();
    void rounding_data();
    void rounding();
    void colorText_data();
    void colorText();
    void colorValue_data();
    void colorValue();
    void colorLayout();
};

void TestCommon::textValue_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("hasNumber");
    QTest::addColumn<double>("expected");

    // Plain numbers and signs.
    QTest::newRow("zero") << QByteArray("0") << true << 0.0;
    QTest::newRow("integer") << QByteArray("42") << true << 42.0;
    QTest::newRow("minus") << QByteArray("-42") << true << -42.0;
    QTest::newRow("plus") << QByteArray("+7") << true << 7.0;
    QTest::newRow("leading zeros") << QByteArray("007") << true << 7.0;
    QTest::newRow("0.1 correctly rounded") << QByteArray("0.1") << true << 0.1;
    QTest::newRow("fraction only") << QByteArray(".5") << true << 0.5;
    QTest::newRow("point at end") << QByteArray("5.") << true << 5.0;
    QTest::newRow("signed fraction") << QByteArray("-.25") << true << -0.25;
    QTest::newRow("18 digits") << QByteArray("123456789012345678") << true << 123456789012345678.0;
    QTest::newRow("19 fraction digits")
        << QByteArray("0.1234567890123456789") << true << 0.1234567890123456789;
    QTest::newRow("23 fraction digits") << QByteArray("0.00000000000000000000001") << true << 1e-23;
    QTest::newRow("15 digits and fraction")
        << QByteArray("123456789012345.5") << true << 123456789012345.5;

    // Blanks, tabs and line feeds are skipped wherever they stand; a carriage return is not.
    QTest::newRow("blank inside") << QByteArray("1 0") << true << 10.0;
    QTest::newRow("blanks around, comma") << QByteArray(" 7.5,") << true << 7.5;
    QTest::newRow("tab and line feed") << QByteArray("\t1\n2") << true << 12.0;
    QTest::newRow("blank after sign") << QByteArray("- 3") << true << -3.0;
    QTest::newRow("blanks in exponent") << QByteArray("1 E 2") << true << 100.0;
    QTest::newRow("blanks in hex") << QByteArray("& H 1 0") << true << 16.0;
    QTest::newRow("carriage return ends") << QByteArray("1\r2") << true << 1.0;

    // Reading stops at the first character that cannot continue the number.
    QTest::newRow("semicolon") << QByteArray("3;4") << true << 3.0;
    QTest::newRow("comma is no decimal point") << QByteArray("1,5") << true << 1.0;
    QTest::newRow("second point") << QByteArray("1.2.3") << true << 1.2;
    QTest::newRow("letters after") << QByteArray("12abc") << true << 12.0;
    QTest::newRow("point in exponent") << QByteArray("1.5E2.5") << true << 150.0;

    // Exponents count only with a digit after them.
    QTest::newRow("exponent") << QByteArray("2E3") << true << 2000.0;
    QTest::newRow("lower-case negative exponent") << QByteArray("2e-3") << true << 0.002;
    QTest::newRow("E without digits") << QByteArray("1e") << true << 1.0;
    QTest::newRow("E+ without digits") << QByteArray("1E+") << true << 1.0;
    QTest::newRow("E- without digits") << QByteArray("1E-") << true << 1.0;
    QTest::newRow("huge exponent") << QByteArray("1E99999") << true << Inf;
    QTest::newRow("huge negative number") << QByteArray("-1E99999") << true << -Inf;
    QTest::newRow("1e40") << QByteArray("1e40") << true << 1e40;
    QTest::newRow("underflow") << QByteArray("1e-400") << true << 0.0;

    // "&H" and "&O": unsigned whole numbers of any length.
    QTest::newRow("&HFFFF") << QByteArray("&HFFFF") << true << 65535.0;
    QTest::newRow("&hff lower case") << QByteArray("&hff") << true << 255.0;
    QTest::newRow("&HFFFFFFFF") << QByteArray("&HFFFFFFFF") << true << 4294967295.0;
    QTest::newRow("&H1FFFFFFFF") << QByteArray("&H1FFFFFFFF") << true << 8589934591.0;
    QTest::newRow("&O17") << QByteArray("&O17") << true << 15.0;
    QTest::newRow("&o777") << QByteArray("&o777") << true << 511.0;
    QTest::newRow("octal stops at 8") << QByteArray("&O178") << true << 15.0;
    QTest::newRow("hex stops at G") << QByteArray("&H1G") << true << 1.0;
    QTest::newRow("hex has no point") << QByteArray("&H1.5") << true << 1.0;

    // No number at all.
    QTest::newRow("empty") << QByteArray("") << false << 0.0;
    QTest::newRow("blanks only") << QByteArray(" \t\n") << false << 0.0;
    QTest::newRow("letters") << QByteArray("abc") << false << 0.0;
    QTest::newRow("sign only") << QByteArray("-") << false << 0.0;
    QTest::newRow("point only") << QByteArray(".") << false << 0.0;
    QTest::newRow("sign and point") << QByteArray("+.") << false << 0.0;
    QTest::newRow("exponent only") << QByteArray("E5") << false << 0.0;
    QTest::newRow("two signs") << QByteArray("--1") << false << 0.0;
    QTest::newRow("&H without digits") << QByteArray("&H") << false << 0.0;
    QTest::newRow("&O with 8") << QByteArray("&O8") << false << 0.0;
    QTest::newRow("&X") << QByteArray("&X1") << false << 0.0;
    QTest::newRow("sign before &H") << QByteArray("-&H10") << false << 0.0;
    QTest::newRow("leading carriage return") << QByteArray("\r5") << false << 0.0;
}

void TestCommon::textValue()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, hasNumber);
    QFETCH(double, expected);

    const std::optional<double> parsed = parseNumber(view(text));
    QCOMPARE(parsed.has_value(), hasNumber);
    if (parsed)
        QVERIFY2(sameNumber(*parsed, expected), qPrintable(QString::number(*parsed, 'g', 17)));
    const double value = TextValue(view(text));
    QVERIFY2(sameNumber(value, expected), qPrintable(QString::number(value, 'g', 17)));
}

void TestCommon::textValueOfTypedText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("expected");

    QTest::newRow("plain") << QStringLiteral(" 12.5 ") << 12.5;
    QTest::newRow("comma") << QStringLiteral("3,5") << 3.0;
    QTest::newRow("euro sign ends the number") << QStringLiteral("1\u20AC2") << 1.0;
    QTest::newRow("no-break space is no blank") << QStringLiteral("1\u00A02") << 1.0;
    QTest::newRow("hex") << QStringLiteral("&Hff") << 255.0;
    QTest::newRow("empty") << QString() << 0.0;
}

void TestCommon::textValueOfTypedText()
{
    QFETCH(QString, text);
    QFETCH(double, expected);
    QVERIFY(sameNumber(TextValue(text), expected));
}

void TestCommon::textValueOfHugeText_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<double>("expected");

    constexpr int n = 4'000'000;
    QTest::newRow("leading zeros") << QByteArray(n, '0') + "12.5" << 12.5;
    QTest::newRow("digits") << "1" + QByteArray(n, '0') << Inf;
    QTest::newRow("fraction digits") << "1." + QByteArray(n, '3') << 1.3333333333333333;
    QTest::newRow("tiny fraction") << "0." + QByteArray(n, '0') + "1" << 0.0;
    QTest::newRow("blanks") << "1" + QByteArray(n, ' ') + "2" << 12.0;
    QTest::newRow("hex digits") << "&H" + QByteArray(n, 'F') << Inf;
    QTest::newRow("hex leading zeros") << "&H" + QByteArray(n, '0') + "FF" << 255.0;
    QTest::newRow("exponent leading zeros") << "1e" + QByteArray(n, '0') + "2" << 100.0;
    QTest::newRow("exponent digits") << "1e" + QByteArray(n, '9') << Inf;
    QTest::newRow("negative exponent digits") << "1e-" + QByteArray(n, '9') << 0.0;
}

void TestCommon::textValueOfHugeText()
{
    QFETCH(QByteArray, text);
    QFETCH(double, expected);
    const double value = TextValue(view(text));
    QVERIFY2(sameNumber(value, expected), qPrintable(QString::number(value, 'g', 17)));
}

void TestCommon::decimalPointIgnoresLocale()
{
    struct Case {
        const char* text;
        double expected;
    };
    // Short numbers, and ones long enough to leave the fast path of the reader.
    const Case cases[] = {{"1.5", 1.5},
                          {"-0.25", -0.25},
                          {"2.5e3", 2500.0},
                          {"3.14159265358979323846", 3.141592653589793},
                          {"1,5", 1.0}};
    auto checkAll = [&](const char* where) {
        for (const Case& c : cases) {
            const double v = TextValue(std::string_view(c.text));
            QVERIFY2(sameNumber(v, c.expected),
                     qPrintable(QStringLiteral("%1 under %2 gave %3")
                                    .arg(QLatin1String(c.text), QLatin1String(where))
                                    .arg(v, 0, 'g', 17)));
        }
    };

    const QLocale savedQt;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    checkAll("Qt German");
    QLocale::setDefault(savedQt);

    const std::string savedC = std::setlocale(LC_ALL, nullptr);
    const QByteArray savedLocPath = qgetenv("LOCPATH");
    QTemporaryDir compiled;
    const bool comma = enterCommaLocale(compiled);
    if (comma) {
        // The locale is really in force: the C library now reads "1.5" as 1.
        QCOMPARE(std::strtod("1.5", nullptr), 1.0);
        checkAll("C library comma locale");
    }
    std::setlocale(LC_ALL, savedC.c_str());
    if (savedLocPath.isNull())
        qunsetenv("LOCPATH");
    else
        qputenv("LOCPATH", savedLocPath);
    if (!comma)
        QSKIP("no locale with a decimal comma is installed or can be built here");
}

void TestCommon::rounding_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("halfEven"); // roundHalfEven
    QTest::addColumn<int>("rounded");     // roundToInt32
    QTest::addColumn<bool>("fitsInt32");  // tryRoundToInt32 has a value

    QTest::newRow("2.5") << 2.5 << 2.0 << 2 << true;
    QTest::newRow("3.5") << 3.5 << 4.0 << 4 << true;
    QTest::newRow("-2.5") << -2.5 << -2.0 << -2 << true;
    QTest::newRow("-3.5") << -3.5 << -4.0 << -4 << true;
    QTest::newRow("0.5") << 0.5 << 0.0 << 0 << true;
    QTest::newRow("-0.5") << -0.5 << 0.0 << 0 << true;
    QTest::newRow("1.5") << 1.5 << 2.0 << 2 << true;
    QTest::newRow("10.5") << 10.5 << 10.0 << 10 << true;
    QTest::newRow("11.5") << 11.5 << 12.0 << 12 << true;
    QTest::newRow("just below a half") << 0.49999999999999994 << 0.0 << 0 << true;
    QTest::newRow("just above a half") << 2.5000000000000004 << 3.0 << 3 << true;
    QTest::newRow("-1.4") << -1.4 << -1.0 << -1 << true;
    QTest::newRow("-1.6") << -1.6 << -2.0 << -2 << true;
    QTest::newRow("8388606.5") << 8388606.5 << 8388606.0 << 8388606 << true;
    QTest::newRow("-8388607.5") << -8388607.5 << -8388608.0 << -8388608 << true;
    QTest::newRow("2^30 - 0.5") << 1073741823.5 << 1073741824.0 << 1073741824 << true;
    QTest::newRow("2^30 + 0.5") << 1073741824.5 << 1073741824.0 << 1073741824 << true;
    QTest::newRow("-2^30 - 1.5") << -1073741825.5 << -1073741826.0 << -1073741826 << true;
    QTest::newRow("2^52 - 0.5") << 4503599627370495.5 << 4503599627370496.0 << Int32Max << false;
    QTest::newRow("2147483646.5") << 2147483646.5 << 2147483646.0 << 2147483646 << true;
    QTest::newRow("2147483647.4") << 2147483647.4 << 2147483647.0 << Int32Max << true;
    QTest::newRow("2147483647.5") << 2147483647.5 << 2147483648.0 << Int32Max << false;
    QTest::newRow("2147483648") << 2147483648.0 << 2147483648.0 << Int32Max << false;
    QTest::newRow("-2147483648.4") << -2147483648.4 << -2147483648.0 << Int32Min << true;
    QTest::newRow("-2147483648.5") << -2147483648.5 << -2147483648.0 << Int32Min << true;
    QTest::newRow("-2147483649.5") << -2147483649.5 << -2147483650.0 << Int32Min << false;
    QTest::newRow("1e40") << 1e40 << 1e40 << Int32Max << false;
    QTest::newRow("-1e40") << -1e40 << -1e40 << Int32Min << false;
    QTest::newRow("+inf") << Inf << Inf << Int32Max << false;
    QTest::newRow("-inf") << -Inf << -Inf << Int32Min << false;
    QTest::newRow("NaN") << NaN << NaN << 0 << false;
}

void TestCommon::rounding()
{
    QFETCH(double, value);
    QFETCH(double, halfEven);
    QFETCH(int, rounded);
    QFETCH(bool, fitsInt32);

    QVERIFY2(sameNumber(roundHalfEven(value), halfEven),
             qPrintable(QString::number(roundHalfEven(value), 'g', 17)));
    QCOMPARE(roundToInt32(value), rounded);
    QCOMPARE(roundSmallToInt32(value), rounded);
    const std::optional<std::int32_t> tried = tryRoundToInt32(value);
    QCOMPARE(tried.has_value(), fitsInt32);
    if (tried)
        QCOMPARE(*tried, rounded);
}

void TestCommon::colorText_data()
{
    QTest::addColumn<uint>("color");
    QTest::addColumn<QString>("text");

    QTest::newRow("black") << 0u << "&H0";
    QTest::newRow("red") << 0xFFu << "&HFF";
    QTest::newRow("yellow") << 0xFFFFu << "&HFFFF";
    QTest::newRow("paper") << 0xF0F0F0u << "&HF0F0F0";
    QTest::newRow("upper case") << 0xABCDEFu << "&HABCDEF";
    QTest::newRow("inner zeros kept") << 0x10000u << "&H10000";
}

void TestCommon::colorText()
{
    QFETCH(uint, color);
    QFETCH(QString, text);
    QCOMPARE(QString::fromStdString(colorToHexText(color)), text);
    // What is written reads back as the same colour.
    QCOMPARE(TextValue(std::string_view(colorToHexText(color))), double(color));
}

void TestCommon::colorValue_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<bool>("isColor");

    QTest::newRow("0") << 0.0 << true;
    QTest::newRow("white") << 16777215.0 << true;
    QTest::newRow("above white") << 16777216.0 << false;
    QTest::newRow("-1") << -1.0 << false;
    QTest::newRow("fraction") << 255.5 << false;
    QTest::newRow("NaN") << NaN << false;
    QTest::newRow("inf") << Inf << false;
}

void TestCommon::colorValue()
{
    QFETCH(double, value);
    QFETCH(bool, isColor);
    QCOMPARE(isColorValue(value), isColor);
}

void TestCommon::colorLayout()
{
    // 0xBBGGRR: red in the lowest byte.
    const Color c = 0x123456;
    QCOMPARE(toQColor(c), QColor(0x56, 0x34, 0x12));
    QCOMPARE(toQRgb(c), qRgb(0x56, 0x34, 0x12));
    QCOMPARE(fromQColor(QColor(0x56, 0x34, 0x12)), c);
    QCOMPARE(fromQRgb(qRgba(0x56, 0x34, 0x12, 0x80)), c);
    QCOMPARE(colorFromRgb(255, 0, 0), Color(0xFF));
    QCOMPARE(DefaultPenColors[2], Color(0xFF));
    QCOMPARE(DefaultPenColors[8], Color(0xC0C0C0));
}

QTEST_GUILESS_MAIN(TestCommon)
#include "tst_common.moc"
