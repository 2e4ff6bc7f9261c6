#pragma once

#include "hpgl/HpglFont.h"

#include <QByteArray>
#include <QString>

#include <vector>

namespace ductora {

// Where Debian's hershey-fonts-data installs a Hershey font: /usr/share/hershey-fonts/<name>.jhf.
QString hersheyFontPath(const char* name);

// A Hershey font file (.jhf): its glyphs in the order of the file, in HpglFont's units (the
// baseline at y = 0, y upwards, x from 0 at the glyph's left bound to its advance).
struct HersheyFontFile {
    std::vector<HpglFont::Glyph> glyphs;
    QString error; // empty when read; otherwise names the file and what is wrong with it
};

HersheyFontFile readHersheyFont(const QString& path);
// The same from the file's bytes; `name` only names the file in the error.
HersheyFontFile parseHersheyFont(const QByteArray& data, const QString& name);

// The glyph a font file holds for an ASCII byte: its glyphs are the characters 32 to 127 in
// order. Null for a byte outside them, or beyond the glyphs the file holds.
const HpglFont::Glyph* glyphOfByte(const HersheyFontFile& font, unsigned char byte);

} // namespace ductora
