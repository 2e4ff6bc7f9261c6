#include "drawing/PlotReader.h"

#include "common/CommandRoom.h"
#include "common/Rounding.h"
#include "common/TextValue.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>

namespace ductora {
namespace {

constexpr qint64 BlockSize = 64 * 1024;

const char* findSemicolon(const char* from, const char* end)
{
    return static_cast<const char*>(std::memchr(from, ';', static_cast<std::size_t>(end - from)));
}

// The text from `from` up to (not including) `to`, both offsets into `text`.
std::string_view slice(std::string_view text, std::size_t from, std::size_t to)
{
    return text.substr(from, to - from);
}

// How much of a command not understood the report keeps.
constexpr std::size_t ShownText = 40;

// A coordinate's text as a person writes it: nothing, or a number with blanks about it, up
// to the "," or ";" that ends it (further pairs after a "," are the format's to ignore).
// Text such as "abc", "12x" or a carriage return reads as something the writer did not mean.
bool isCleanNumber(std::string_view text, bool holdsNumber)
{
    bool blank = true;
    for (const char c : text) {
        if (c == ' ' || c == '\t' || c == '\n' || c == ';')
            continue;
        blank = false;
        if (c == '&')
            return holdsNumber; // &H or &O: a whole number in hexadecimal or octal
        const bool numeric = (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.' ||
                             c == 'e' || c == 'E' || c == ',';
        if (!numeric)
            return false;
    }
    return blank || holdsNumber;
}

QString failure(const QString& path, const QString& reason)
{
    return QStringLiteral("The drawing \"%1\" cannot be read: %2.")
        .arg(QDir::toNativeSeparators(path), reason);
}

} // namespace

PlotDecoder::PlotDecoder(DrawingDocument& out) : out_(out)
{
    out_.Commands.clear();
    out_.PensUsed = {};
    out_.MaxX = 0;
    out_.MaxY = 0;
    out_.Report = LoadReport();
}

void PlotDecoder::feed(std::string_view bytes)
{
    const char* const begin = bytes.data();
    const char* p = begin;
    const char* const end = p + bytes.size();
    const std::int64_t base = fed_;
    fed_ += static_cast<std::int64_t>(bytes.size());
    while (p < end) {
        const char* semi = findSemicolon(p, end);
        if (!semi) {
            if (pending_.empty())
                pendingStart_ = base + (p - begin);
            pending_.append(p, static_cast<std::size_t>(end - p));
            return;
        }
        const std::size_t length = static_cast<std::size_t>(semi - p) + 1;
        if (pending_.empty()) {
            offset_ = base + (p - begin);
            decode(std::string_view(p, length));
        } else {
            offset_ = pendingStart_;
            pending_.append(p, length);
            decode(pending_);
            pending_.clear();
        }
        p = semi + 1;
    }
}

void PlotDecoder::decode(std::string_view text)
{
    PlotCommand& c = out_.Commands.emplace_back();
    c.Mnemonic = MnemonicText(text.substr(0, 2));
    const std::string_view m = c.Mnemonic.view();
    const std::size_t L = text.size();

    if (m == "SP") {
        // The pen is the number plus one, brought down once by 8 when above 8.
        float p = static_cast<float>(TextValue(text.substr(2)) + 1.0);
        if (p > 8.0f)
            p = static_cast<float>(static_cast<double>(p) - 8.0);
        const std::optional<std::int32_t> pen = tryRoundToInt32(p);
        if (pen && PenTable<bool>::isPen(*pen)) {
            c.Arg1 = p;
            out_.PensUsed[*pen] = true;
        } else {
            noteUnrecognised(text);
        }
        return;
    }
    const bool coordinate = m == "PU" || m == "PD" || m == "PA";
    if (L <= 3) {
        if (!coordinate && !(m == "BK"))
            noteUnrecognised(text);
        return;
    }

    const std::size_t comma = text.find(',');
    if (coordinate && comma != std::string_view::npos) {
        std::int64_t x = xTexts_.rounded(slice(text, 2, comma));
        std::int64_t y = yTexts_.rounded(text.substr(comma + 1));
        if (!CoordinateCache::isPlain(x) || !CoordinateCache::isPlain(y)) {
            noteUnrecognised(text);
            if (x == CoordinateCache::NoValue || y == CoordinateCache::NoValue)
                return;
            if (!CoordinateCache::isPlain(x))
                x -= CoordinateCache::Unclean;
            if (!CoordinateCache::isPlain(y))
                y -= CoordinateCache::Unclean;
        }
        c.Arg1 = static_cast<float>(x);
        c.Arg2 = static_cast<float>(y);
        out_.MaxX = std::max(out_.MaxX, static_cast<std::int32_t>(x));
        out_.MaxY = std::max(out_.MaxY, static_cast<std::int32_t>(y));
    } else if (m == "BK" && comma != std::string_view::npos) {
        c.Arg1 = static_cast<float>(TextValue(slice(text, 2, comma)));
    } else {
        noteUnrecognised(text);
    }
}

void PlotDecoder::noteUnrecognised(std::string_view text)
{
    out_.Report.noteUnrecognised(
        offset_, QString::fromLatin1(text.data(), qsizetype(std::min(text.size(), ShownText))));
}

std::int64_t PlotDecoder::CoordinateCache::store(std::string_view text, std::uint64_t key,
                                                 std::size_t slot)
{
    const std::optional<double> number = parseNumber(text);
    const std::optional<std::int32_t> v = tryRoundToInt32(number.value_or(0.0));
    const bool clean = isCleanNumber(text, number.has_value());
    if (key != 0) {
        keys_[slot] = key | (v ? FitsBit : 0) | (clean ? CleanBit : 0);
        values_[slot] = v.value_or(0);
    } else if (!keys_ && ++uses_ == 64) {
        // Worth a table only for drawings of more than a handful of coordinates.
        keys_ = std::make_unique<std::uint64_t[]>(SlotCount);
        values_ = std::make_unique<std::int32_t[]>(SlotCount);
    }
    if (!v)
        return NoValue;
    return clean ? *v : *v + Unclean;
}

std::size_t countCommands(std::string_view bytes)
{
    // Eight bytes at a time: a byte equal to ";" becomes 0, and each zero byte sets its top
    // bit in `zero` (exactly, with no false hits); the bits are summed per byte lane.
    constexpr std::uint64_t Ones = 0x0101010101010101ull;
    constexpr std::uint64_t Low7 = 0x7F7F7F7F7F7F7F7Full;
    const char* p = bytes.data();
    const char* const end = p + bytes.size();
    std::size_t n = 0;
    while (end - p >= 8) {
        std::uint64_t lanes = 0; // up to 255 per lane before it is emptied
        for (int i = 0; i < 255 && end - p >= 8; ++i, p += 8) {
            std::uint64_t word;
            std::memcpy(&word, p, 8);
            const std::uint64_t x = word ^ (Ones * ';');
            const std::uint64_t zero = ~(((x & Low7) + Low7) | x | Low7);
            lanes += zero >> 7;
        }
        // Pairs of byte lanes into 16-bit lanes, then one multiply adds the four of them.
        const std::uint64_t pairs =
            (lanes & 0x00FF00FF00FF00FFull) + ((lanes >> 8) & 0x00FF00FF00FF00FFull);
        n += static_cast<std::size_t>((pairs * 0x0001000100010001ull) >> 48);
    }
    for (; p < end; ++p)
        n += *p == ';';
    return n;
}

void readPlotText(std::string_view text, DrawingDocument& out)
{
    PlotDecoder decoder(out);
    reserveCommandRoom(out.Commands, likelyCommandCount(std::int64_t(text.size())));
    decoder.feed(text);
    decoder.finish();
}

bool readPlotFile(const QString& path, DrawingDocument& out, QString* error)
{
    auto fail = [&](const QString& reason) {
        if (error)
            *error = failure(path, reason);
        return false;
    };

    if (QFileInfo(path).isDir())
        return fail(QStringLiteral("it is a folder"));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return fail(file.errorString());

    const std::unique_ptr<char[]> block(new char[BlockSize]);
    // Hands the file to `use` block by block; false on a read error.
    auto eachBlock = [&](auto&& use) {
        for (;;) {
            const qint64 n = file.read(block.get(), BlockSize);
            if (n < 0)
                return false;
            if (n == 0)
                return true;
            use(std::string_view(block.get(), static_cast<std::size_t>(n)));
        }
    };
    PlotDecoder decoder(out);
    // One pass: the room for the commands is set aside from the file's size (nothing is known
    // of a pipe's), and the list grows beyond it only for a file of unusually short commands.
    reserveCommandRoom(out.Commands, likelyCommandCount(file.isSequential() ? 0 : file.size()));
    if (!eachBlock([&](std::string_view bytes) { decoder.feed(bytes); }))
        return fail(file.errorString());
    decoder.finish();
    return true;
}

float fitScale(std::int32_t MaxX, std::int32_t MaxY, std::int32_t BoardWidth,
               std::int32_t BoardHeight)
{
    const bool useX = MaxX > 0;
    const bool useY = MaxY > 0;
    const float sx = useX ? static_cast<float>(double(BoardWidth) / double(MaxX)) : 0.0f;
    const float sy = useY ? static_cast<float>(double(BoardHeight) / double(MaxY)) : 0.0f;
    if (useX && useY)
        return sx < sy ? sx : sy;
    if (useX)
        return sx;
    if (useY)
        return sy;
    return 1.0f;
}

} // namespace ductora
