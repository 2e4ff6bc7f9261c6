// TextValue over any bytes: blanks never matter, a ";" ends the number, and a decimal
// number comes out exactly as the C library rounds it.

#include "FuzzSupport.h"

#include "common/TextValue.h"

#include <QString>

#include <cmath>
#include <cstring>
#include <locale.h>
#include <optional>
#include <string>

using namespace ductora;
using namespace ductora::fuzz;

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool same(std::optional<double> a, std::optional<double> b)
{
    if (a.has_value() != b.has_value())
        return false;
    return !a || std::memcmp(&*a, &*b, sizeof(double)) == 0;
}

// The decimal form written out plainly, on text without blanks: the longest prefix of the
// form [+-] digits [. digits] [E [+-] digits], converted by strtod in the "C" locale.
// Empty when the text does not start a decimal number (or starts a hex/octal one).
std::optional<double> referenceDecimal(const std::string& t)
{
    std::size_t i = 0;
    if (i < t.size() && (t[i] == '+' || t[i] == '-'))
        ++i;
    bool anyDigit = false;
    while (i < t.size() && isDigit(t[i]))
        ++i, anyDigit = true;
    if (i < t.size() && t[i] == '.') {
        ++i;
        while (i < t.size() && isDigit(t[i]))
            ++i, anyDigit = true;
    }
    if (!anyDigit)
        return std::nullopt;
    if (i < t.size() && (t[i] == 'E' || t[i] == 'e')) {
        std::size_t j = i + 1;
        if (j < t.size() && (t[j] == '+' || t[j] == '-'))
            ++j;
        if (j < t.size() && isDigit(t[j])) {
            while (j < t.size() && isDigit(t[j]))
                ++j;
            i = j;
        }
    }
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    const std::string number = t.substr(0, i);
    return strtod_l(number.c_str(), nullptr, c);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::optional<double> value = parseNumber(text);
    check(same(std::optional<double>(TextValue(text)), std::optional<double>(value.value_or(0.0))),
          "TextValue is parseNumber, 0 when there is none");
    check(!value || !std::isnan(*value), "no NaN");

    // Blanks are skipped wherever they stand: without any, or with more, the value is the same.
    std::string bare;
    for (char ch : text) {
        if (!isBlank(ch))
            bare.push_back(ch);
    }
    check(same(parseNumber(bare), value), "blanks removed, same value");
    Choices choose(text);
    std::string padded;
    for (char ch : text) {
        if (choose.below(4) == 0)
            padded.push_back(" \t\n"[choose.below(3)]);
        padded.push_back(ch);
    }
    check(same(parseNumber(padded), value), "blanks inserted, same value");

    // A ";" cannot continue a number: what follows it never counts.
    const std::size_t cut = size == 0 ? 0 : choose.below(size + 1);
    check(same(parseNumber(text.substr(0, cut) + ";" + text.substr(cut)),
               parseNumber(text.substr(0, cut))),
          "reading stops at ';'");

    // Decimal numbers agree with the C library's correctly rounded conversion; hex and
    // octal ones are whole and not negative.
    if (!bare.empty() && bare[0] == '&') {
        check(!value || (*value >= 0.0 && std::rint(*value) == *value),
              "hex and octal are whole and unsigned");
    } else {
        check(same(referenceDecimal(bare), value), "decimal value as strtod gives it");
    }

    // Typed text reaches the same rule through QString.
    check(same(std::optional<double>(
                   TextValue(QString::fromLatin1(text.data(), static_cast<qsizetype>(size)))),
               std::optional<double>(TextValue(text))),
          "the QString form reads the same");
    return 0;
}
