#include "common/TextValue.h"

#include <QString>

#include <array>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <locale.h>
#include <string>

namespace ductora {
namespace {

bool isSkipped(char c)
{
    return c == ' ' || c == '\t' || c == '\n';
}

int digitValue(char c, int base)
{
    int d = -1;
    if (c >= '0' && c <= '9')
        d = c - '0';
    else if (c >= 'a' && c <= 'f')
        d = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
        d = c - 'A' + 10;
    return d >= 0 && d < base ? d : -1;
}

// Reads the characters of text one by one, passing over the skipped blanks.
class Cursor {
public:
    explicit Cursor(std::string_view text) : text_(text) { skip(); }
    bool atEnd() const { return pos_ >= text_.size(); }
    char peek() const { return atEnd() ? '\0' : text_[pos_]; }
    void next()
    {
        ++pos_;
        skip();
    }

private:
    void skip()
    {
        while (pos_ < text_.size() && isSkipped(text_[pos_]))
            ++pos_;
    }
    std::string_view text_;
    std::size_t pos_ = 0;
};

std::optional<double> parseRadix(Cursor& c, int base)
{
    // Unsigned, of any length; accumulated as a real so that no digit count can overflow.
    double value = 0.0;
    bool any = false;
    for (int d; (d = digitValue(c.peek(), base)) >= 0; c.next()) {
        value = value * base + d;
        any = true;
    }
    if (!any)
        return std::nullopt;
    return value;
}

locale_t cLocale()
{
    static const locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return loc;
}

} // namespace

std::optional<double> parseNumber(std::string_view text)
{
    Cursor c(text);
    if (c.peek() == '&') {
        c.next();
        const char kind = c.peek();
        if (kind == 'H' || kind == 'h') {
            c.next();
            return parseRadix(c, 16);
        }
        if (kind == 'O' || kind == 'o') {
            c.next();
            return parseRadix(c, 8);
        }
        return std::nullopt;
    }

    // Gather the number's characters without the blanks, then convert them exactly.
    // Short numbers (nearly all of a plot file) stay in a buffer on the stack.
    std::array<char, 64> small;
    std::string large;
    std::size_t length = 0;
    auto put = [&](char ch) {
        if (length + 1 < small.size()) {
            small[length] = ch;
        } else {
            if (large.empty())
                large.assign(small.data(), length);
            large.push_back(ch);
        }
        ++length;
    };

    bool negative = false;
    if (c.peek() == '+' || c.peek() == '-') {
        negative = c.peek() == '-';
        c.next();
    }
    // Fast path for the common case: up to 15 significant digits and no exponent.
    std::uint64_t mantissa = 0;
    int digits = 0;
    int fractionDigits = 0;
    bool simple = true;

    bool anyDigit = false;
    while (digitValue(c.peek(), 10) >= 0) {
        const char ch = c.peek();
        put(ch);
        if (digits < 15) {
            if (mantissa != 0 || ch != '0') {
                mantissa = mantissa * 10 + static_cast<unsigned>(ch - '0');
                ++digits;
            }
        } else {
            simple = false;
        }
        anyDigit = true;
        c.next();
    }
    if (c.peek() == '.') {
        put('.');
        c.next();
        while (digitValue(c.peek(), 10) >= 0) {
            const char ch = c.peek();
            put(ch);
            if (digits < 15 && fractionDigits < 22) {
                mantissa = mantissa * 10 + static_cast<unsigned>(ch - '0');
                if (mantissa != 0)
                    ++digits;
                ++fractionDigits;
            } else {
                simple = false;
            }
            anyDigit = true;
            c.next();
        }
    }
    if (!anyDigit)
        return std::nullopt;

    if (c.peek() == 'E' || c.peek() == 'e') {
        // An exponent counts only when at least one digit follows it.
        Cursor probe = c;
        probe.next();
        char sign = '+';
        if (probe.peek() == '+' || probe.peek() == '-') {
            sign = probe.peek();
            probe.next();
        }
        if (digitValue(probe.peek(), 10) >= 0) {
            simple = false;
            put('e');
            put(sign);
            while (digitValue(probe.peek(), 10) >= 0) {
                put(probe.peek());
                probe.next();
            }
        }
    }

    double value;
    if (simple) {
        static constexpr std::array<double, 23> powers = {
            1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
            1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
        // Both operands are exact, so one division gives the correctly rounded value.
        value = static_cast<double>(mantissa) / powers[static_cast<std::size_t>(fractionDigits)];
    } else {
        const char* begin;
        if (large.empty()) {
            small[length] = '\0';
            begin = small.data();
        } else {
            begin = large.c_str();
        }
        value = strtod_l(begin, nullptr, cLocale());
    }
    return negative ? -value : value;
}

double TextValue(std::string_view text)
{
    return parseNumber(text).value_or(0.0);
}

double TextValue(const QString& text)
{
    const QByteArray latin1 = text.toLatin1();
    return TextValue(std::string_view(latin1.constData(), static_cast<std::size_t>(latin1.size())));
}

} // namespace ductora
