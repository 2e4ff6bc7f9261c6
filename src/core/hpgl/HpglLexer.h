#pragma once

#include <QIODevice>

#include <algorithm>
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
        // Most numbers lie whole in the block, after a comma or a line break: read them straight
        // from it, keeping what the shown text of the command still lacks.
        {
            const char* q = p_;
            while (q < end_ && (*q == ',' || *q == ' ' || *q == '\r' || *q == '\n'))
                ++q;
            if (end_ - q < 20)
                return numberSlowly(value); // near the end of the block: the careful way
            bool negative = false;
            if (*q == '+' || *q == '-')
                negative = *q++ == '-';
            std::uint64_t whole = 0;
            const char* digits = q;
            const int n = leadingDigits(q, whole);
            if (n < 8) {
                q += n;
            } else {
                while (static_cast<unsigned char>(*q - '0') < 10 && q - digits < 15)
                    whole = whole * 10 + static_cast<unsigned>(*q++ - '0');
            }
            if (q > digits && static_cast<unsigned char>(*q - '0') >= 10 && *q != '.' &&
                (*q | 0x20) != 'e') {
                if (capturing_ && captured_.size() < MaxCaptured)
                    capture(p_, q);
                p_ = q;
                value = negative ? -double(whole) : double(whole);
                return Param::Number;
            }
        }
        return numberSlowly(value);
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
        if (c >= 0) {
            if (capturing_)
                capture(static_cast<char>(c));
            ++p_;
        }
        return c;
    }
    std::int64_t offset() const { return base_ + (p_ - begin_); }

    // While on, the bytes read are kept (up to a short length) so that a command that is not
    // understood can be shown.
    void startCapture(bool on)
    {
        capturing_ = on;
        captured_.clear();
    }
    const std::string& captured() const { return captured_; }

    bool readFailed() const { return readFailed_; }

private:
    // How many of the eight bytes at q (all readable) are digits before the first other byte,
    // all eight tested at once; below eight, `whole` is their value. Eight: nothing is set,
    // the caller reads on one by one.
    static int leadingDigits(const char* q, std::uint64_t& whole)
    {
        if constexpr (std::endian::native != std::endian::little)
            return 8;
        std::uint64_t bytes;
        std::memcpy(&bytes, q, sizeof bytes);
        constexpr std::uint64_t High = 0xF0F0F0F0F0F0F0F0u;
        constexpr std::uint64_t Zeros = 0x3030303030303030u;
        // A digit is 0x30..0x39: high half 3, and still 3 with 6 added. A carry out of a byte
        // only reaches bytes after a non-digit, which are never counted.
        const std::uint64_t other =
            ((bytes & High) ^ Zeros) | (((bytes + 0x0606060606060606u) & High) ^ Zeros);
        const int n = other == 0 ? 8 : std::countr_zero(other) / 8;
        if (n == 0 || n == 8)
            return n;
        // The first byte is the leading digit: moved up, the bytes let in are leading zeros.
        std::uint64_t v = (bytes << (64 - 8 * n)) & 0x0F0F0F0F0F0F0F0Fu;
        v = (v * 10 + (v >> 8)) & 0x00FF00FF00FF00FFu;
        v = (v * 100 + (v >> 16)) & 0x0000FFFF0000FFFFu;
        whole = (v * 10000 + (v >> 32)) & 0xFFFFFFFFu;
        return n;
    }
    bool refill();
    // At least n bytes from the current one on, when the bytes have them (n <= LookAhead).
    bool ensure(std::int64_t n);
    static constexpr std::int64_t LookAhead = 16;
    void capture(char c)
    {
        if (captured_.size() < MaxCaptured)
            captured_.push_back(c);
    }
    void capture(const char* from, const char* to)
    {
        const std::size_t room = MaxCaptured - std::min(captured_.size(), MaxCaptured);
        captured_.append(from, std::min(room, static_cast<std::size_t>(to - from)));
    }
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
    std::string captured_;
};

inline bool isHpglLetter(int c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

} // namespace ductora
