#pragma once

#include "hpgl/HpglPlotter.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace ductora {

// A stroke font for labels, read from Debian's Hershey fonts (hershey-fonts-data, through
// libhersheyfont). Glyph coordinates are in font units: the baseline at y = 0, capitals 21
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

    // The glyph of an 8-bit character; a character the font lacks has no strokes.
    const Glyph& glyph(unsigned char c) const { return glyphs_[c]; }

private:
    static const HpglFont* load(const char* name);
    Glyph glyphs_[256];
};

} // namespace ductora
