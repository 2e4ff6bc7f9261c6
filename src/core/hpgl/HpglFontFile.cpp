#include "hpgl/HpglFontFile.h"

#include <QFile>

namespace ductora {
namespace {

using Glyph = HpglFont::Glyph;

// Each coordinate is one character, its distance from 'R'; Hershey's y grows downwards from
// the glyph's centre line, and the roman capitals stand on y = 9.
constexpr char Origin = 'R';
constexpr int Baseline = 9;

int coordinate(char c)
{
    return static_cast<unsigned char>(c) - Origin;
}

// One glyph's pairs of characters after its number and count: the left and right bounds, then
// the vertices, " R" lifting the pen between strokes.
Glyph glyphOf(const QByteArray& pairs)
{
    Glyph g;
    const int left = coordinate(pairs[0]);
    g.advance = coordinate(pairs[1]) - left;
    bool penUp = true;
    for (qsizetype i = 2; i + 1 < pairs.size(); i += 2) {
        if (pairs[i] == ' ' && pairs[i + 1] == Origin) {
            penUp = true;
            continue;
        }
        if (penUp)
            g.starts.push_back(static_cast<std::uint16_t>(g.points.size()));
        penUp = false;
        g.points.push_back(
            {double(coordinate(pairs[i]) - left), double(Baseline - coordinate(pairs[i + 1]))});
    }
    return g;
}

} // namespace

QString hersheyFontPath(const char* name)
{
    return QStringLiteral("/usr/share/hershey-fonts/%1.jhf").arg(QLatin1String(name));
}

HersheyFontFile readHersheyFont(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {{}, QStringLiteral("cannot read %1: %2").arg(path, file.errorString())};
    return parseHersheyFont(file.readAll(), path);
}

HersheyFontFile parseHersheyFont(const QByteArray& data, const QString& name)
{
    HersheyFontFile font;
    const QList<QByteArray> lines = data.split('\n');
    // A glyph's line: its number (5 characters), its count of pairs with the bounds (3), the
    // pairs; a long glyph goes on over the lines that follow.
    for (qsizetype l = 0; l < lines.size(); ++l) {
        const QByteArray& line = lines[l];
        if (line.isEmpty())
            continue;
        const qsizetype first = l + 1;
        bool ok = false;
        const int count = line.mid(5, 3).trimmed().toInt(&ok);
        if (line.size() < 8 || !ok || count < 1)
            return {{}, QStringLiteral("%1, line %2: not a Hershey glyph").arg(name).arg(first)};
        QByteArray pairs = line.mid(8);
        while (pairs.size() < 2 * count && l + 1 < lines.size())
            pairs += lines[++l];
        if (pairs.size() != 2 * count)
            return {{},
                    QStringLiteral("%1, line %2: the glyph has %3 characters where its %4 pairs "
                                   "need %5")
                        .arg(name)
                        .arg(first)
                        .arg(pairs.size())
                        .arg(count)
                        .arg(2 * count)};
        font.glyphs.push_back(glyphOf(pairs));
    }
    return font;
}

const HpglFont::Glyph* glyphOfByte(const HersheyFontFile& font, unsigned char byte)
{
    const std::size_t index = std::size_t(byte) - ' ';
    return byte >= ' ' && byte < 0x80 && index < font.glyphs.size() ? &font.glyphs[index] : nullptr;
}

} // namespace ductora
