#include "HpglCopies.h"

#include <QRegularExpression>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace ductora::test {
namespace {

constexpr char Esc = '\x1b';
constexpr char Etx = '\x03';

bool isLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// The end of the escape sequence that starts at `i`: ESC E, ESC %-12345X, ESC &l1O (lower-case
// letters join further groups), and the plotter's device control ESC .I81;;17: or ESC .Y.
int escapeEnd(const QByteArray& b, int i)
{
    const int n = b.size();
    int j = i + 1;
    if (j >= n)
        return n;
    const char kind = b[j++];
    if (kind == '.') {
        if (j < n)
            ++j; // the instruction letter
        int k = j;
        while (k < n && (b[k] == ';' || b[k] == '-' || (b[k] >= '0' && b[k] <= '9')))
            ++k;
        return (k < n && b[k] == ':') ? k + 1 : j;
    }
    if (kind < '!' || kind > '/')
        return j; // a two-byte escape
    if (j < n && b[j] >= '`' && b[j] <= '~')
        ++j; // the group letter
    while (j < n) {
        while (j < n && (b[j] == '-' || b[j] == '+' || b[j] == '.' || (b[j] >= '0' && b[j] <= '9')))
            ++j;
        if (j >= n)
            return n;
        const char terminator = b[j++];
        if (!(terminator >= '`' && terminator <= '~'))
            return j; // an upper-case letter ends the sequence
    }
    return n;
}

// Walks the commands of the file; `visit(mnemonic upper-cased, start, end)` gets every one,
// `end` past its ";" when it has one.
void scanCommands(const QByteArray& b,
                  const std::function<void(const QByteArray&, int, int)>& visit)
{
    const int n = b.size();
    char terminator = Etx;
    int i = 0;
    while (i < n) {
        const char c = b[i];
        if (c == Esc) {
            i = escapeEnd(b, i);
            continue;
        }
        if (!isLetter(c) || i + 1 >= n || !isLetter(b[i + 1])) {
            ++i;
            continue;
        }
        const QByteArray mnemonic = b.mid(i, 2).toUpper();
        const int start = i;
        int j = i + 2;
        if (mnemonic == "LB" || mnemonic == "BL") {
            while (j < n && b[j] != terminator)
                ++j;
            j = qMin(j + 1, n);
        } else if (mnemonic == "PE") {
            while (j < n && b[j] != ';')
                ++j;
            j = qMin(j + 1, n);
        } else if (mnemonic == "DT" || mnemonic == "SM") {
            const bool takesChar = j < n && b[j] != ';' && b[j] != '\n' && b[j] != '\r';
            if (mnemonic == "DT")
                terminator = takesChar ? b[j] : Etx;
            if (takesChar)
                ++j;
            while (j < n && !isLetter(b[j]) && b[j] != ';' && b[j] != Esc)
                ++j;
            if (j < n && b[j] == ';')
                ++j;
        } else {
            bool quoted = false;
            while (j < n) {
                if (b[j] == '"')
                    quoted = !quoted;
                else if (!quoted && (isLetter(b[j]) || b[j] == ';' || b[j] == Esc))
                    break;
                ++j;
            }
            if (j < n && b[j] == ';')
                ++j;
        }
        visit(mnemonic, start, j);
        i = j;
    }
}

} // namespace

QByteArray withoutCommands(const QByteArray& hpgl, const QList<QByteArray>& mnemonics)
{
    QByteArray copy;
    copy.reserve(hpgl.size());
    int kept = 0;
    scanCommands(hpgl, [&](const QByteArray& mnemonic, int start, int end) {
        if (!mnemonics.contains(mnemonic))
            return;
        copy += hpgl.mid(kept, start - kept);
        kept = end;
    });
    copy += hpgl.mid(kept);
    return copy;
}

bool holdsCommand(const QByteArray& hpgl, const QByteArray& mnemonic)
{
    bool found = false;
    scanCommands(hpgl, [&](const QByteArray& m, int, int) { found = found || m == mnemonic; });
    return found;
}

const QList<QByteArray>& drawingCommands()
{
    static const QList<QByteArray> drawing = {"PD", "PA", "PR", "PU", "PE", "CI", "AA", "AR", "AT",
                                              "RT", "EA", "ER", "RA", "RR", "WG", "EW", "FP", "EP",
                                              "PM", "BZ", "BR", "PG", "CP", "LB", "BL", "PB"};
    return drawing;
}

