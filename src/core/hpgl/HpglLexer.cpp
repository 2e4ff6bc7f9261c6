#include "hpgl/HpglLexer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace ductora {
namespace {

constexpr int Esc = 0x1B;

bool isDigit(int c)
{
    return c >= '0' && c <= '9';
}

// Bytes that only separate: blanks, commas, line breaks and other control characters.
bool isSeparator(int c)
{
    return c == ',' || c == ' ' || (c >= 0 && c < 0x20 && c != Esc) || c == 0x7F;
}

} // namespace

HpglLexer::HpglLexer(std::string_view bytes)
    : begin_(bytes.data()), p_(bytes.data()), end_(bytes.data() + bytes.size())
{
}

HpglLexer::HpglLexer(QIODevice* device, std::int64_t blockSize)
    : device_(device), blockSize_(std::max<std::int64_t>(blockSize, 1)),
      block_(new char[static_cast<std::size_t>(blockSize_ + LookAhead)])
{
    begin_ = p_ = end_ = block_.get();
}

void HpglLexer::keepCaptured()
{
    if (!capturing_)
        return;
    const std::size_t room = MaxCaptured - std::min(captured_.size(), MaxCaptured);
    captured_.append(captureFrom_, std::min(room, static_cast<std::size_t>(p_ - captureFrom_)));
    captureFrom_ = p_;
}

std::string HpglLexer::captured() const
{
    if (!capturing_)
        return {};
    std::string text = captured_;
    const std::size_t room = MaxCaptured - std::min(text.size(), MaxCaptured);
    text.append(captureFrom_, std::min(room, static_cast<std::size_t>(p_ - captureFrom_)));
    return text;
}

bool HpglLexer::refill()
{
    if (!device_ || readFailed_)
        return false;
    keepCaptured();
    base_ += end_ - begin_;
    const qint64 n = device_->read(block_.get(), blockSize_);
    begin_ = p_ = captureFrom_ = block_.get();
    if (n < 0)
        readFailed_ = true;
    end_ = begin_ + (n > 0 ? n : 0);
    return n > 0;
}

bool HpglLexer::ensure(std::int64_t n)
{
    if (end_ - p_ >= n)
        return true;
    if (!device_ || readFailed_)
        return false;
    // Keep the bytes not yet read at the front and read on behind them.
    keepCaptured();
    const std::int64_t kept = end_ - p_;
    base_ += p_ - begin_;
    std::memmove(block_.get(), p_, static_cast<std::size_t>(kept));
    begin_ = p_ = captureFrom_ = block_.get();
    end_ = begin_ + kept;
    while (end_ - p_ < n) {
        const qint64 got =
            device_->read(const_cast<char*>(end_), std::min<std::int64_t>(blockSize_, LookAhead));
        if (got < 0)
            readFailed_ = true;
        if (got <= 0)
            return false;
        end_ += got;
    }
    return true;
}

HpglLexer::Next HpglLexer::next(char mnemonic[2], std::int64_t& offset)
{
    for (;;) {
        const int c = peekByte();
        if (c < 0)
            return Next::End;
        if (c == Esc) {
            ++p_;
            skipEscape();
            continue;
        }
        if (pclPart_) {
            ++p_;
            continue;
        }
        if (isSeparator(c) || c == ';') {
            ++p_;
            continue;
        }
        if (c == '@') { // a PJL line after a universal exit
            skipLine();
            continue;
        }
        offset = this->offset();
        if (capturing_) {
            captured_.clear();
            captureFrom_ = p_;
        }
        if (isHpglLetter(c)) {
            getByte();
            const int d = peekByte();
            if (isHpglLetter(d)) {
                ++p_;
                mnemonic[0] = static_cast<char>(c & ~0x20);
                mnemonic[1] = static_cast<char>(d & ~0x20);
                return Next::Mnemonic;
            }
            return Next::Stray;
        }
        // Anything else: the whole run up to the next command counts once.
        while (true) {
            const int e = peekByte();
            if (e < 0 || e == ';' || e == Esc || isHpglLetter(e))
                break;
            getByte();
        }
        return Next::Stray;
    }
}

void HpglLexer::skipLine()
{
    for (int c = peekByte(); c >= 0 && c != '\n'; c = peekByte())
        ++p_;
}

// [+-]digits[.digits] as escapes carry them; false when there is none.
bool HpglLexer::readEscapeValue(double& value)
{
    bool negative = false;
    int c = peekByte();
    if (c == '+' || c == '-') {
        negative = c == '-';
        ++p_;
        c = peekByte();
    }
    bool any = false;
    double v = 0.0;
    while (isDigit(c)) {
        any = true;
        if (v < 1e12)
            v = v * 10.0 + (c - '0');
        ++p_;
        c = peekByte();
    }
    if (c == '.') {
        ++p_;
        while (isDigit(peekByte()))
            ++p_;
    }
    value = negative ? -v : v;
    return any;
}

