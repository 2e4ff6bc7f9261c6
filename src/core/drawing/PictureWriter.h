#pragma once

#include <QImage>
#include <QString>

namespace ductora {

// The sheet as the PNG encoder is given it: 8 bits an index with the sheet's own colours as
// the palette when it holds at most 256 colours (a plotted sheet nearly always does), 32-bit
// RGB otherwise. Every pixel keeps its exact colour either way.
QImage pngPictureOf(const QImage& sheet);

// Writes the sheet as a PNG, in pngPictureOf's form at a deflate level chosen for speed, the
// whole file or nothing. False with a message naming the file. Save and the renderer's
// pictures both come through here.
bool writePngPicture(const QImage& sheet, const QString& path, QString* error);

} // namespace ductora