QList<QByteArray> pagesOf(const QByteArray& hpgl)
{
    // Where each page ends (past its PG), and whether it draws anything.
    QList<int> ends;
    QList<bool> draws{false};
    scanCommands(hpgl, [&](const QByteArray& m, int, int end) {
        if (m == "PG") {
            ends << end;
            draws << false;
        } else if (m != "PU" && drawingCommands().contains(m)) {
            draws.last() = true;
        }
    });
    ends << int(hpgl.size());
    QList<std::pair<int, int>> pages;
    int start = 0;
    for (int i = 0; i < ends.size(); ++i) {
        if (draws[i])
            pages.append({start, ends[i]});
        else if (!pages.isEmpty())
            pages.last().second = ends[i]; // what follows a page's PG without drawing
        start = ends[i];
    }
    if (pages.size() <= 1)
        return {hpgl};
    QList<QByteArray> copies;
    for (const auto& [from, to] : pages)
        copies << withoutCommands(hpgl.left(from), drawingCommands()) + hpgl.mid(from, to - from);
    return copies;
}

namespace {

// "4.48966e-09" as "0.00000000448966": the mantissa's digits with the point moved.
QByteArray writtenOut(const QByteArray& mantissa, int exponent)
{
    QByteArray sign;
    QByteArray digits = mantissa;
    if (digits.startsWith('-') || digits.startsWith('+')) {
        if (digits[0] == '-')
            sign = "-";
        digits = digits.mid(1);
    }
    qsizetype point = digits.indexOf('.');
    if (point < 0)
        point = digits.size();
    digits.remove(point, 1);
    qsizetype newPoint = point + exponent;
    if (newPoint <= 0) {
        digits.prepend(QByteArray(-newPoint + 1, '0'));
        newPoint = 1;
    }
    if (newPoint >= digits.size())
        return sign + digits + QByteArray(newPoint - digits.size(), '0');
    return sign + digits.left(newPoint) + '.' + digits.mid(newPoint);
}

QByteArray withNumbersWrittenOut(const QByteArray& text)
{
    static const QRegularExpression exponent(
        QStringLiteral("([-+]?(?:\\d+\\.?\\d*|\\.\\d+))[eE]([-+]?\\d+)"));
    QByteArray out;
    qsizetype kept = 0;
    const QString latin = QString::fromLatin1(text);
    for (const QRegularExpressionMatch& m : exponent.globalMatch(latin)) {
        out += text.mid(kept, m.capturedStart() - kept);
        out += writtenOut(m.captured(1).toLatin1(), m.captured(2).toInt());
        kept = m.capturedEnd();
    }
    return out + text.mid(kept);
}

} // namespace