void HpglLexer::skipEscape()
{
    const int c = peekByte();
    if (c < 0)
        return;
    ++p_;
    if (c == '%') {
        // ESC%#A enters PCL, ESC%#B (and the universal exit ESC%-12345X) leave it.
        double v = 0;
        readEscapeValue(v);
        const int f = peekByte();
        if (f == 'A' || f == 'a')
            pclPart_ = true;
        else if (f == 'B' || f == 'b' || f == 'X' || f == 'x')
            pclPart_ = false;
        if (f >= 0x40 && f <= 0x7E)
            ++p_;
        return;
    }
    if (c == '.') {
        // Device control: ESC.x, some with parameters up to ":".
        const int f = peekByte();
        if (f < 0)
            return;
        ++p_;
        if (f == '@' || f == 'H' || f == 'I' || f == 'M' || f == 'N' || f == 'P' || f == 'S' ||
            f == 'T' || f == 'U') {
            for (int n = 0; n < 256; ++n) {
                const int e = peekByte();
                if (e < 0 ||
                    !(isDigit(e) || e == ';' || e == ' ' || e == '+' || e == '-' || e == ':')) {
                    break;
                }
                ++p_;
                if (e == ':')
                    break;
            }
        }
        return;
    }
    if (c >= 0x21 && c <= 0x2F) {
        // A parameterised PCL escape: ESC, a parameter byte, a group byte, then values each
        // followed by a letter; lower case continues, upper case ends. W carries data bytes.
        const int group = peekByte();
        if (group >= 0x60 && group <= 0x7E)
            ++p_;
        for (int n = 0; n < 64; ++n) {
            double v = 0;
            readEscapeValue(v);
            const int f = peekByte();
            if (f < 0x40 || f > 0x7E)
                return;
            ++p_;
            if (f == 'W' || f == 'w' || (c == '&' && group == 'p' && (f == 'X' || f == 'x'))) {
                for (double left = v; left > 0 && peekByte() >= 0; left -= 1)
                    ++p_;
            }
            if (f < 0x60)
                return;
        }
    }
    // Otherwise a two-byte escape such as ESC E: done.
}

HpglLexer::Param HpglLexer::numberSlowly(double& value)
{
    int c = peekByte();
    while (isSeparator(c)) {
        getByte();
        c = peekByte();
    }
    if (c < 0 || c == Esc || isHpglLetter(c))
        return Param::End;
    if (c == ';') {
        getByte();
        return Param::End;
    }
    bool negative = false;
    if (c == '+' || c == '-') {
        negative = c == '-';
        getByte();
        c = peekByte();
    }
    bool any = false;
    double v = 0.0;
    while (isDigit(c)) {
        any = true;
        v = v * 10.0 + (c - '0');
        getByte();
        c = peekByte();
    }
    if (c == '.') {
        getByte();
        c = peekByte();
        double scale = 0.1;
        while (isDigit(c)) {
            any = true;
            v += (c - '0') * scale;
            scale *= 0.1;
            getByte();
            c = peekByte();
        }
    }
    if (!any)
        return Param::Bad;
    // An exponent, as some tools write small numbers ("4.5e-09"). E followed by a letter is
    // the next command (EA, EP, ER...), never an exponent.
    if ((c == 'e' || c == 'E') && ensure(2)) {
        const bool signed_ = p_[1] == '+' || p_[1] == '-';
        const bool hasExponent = signed_ ? ensure(3) && isDigit(p_[2]) : isDigit(p_[1]);
        if (hasExponent) {
            getByte();
            bool negativeExponent = false;
            c = peekByte();
            if (c == '+' || c == '-') {
                negativeExponent = c == '-';
                getByte();
                c = peekByte();
            }
            int exponent = 0;
            while (isDigit(c)) {
                exponent = std::min(exponent * 10 + (c - '0'), 999);
                getByte();
                c = peekByte();
            }
            v *= std::pow(10.0, negativeExponent ? -exponent : exponent);
        }
    }
    value = negative ? -v : v;
    return Param::Number;
}

void HpglLexer::skipRest()
{
    for (;;) {
        const int c = peekByte();
        if (c < 0 || c == Esc || isHpglLetter(c))
            return;
        getByte();
        if (c == ';')
            return;
        if (c == '"') {
            for (int q = peekByte(); q >= 0; q = peekByte()) {
                getByte();
                if (q == '"')
                    break;
            }
        }
    }
}

} // namespace ductora
