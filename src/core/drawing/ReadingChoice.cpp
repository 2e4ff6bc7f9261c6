#include "drawing/ReadingChoice.h"

#include "drawing/Loader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <utility>

namespace ductora {
namespace {

// Control codes a plot file may carry: white space, ESC (PCL and device escapes), ETX (the
// label terminator), SO and SI (character set shifts in labels), BS (overstrike in labels).
bool plotFileControl(unsigned char c)
{
    return c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r' || c == 0x1B ||
           c == 0x03 || c == 0x0E || c == 0x0F || c == 0x08;
}

// More than one byte in a hundred of control codes no plot file uses: an executable is
// mostly NUL bytes, compressed data (PNG, JPEG, ZIP) holds them at about one in ten. A few
// stray bytes (NUL padding, as some old drivers send, or a slip of the keyboard) do not count.
bool looksBinary(std::string_view head)
{
    constexpr std::size_t AFew = 16;
    std::size_t stray = 0;
    for (const char b : head) {
        const unsigned char c = static_cast<unsigned char>(b);
        if ((c < 0x20 && !plotFileControl(c)) || c == 0x7F)
            ++stray;
    }
    return stray > AFew && stray * 100 > head.size();
}

// HP-GL commands that drawing programs write and the machine's own files never hold.
constexpr std::string_view HpglOnly =
    "AA AR AT BR BZ CI CP CS CA CT DF DI DR DT DV EA ER EP EW FP FT IN IP IR IW LA LB LO LT "
    "PE PM PR PS PW PT PC PG RA RO RR RT SA SC SD AD SI SL SM SR SS TD UL WG WU NP MC BL PB "
    "ES TL XT YT DC DP OA OC OD OE OF OH OI OO OP OS OW CC CR";

bool isHpglOnly(char a, char b)
{
    for (std::size_t i = 0; i + 1 < HpglOnly.size(); i += 3)
        if (HpglOnly[i] == a && HpglOnly[i + 1] == b)
            return true;
    return false;
}

bool isUpper(char c)
{
    return c >= 'A' && c <= 'Z';
}
bool isLower(char c)
{
    return c >= 'a' && c <= 'z';
}
bool isLetter(char c)
{
    return isUpper(c) || isLower(c);
}
char upper(char c)
{
    return isLower(c) ? static_cast<char>(c - 'a' + 'A') : c;
}

// A mnemonic of either language at `at`, in either case.
bool mnemonicAt(std::string_view text, std::size_t at)
{
    if (at + 1 >= text.size())
        return false;
    const char a = upper(text[at]);
    const char b = upper(text[at + 1]);
    const bool own = (a == 'S' && b == 'P') || (a == 'P' && (b == 'U' || b == 'D' || b == 'A'));
    return own || isHpglOnly(a, b);
}
bool isNumberStart(char c)
{
    return (c >= '0' && c <= '9') || c == '.' || c == '+' || c == '-';
}

// How many numbers a parameter text holds ("100,0,100,200" holds four).
int numbersIn(std::string_view parameters)
{
    int count = 0;
    bool inNumber = false;
    for (const char c : parameters) {
        const bool part = isNumberStart(c) || c == 'e' || c == 'E';
        if (part && !inNumber && isNumberStart(c))
            ++count;
        inNumber = part;
    }
    return count;
}

bool holdsHpgl(std::string_view head)
{
    // Several pairs in one command are the weaker sign: the machine's own reading takes the
    // first pair and ignores the rest, and its files may hold them. BK, the machine's own
    // command that HP-GL does not have, outweighs it.
    bool severalPairs = false;
    bool background = false;
    std::size_t i = 0;
    while (i + 1 < head.size()) {
        const char a = head[i];
        const char b = head[i + 1];
        if (a == 0x1B)
            return true;
        // A command starts with two letters that do not continue a word.
        const bool starts = isLetter(a) && isLetter(b) && (i == 0 || !isLetter(head[i - 1]));
        if (!starts) {
            ++i;
            continue;
        }
        const char A = upper(a);
        const char B = upper(b);
        std::size_t end = i + 2;
        while (end < head.size() && head[end] != ';' && !isLetter(head[end]) && head[end] != 0x1B)
            ++end;
        const std::string_view parameters = head.substr(i + 2, end - i - 2);
        // Lower case is HP-GL too ("in;sp1;pa0,0"), but prose is lower case as well: only a
        // mnemonic followed at once by a parameter or ";" counts.
        const bool lower = isLower(a) || isLower(b);
        const bool plain =
            !lower || (i + 2 < head.size() && (head[i + 2] == ';' || isNumberStart(head[i + 2])));
        if (plain) {
            if (isHpglOnly(A, B))
                return true;
            const bool coordinate = A == 'P' && (B == 'U' || B == 'D' || B == 'A');
            const bool known = coordinate || (A == 'S' && B == 'P');
            if (coordinate && numbersIn(parameters) > 2)
                severalPairs = true;
            if (A == 'B' && B == 'K' && !lower)
                background = true;
            // Ended by a line break or by the next command rather than by ";".
            const bool followed = end < head.size() && (head[end] == 0x1B || mnemonicAt(head, end));
            if (known && followed &&
                (numbersIn(parameters) > 0 ||
                 parameters.find_first_of("\r\n") != std::string_view::npos))
                return true;
        }
        i = end;
    }
    return severalPairs && !background;
}

QString notADrawing(const QString& path)
{
    return QStringLiteral("The file \"%1\" is not a drawing: it holds binary data (a program or "
                          "an image, perhaps), not plotter commands.")
        .arg(QDir::toNativeSeparators(path));
}

} // namespace

FileLook lookAt(std::string_view head)
{
    return FileLook{looksBinary(head), holdsHpgl(head)};
}

bool readDrawingByContent(const QString& path, const QString& title, std::int32_t boardWidth,
                          std::int32_t boardHeight, DrawingDocument& out, QString* error,
                          const PenTable<Color>& penColors)
{
    DrawingDocument own;
    if (!readDrawing(path, title, boardWidth, boardHeight, own, error, DrawingReading::Dialect))
        return false;
    if (own.Report.Unrecognised == 0 && hasSomethingToPlot(own)) {
        out = std::move(own);
        return true;
    }
    // A pipe cannot be read twice: what came through it keeps the machine's own reading.
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) {
        out = std::move(own);
        return true;
    }
    const QByteArray head = file.read(LookedAtBytes);
    const FileLook look = lookAt(std::string_view(head.constData(), std::size_t(head.size())));
    if (look.binary) {
        if (error)
            *error = notADrawing(path);
        return false;
    }
    // Nothing of HP-GL: the machine's own reading, with what it did not understand.
    if (!look.holdsHpgl) {
        out = std::move(own);
        return true;
    }
    if (!readDrawing(path, title, boardWidth, boardHeight, out, error, DrawingReading::Hpgl,
                     penColors))
        return false;
    out.ReadingNote = NotADuctoraDrawing;
    return true;
}

} // namespace ductora
