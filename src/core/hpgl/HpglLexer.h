#pragma once

#include <QIODevice>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

namespace ductora {

// Cuts HP-GL bytes into mnemonics and parameters. The bytes come either from one block in
// memory or from a device read in blocks, so that a large file is never held whole.
//
// A command is two letters in either case; its parameters are numbers separated by commas,
// blanks, line breaks or a sign, and it ends at ";", at the next letter, at an escape or at
// the end of the bytes. Between commands, PCL escapes, HP-GL/2 wrappers (ESC%-1B, ESC%0B,
// ESC E, UEL and PJL lines), RS-232 device control (ESC.x) and stray separators are passed
// over; the bytes of a PCL part (after ESC%#A, up to the next ESC%#B) are not HP-GL.
class HpglLexer {
public:
    explicit HpglLexer(std::string_view bytes);
    HpglLexer(QIODevice* device, std::int64_t blockSize);

    // A stray byte between commands (not a separator, not an escape) is reported to the caller
    // through this, with its offset, so that it can be counted once per run of such bytes.
    enum class Next { Mnemonic, Stray, End };
    // Moves to the next command. On Mnemonic, mnemonic holds its two letters in upper case and
    // offset where it starts.
    Next next(char mnemonic[2], std::int64_t& offset);

    enum class Param { Number, End, Bad };
    // The next numeric parameter of the current command. End when the command has no more
    // (its ";" is consumed, a following letter or escape is not); Bad for a byte that cannot
    // start a number (the caller then skips the rest with skipRest()).
    Param number(double& value)
    {
        if (const char* q = quickNumber(p_, value)) {
            p_ = q;
            return Param::Number;
        }
        return numberSlowly(value);
    }
    // Two numbers the quick way, as most pairs come; false (nothing read) when either needs
    // the careful way of number(). Numbers read so are whole and below QuickLimit in size.
    static constexpr int MostQuickDigits = 9;
    static constexpr double QuickLimit = 999'999'999.0;
    bool pair(double& x, double& y)
    {
        const char* q = quickNumber(p_, x);
        if (q)
            q = quickNumber(q, y);
        if (!q)
            return false;
        p_ = q;
        return true;
    }
    // Skips the rest of the current command, quoted strings included.
    void skipRest();

    // Raw bytes for label text, encoded polylines and terminators: -1 at the end.
    int peekByte()
    {
        if (p_ == end_ && !refill())
            return -1;
        return static_cast<unsigned char>(*p_);
    }
    int getByte()
    {
        const int c = peekByte();
        if (c >= 0)
            ++p_;
        return c;
    }
    std::int64_t offset() const { return base_ + (p_ - begin_); }

    // While on, the bytes read since the current command began are kept (up to a short
    // length) so that a command that is not understood can be shown. They are taken from the
    // block only when asked for or when the block is about to change, not byte by byte.
    void startCapture(bool on)
    {
        capturing_ = on;
        captured_.clear();
        captureFrom_ = p_;
    }
    std::string captured() const;

