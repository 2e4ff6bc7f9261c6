#include "hpgl/HpglFont.h"

#include "hpgl/HpglFontFile.h"

#include <iconv.h>

#include <QChar>
#include <QtGlobal>

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace ductora {
namespace {

using Glyph = HpglFont::Glyph;

// A font file read once; a file that cannot be read is reported once, naming it, and then
// has no glyphs.
const HersheyFontFile& fontFile(const char* name)
{
    static std::mutex guard; // the two label fonts may be loaded on two threads at once
    static std::map<std::string, HersheyFontFile> read;
    const std::lock_guard lock(guard);
    const auto [at, added] = read.try_emplace(name);
    if (added) {
        at->second = readHersheyFont(hersheyFontPath(name));
        if (!at->second.error.isEmpty())
            qWarning("HP-GL labels: a Hershey font cannot be read (the package "
                     "hershey-fonts-data installs them): %s",
                     qPrintable(at->second.error));
    }
    return at->second;
}

// A glyph of one of Hershey's symbol fonts, by the ASCII byte it is stored under.
std::optional<Glyph> symbolGlyph(const char* fontName, unsigned char c)
{
    const Glyph* g = glyphOfByte(fontFile(fontName), c);
    if (!g || g->points.empty())
        return std::nullopt;
    return *g;
}

struct Box {
    double left = 1e9, bottom = 1e9, right = -1e9, top = -1e9;
    double centreX() const { return (left + right) / 2; }
};

Box boxOf(const Glyph& g)
{
    Box b;
    for (const HpglPoint& p : g.points) {
        b.left = std::min(b.left, p.x);
        b.right = std::max(b.right, p.x);
        b.bottom = std::min(b.bottom, p.y);
        b.top = std::max(b.top, p.y);
    }
    return b;
}

// Adds the strokes of `part`, each point through `map`, to `g`.
template <typename Map> void addStrokes(Glyph& g, const Glyph& part, Map&& map)
{
    for (std::size_t s = 0; s < part.starts.size(); ++s) {
        const std::size_t from = part.starts[s];
        const std::size_t to = s + 1 < part.starts.size() ? part.starts[s + 1] : part.points.size();
        g.starts.push_back(static_cast<std::uint16_t>(g.points.size()));
        for (std::size_t k = from; k < to; ++k)
            g.points.push_back(map(part.points[k]));
    }
}

// Where an accent goes: above the letter (its bottom two units over the letter's top, its
// centre over the letter's), or below the baseline (the cedilla).
enum class Place { Above, Below, Through };

void addAccent(Glyph& g, const Box& letter, const Glyph& accent, Place place, double dx = 0,
               bool mirrorX = false, bool mirrorY = false)
{
    const Box a = boxOf(accent);
    if (a.left > a.right)
        return;
    const double cx = a.centreX();
    const double cy = (a.bottom + a.top) / 2;
    addStrokes(g, accent, [&](HpglPoint p) {
        double x = mirrorX ? 2 * cx - p.x : p.x;
        double y = mirrorY ? 2 * cy - p.y : p.y;
        x += letter.centreX() - cx + dx;
        if (place == Place::Above)
            y += letter.top + 2 - a.bottom;
        else if (place == Place::Below)
            y += -a.top;
        else
            y += (letter.bottom + letter.top) / 2 - cy;
        return HpglPoint{x, y};
    });
}

// Roman-8's upper half as Unicode, through the C library's converter.
std::array<char32_t, 256> roman8Table()
{
    std::array<char32_t, 256> table{};
    iconv_t cd = iconv_open("UTF-32LE", "HP-ROMAN8");
    if (cd == iconv_t(-1))
        return table;
    for (int b = 0; b < 256; ++b) {
        char in = static_cast<char>(b);
        unsigned char out[4] = {};
        char* ip = &in;
        char* op = reinterpret_cast<char*>(out);
        std::size_t inLeft = 1, outLeft = 4;
        if (iconv(cd, &ip, &inLeft, &op, &outLeft) != std::size_t(-1) && outLeft == 0)
            table[std::size_t(b)] = char32_t(out[0] | out[1] << 8 | out[2] << 16 | out[3] << 24);
    }
    iconv_close(cd);
    return table;
}

} // namespace

HpglCharacterSet characterSetNumbered(double number)
{
    return number == 14 || number == 629 ? HpglCharacterSet::Latin1 : HpglCharacterSet::Roman8;
}

char32_t characterOf(unsigned char byte, HpglCharacterSet set)
{
    if (byte < 0x80)
        return byte;
    if (set == HpglCharacterSet::Latin1)
        return byte >= 0xA0 ? byte : 0;
    static const std::array<char32_t, 256> roman8 = roman8Table();
    return roman8[byte];
}

const HpglFont* HpglFont::load(const char* name)
{
    const HersheyFontFile& file = fontFile(name);
    if (!file.error.isEmpty())
        return nullptr;
    auto font = std::make_unique<HpglFont>();
    for (int c = 0; c < 256; ++c) {
        if (const Glyph* g = glyphOfByte(file, static_cast<unsigned char>(c)))
            font->glyphs_[c] = *g;
    }
    font->composeBeyondAscii();
    return font.release(); // kept for the life of the program
}

const HpglFont::Glyph* HpglFont::glyphFor(char32_t c) const
{
    if (c == 0xA0)
        c = ' '; // the no-break space
    if (c < 0x80)
        return glyphs_[c].starts.empty() && c > ' ' ? nullptr : &glyphs_[c];
    const auto found = composed_.find(c);
    return found == composed_.end() ? nullptr : &found->second;
}

void HpglFont::composeBeyondAscii()
{
    missing_.advance = glyphs_['x'].advance > 0 ? glyphs_['x'].advance : 16;
    {
        const double l = 3, r = missing_.advance - 3.0, t = 14;
        missing_.starts = {0};
        missing_.points = {{l, 0}, {r, 0}, {r, t}, {l, t}, {l, 0}};
    }

    // Every character of the upper halves of both sets.
    std::vector<char32_t> wanted;
    for (int b = 0xA0; b < 0x100; ++b) {
        wanted.push_back(char32_t(b));
        if (const char32_t r = characterOf(static_cast<unsigned char>(b), HpglCharacterSet::Roman8))
            wanted.push_back(r);
    }

    // Symbols Hershey draws in its symbol fonts, by the byte they are stored under.
    struct Symbol {
        char32_t c;
        const char* font;
        unsigned char byte;
    };
    const Symbol symbols[] = {
        {U'±', "mathlow", '!'}, {U'×', "mathlow", '#'},  {U'·', "mathlow", '$'},
        {U'÷', "mathlow", 'x'}, {U'§', "symbolic", 'i'}, {U'©', "symbolic", '_'},
        {U'µ', "greek", 'm'},   {U'ß', "greek", 'b'}, // the Greek beta stands for sharp s
    };
    for (const Symbol& s : symbols) {
        if (std::optional<Glyph> g = symbolGlyph(s.font, s.byte))
            composed_[s.c] = std::move(*g);
    }
    const std::optional<Glyph> ring = symbolGlyph("mathlow", '`');

    for (const char32_t c : wanted) {
        if (composed_.count(c))
            continue;
        const QString decomposed = QChar::decomposition(c);
        if (c == U'°' && ring) {
            Glyph g;
            g.advance = glyphs_['o'].advance;
            addAccent(g, Box{0, 0, double(g.advance), CapHeight - 8}, *ring, Place::Above);
            composed_[c] = std::move(g);
            continue;
        }
        if (c == U'¡' || c == U'¿') {
            // The mark turned upside down, hanging from the x-height.
            const Glyph& upright = glyphs_[c == U'¡' ? 0x21 : 0x3F];
            const Box b = boxOf(upright);
            Glyph g;
            g.advance = upright.advance;
            addStrokes(g, upright, [&](HpglPoint p) {
                return HpglPoint{2 * b.centreX() - p.x, b.top + b.bottom - p.y - 7};
            });
            composed_[c] = std::move(g);
            continue;
        }
        // A letter with a stroke through it.
        struct Overlay {
            char32_t c;
            char base, mark;
        };
        const Overlay overlays[] = {
            {U'Ø', 'O', '/'}, {U'ø', 'o', '/'}, {U'¢', 'c', '|'}, {U'¥', 'Y', '='}};
        const auto overlay = std::find_if(std::begin(overlays), std::end(overlays),
                                          [&](const Overlay& o) { return o.c == c; });
        if (overlay != std::end(overlays)) {
            const Glyph& base = glyphs_[static_cast<unsigned char>(overlay->base)];
            Glyph g = base;
            addAccent(g, boxOf(base), glyphs_[static_cast<unsigned char>(overlay->mark)],
                      Place::Through);
            composed_[c] = std::move(g);
            continue;
        }
        // An accented letter: the letter and its accents' strokes.
        if (decomposed.size() < 2 || QChar::decompositionTag(c) != QChar::Canonical)
            continue;
        const char16_t letter = decomposed[0].unicode();
        if (letter >= 0x80 || glyphs_[letter].starts.empty())
            continue;
        Glyph g = glyphs_[letter];
        const Box box = boxOf(g);
        bool known = true;
        for (qsizetype i = 1; i < decomposed.size() && known; ++i) {
            switch (decomposed[i].unicode()) {
            case 0x0300: // grave
                addAccent(g, box, glyphs_['`'], Place::Above);
                break;
            case 0x0301: // acute: the grave the other way
                addAccent(g, box, glyphs_['`'], Place::Above, 0, true);
                break;
            case 0x0302: // circumflex
                addAccent(g, box, glyphs_['^'], Place::Above);
                break;
            case 0x0303: // tilde
                addAccent(g, box, glyphs_['~'], Place::Above);
                break;
            case 0x0308: // diaeresis: two dots
                addAccent(g, box, glyphs_['.'], Place::Above, -3);
                addAccent(g, box, glyphs_['.'], Place::Above, 3);
                break;
            case 0x030A: // ring
                if (ring)
                    addAccent(g, box, *ring, Place::Above);
                else
                    known = false;
                break;
            case 0x030C: // caron: the circumflex upside down
                addAccent(g, box, glyphs_['^'], Place::Above, 0, false, true);
                break;
            case 0x0327: // cedilla
                addAccent(g, box, glyphs_[','], Place::Below);
                break;
            default:
                known = false;
            }
        }
        if (known)
            composed_[c] = std::move(g);
    }
}

const HpglFont* HpglFont::standard()
{
    static const HpglFont* const font = load("futural");
    return font;
}

const HpglFont* HpglFont::alternate()
{
    static const HpglFont* const font = load("futuram");
    return font;
}

} // namespace ductora