namespace {

// A circle of radius 0 (KiCad's small round pads: PM0; CI 0; PM2; FP; EP;) edges a dot of the
// pen on paper, as every zero-length line does; hp2xx draws nothing there. A radius of one
// plotter unit gives hp2xx the dot.
QByteArray withDotsForZeroCircles(const QByteArray& part)
{
    static const QRegularExpression zeroCircle(QStringLiteral("(?<=CI)\\s*0+(\\.0*)?(?=\\s*[;,])"));
    QString text = QString::fromLatin1(part);
    text.replace(zeroCircle, QStringLiteral(" 1"));
    return text.toLatin1();
}

// The numbers of a command's parameters (commas or blanks between them), or nothing when
// something else stands among them.
std::optional<std::vector<double>> numbersOf(const QByteArray& parameters)
{
    std::vector<double> numbers;
    for (const QByteArray& token : parameters.simplified().replace(' ', ',').split(',')) {
        if (token.isEmpty())
            continue;
        bool ok = false;
        numbers.push_back(token.toDouble(&ok));
        if (!ok)
            return std::nullopt;
    }
    return numbers;
}

// The pen's walk, where hp2xx draws it otherwise than a plotter:
// - A pen lowered onto the point where it stands (PU2000,6000;PD2000,6000;) draws a line of
//   no length, which a plotter draws as a dot; hp2xx leaves that line out, but draws a PD
//   without a pair as a dot. Such a PD is written as PD; wherever the pen's place is known:
//   followed through PA, PR, PU and PD given as plain numbers, and through the commands that
//   neither move the pen nor change the units. Anything else forgets the place.
// - In polygon mode, hp2xx edges the lines to corners given by PA or PR with the pen up, which
//   EP leaves out; they are written as PA;PU... (PR;PU...), the same corners with the pen up.
QByteArray withPenMovesForHp2xx(const QByteArray& hpgl)
{
    static const QList<QByteArray> keepThePlace = {"SP", "LT", "PW", "PT", "WU", "VS", "LO", "DT",
                                                   "SI", "SR", "SL", "DI", "DR", "DV", "ES", "CS",
                                                   "CA", "SS", "SA", "SD", "AD", "FT", "PC", "NP",
                                                   "UL", "LA", "MC", "TR", "CF", "FP", "EP", "CI"};
    std::optional<std::pair<double, double>> place;
    bool absolute = true;
    bool penDown = false;
    bool polygonMode = false; // points go to the polygon buffer: nothing is drawn
    QByteArray copy;
    int kept = 0;
    scanCommands(hpgl, [&](const QByteArray& m, int start, int end) {
        const bool moves = m == "PA" || m == "PR" || m == "PU" || m == "PD";
        if (!moves) {
            if (m == "IN" || m == "DF") {
                absolute = true;
                penDown = polygonMode = false;
            } else if (m == "PM") {
                const QByteArray mode = hpgl.mid(start + 2, end - start - 2).trimmed();
                if (mode.startsWith('2'))
                    polygonMode = false; // PM2 leaves, PM1 closes an outline, PM0 enters
                else if (!mode.startsWith('1'))
                    polygonMode = true;
            }
            if (!keepThePlace.contains(m))
                place.reset();
            return;
        }
        QByteArray parameters = hpgl.mid(start + 2, end - start - 2);
        if (parameters.endsWith(';'))
            parameters.chop(1);
        const std::optional<std::vector<double>> numbers = numbersOf(parameters);
        if (m == "PA" || m == "PR")
            absolute = m == "PA";
        if (polygonMode && !penDown && m != "PU" && m != "PD" && !parameters.trimmed().isEmpty()) {
            copy += hpgl.mid(kept, start - kept) + m + ";PU" + hpgl.mid(start + 2, end - start - 2);
            kept = end;
        }
        const bool lowering = m == "PD" && !penDown;
        penDown = m == "PD" || (penDown && m != "PU");
        if (!numbers || numbers->size() % 2 != 0) {
            place.reset();
            return;
        }
        bool stays = place.has_value() && !numbers->empty();
        for (std::size_t i = 0; place && i < numbers->size(); i += 2) {
            const std::pair<double, double> to =
                absolute
                    ? std::pair{(*numbers)[i], (*numbers)[i + 1]}
                    : std::pair{place->first + (*numbers)[i], place->second + (*numbers)[i + 1]};
            stays = stays && to == *place;
            place = to;
        }
        if (absolute && !numbers->empty() && !place)
            place = std::pair{numbers->at(numbers->size() - 2), numbers->back()};
        if (!lowering || !stays || polygonMode)
            return;
        copy += hpgl.mid(kept, start - kept) + "PD;";
        kept = end;
    });
    return copy + hpgl.mid(kept);
}

QByteArray parametersForHp2xx(const QByteArray& part)
{
    return withDotsForZeroCircles(withNumbersWrittenOut(part));
}

} // namespace

QByteArray forHp2xx(const QByteArray& original)
{
    const QByteArray hpgl = withPenMovesForHp2xx(original);
    // Where labels, encoded polylines and escapes lie, so that only parameters are rewritten;
    // where an IP goes: after each IN (or at the start) whose SC comes before any IP.
    QList<std::pair<int, int>> untouched;
    QList<int> defaultFrames;
    int lastIn = 0;
    bool framed = false; // an IP, or the default frame already added, since the last IN
    scanCommands(hpgl, [&](const QByteArray& m, int start, int end) {
        if (m == "LB" || m == "BL" || m == "PE")
            untouched.append({start, end});
        if (m == "IN") {
            lastIn = end;
            framed = false;
        } else if (m == "IP") {
            framed = true;
        } else if (m == "SC" && !framed) {
            defaultFrames << lastIn;
            framed = true;
        }
    });
    QByteArray copy;
    int kept = 0;
    const auto copyUpTo = [&](int to) {
        for (const auto& [start, end] : untouched) {
            if (end <= kept || start >= to)
                continue;
            copy += parametersForHp2xx(hpgl.mid(kept, start - kept));
            copy += hpgl.mid(start, end - start);
            kept = end;
        }
        if (to > kept)
            copy += parametersForHp2xx(hpgl.mid(kept, to - kept));
        kept = std::max(kept, to);
    };
    for (const int at : defaultFrames) {
        copyUpTo(at);
        copy += "IP250,596,10250,7796;";
    }
    copyUpTo(int(hpgl.size()));
    return copy;
}

} // namespace ductora::test
