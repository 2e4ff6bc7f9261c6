#include "hpgl/HpglFont.h"

// The library's header is C without C++ guards.
extern "C" {
#include <hersheyfont.h>
}

#include <memory>

namespace ductora {

const HpglFont* HpglFont::load(const char* name)
{
    hershey_font* raw = hershey_font_load(name);
    if (!raw)
        return nullptr;
    auto font = std::make_unique<HpglFont>();
    for (int c = 0; c < 256; ++c) {
        const hershey_glyph* g = hershey_font_glyph(raw, static_cast<unsigned char>(c));
        if (!g)
            continue;
        Glyph& out = font->glyphs_[c];
        out.advance = g->width;
        for (const hershey_path* p = g->paths; p; p = p->next) {
            out.starts.push_back(static_cast<std::uint16_t>(out.points.size()));
            for (unsigned i = 0; i < p->nverts; ++i)
                out.points.push_back({double(p->verts[i].x), double(p->verts[i].y)});
        }
    }
    hershey_font_free(raw);
    return font.release(); // kept for the life of the program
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