    bool readFailed() const { return readFailed_; }

private:
    // Most numbers lie whole in the block after a comma or a line break: a whole number of up
    // to MostQuickDigits digits is read straight from it, up to eight digits at once. Returns where
    // it ends, or null for anything else (near the end of the block, more than three separators
    // before it, a fraction, an exponent, no number), which numberSlowly() then reads instead;
    // both ways give a number the same value.
    const char* quickNumber(const char* q, double& value) const
    {
        // Room for three separators, a sign, the digits and the byte after them.
        if (end_ - q < 24)
            return nullptr;
        // Branches here, not sums: the bytes' addresses then do not wait on one another.
        if (QuickGap[static_cast<unsigned char>(*q)]) {
            ++q;
            if (QuickGap[static_cast<unsigned char>(*q)]) {
                ++q;
                if (QuickGap[static_cast<unsigned char>(*q)])
                    ++q;
            }
        }
        bool negative = false;
        if (*q == '-' || *q == '+')
            negative = *q++ == '-';
        std::uint64_t bytes;
        std::memcpy(&bytes, q, sizeof bytes);
        const std::uint64_t values = lessZeros(bytes);
        const int n = leadingDigits(values);
        std::uint64_t whole;
        if (n < 8) {
            if (n == 0)
                return nullptr;
            whole = digitsValue(values, n);
            q += n;
        } else {
            whole = 0;
            const char* digits = q;
            while (static_cast<unsigned char>(*q - '0') < 10 && q - digits < MostQuickDigits)
                whole = whole * 10 + static_cast<unsigned>(*q++ - '0');
            if (static_cast<unsigned char>(*q - '0') < 10)
                return nullptr;
        }
        if (FractionOrExponent[static_cast<unsigned char>(*q)])
            return nullptr;
        // Exact as a double, and negated by its sign bit alone ("-0" is -0.0).
        const double magnitude = double(static_cast<std::int64_t>(whole));
        value = std::bit_cast<double>(std::bit_cast<std::uint64_t>(magnitude) |
                                      (std::uint64_t(negative) << 63));
        return q;
    }
    // The separators quickNumber() passes over, and the bytes after digits that make the
    // number more than a whole one.
    static constexpr std::array<bool, 256> QuickGap = [] {
        std::array<bool, 256> gap{};
        gap[','] = gap[' '] = gap['\r'] = gap['\n'] = true;
        return gap;
    }();
    static constexpr std::array<bool, 256> FractionOrExponent = [] {
        std::array<bool, 256> goesOn{};
        goesOn['.'] = goesOn['e'] = goesOn['E'] = true;
        return goesOn;
    }();
    // The eight bytes (in memory order) less '0' each: a digit becomes its value.
    static std::uint64_t lessZeros(std::uint64_t bytes) { return bytes - 0x3030303030303030u; }
    // How many of the eight bytes are digits before the first other byte, all eight tested at
    // once on lessZeros() of them.
    static int leadingDigits(std::uint64_t values)
    {
        if constexpr (std::endian::native != std::endian::little)
            return 8; // the caller reads on one by one
        // A digit's byte is now 0..9; any other is 10 or more, its high bit set with 0x76
        // added or already. Borrows and carries only reach bytes after a non-digit, which are
        // never counted.
        const std::uint64_t other = ((values + 0x7676767676767676u) | values) & 0x8080808080808080u;
        return std::countr_zero(other) / 8; // 8 when all are digits
    }
    // The value of the first n (1 to 7) digits of lessZeros().
    static std::uint64_t digitsValue(std::uint64_t values, int n)
    {
        // The first byte is the leading digit: moved up, the later bytes drop out and the
        // bytes let in are leading zeros.
        std::uint64_t v = values << (64 - 8 * n);
        // Neighbours joined pairwise, each step one multiplication: a * 10 + b for the bytes,
        // then for the pairs of bytes a * 100 + b, then a * 10000 + b for the halves.
        v = (v * (10 * 256 + 1)) >> 8;
        v = ((v & 0x00FF00FF00FF00FFu) * (100 * 65536 + 1)) >> 16;
        return ((v & 0x0000FFFF0000FFFFu) * (10000 * 4294967296u + 1)) >> 32;
    }
    bool refill();
    // At least n bytes from the current one on, when the bytes have them (n <= LookAhead).
    bool ensure(std::int64_t n);
    static constexpr std::int64_t LookAhead = 16;
    // Keeps what the capture has read of the block before the block changes.
    void keepCaptured();
    void skipEscape();
    void skipLine();
    bool readEscapeValue(double& value);
    Param numberSlowly(double& value);

    static constexpr std::size_t MaxCaptured = 40;

    const char* begin_ = nullptr;
    const char* p_ = nullptr;
    const char* end_ = nullptr;
    std::int64_t base_ = 0; // offset of begin_ in the bytes
    QIODevice* device_ = nullptr;
    std::int64_t blockSize_ = 0;
    std::unique_ptr<char[]> block_;
    bool readFailed_ = false;
    bool pclPart_ = false;
    bool capturing_ = false;
    const char* captureFrom_ = nullptr; // the first byte of the block not yet in captured_
    std::string captured_;
};

inline bool isHpglLetter(int c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

} // namespace ductora
