#pragma once

#include "hpgl/HpglPlotter.h"

#include <QString>

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace ductora {

// The character sets of label bytes above 127: HP's Roman-8, the plotter's default, and
// ISO 8859-1 (also for the Windows Latin-1 set, whose extra characters have no glyph).
enum class HpglCharacterSet { Roman8, Latin1 };

// The set a CS/CA/SD/AD number names: 14 (0N) and 629 (19U) are Latin-1, every other number,
// the older plotters' 0 to 39 among them, leaves bytes above 127 to Roman-8.
HpglCharacterSet characterSetNumbered(double number);

// The character a label byte stands for in a set, as Unicode; 0 for a byte the set lacks.
char32_t characterOf(unsigned char byte, HpglCharacterSet set);

// A stroke font for labels, read from Debian's Hershey fonts (hershey-fonts-data). Glyph coordinates are in font units: the baseline at y = 0, capitals 21
// units high, x from 0 to the glyph's advance.
class HpglFont {
public:
    struct Glyph {
        int advance = 0;
        std::vector<HpglPoint> points;
        std::vector<std::uint16_t> starts; // where each stroke begins in points
    };
    static constexpr double CapHeight = 21.0;
    static constexpr double BodyWidth = 16.0; // the width of a capital's strokes

    // The standard and the alternate character set; null when the font data is missing.
    static const HpglFont* standard();
    static const HpglFont* alternate();

    // The glyph of an ASCII character; a character the font lacks has no strokes.
    const Glyph& glyph(unsigned char c) const { return glyphs_[c]; }
    // The glyph of any character: ASCII from the font, accented letters composed from the
    // letter and its accents' strokes, symbols from the Hershey symbol fonts. Null for a
    // character that has none.
    const Glyph* glyphFor(char32_t c) const;
    // What a label draws for a character without a glyph: a small box.
    const Glyph& missing() const { return missing_; }

private:
    static const HpglFont* load(const char* name);
    void composeBeyondAscii();
    Glyph glyphs_[256];
    std::unordered_map<char32_t, Glyph> composed_; // made once, at load
    Glyph missing_;
};

} // namespace ductora
