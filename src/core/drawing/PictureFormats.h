#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

#include <optional>

namespace ductora {

// The filters of the save dialog, in the order it offers them; the first is selected when it
// opens.
enum class SaveFilter { Bitmap, Png, Svg, Pdf, AllFiles };

// The formats Save writes: the sheet as a picture (BMP, PNG), or the drawing on it as vectors
// (SVG, PDF).
enum class PictureFormat { Bmp, Png, Svg, Pdf };

// True for the formats that hold the drawing's vectors rather than the sheet's pixels.
bool isVectorFormat(PictureFormat format);

// The dialog's text of each filter, in that order: "Bitmap file (*.bmp)", "PNG image
// (*.png)", "SVG drawing (*.svg)", "PDF document (*.pdf)", "All files (*)".
QStringList saveFilterTexts();
// The filter of a text from saveFilterTexts(); the first for any other text.
SaveFilter saveFilterOf(const QString& text);
// The extension a name without one of ours gets under the filter, dot included: ".bmp" under
// "All files".
QString extensionFor(SaveFilter filter);

// The format a file name asks for by its extension, in any letter case; none for a name
// without one of ours (".png" alone is no name with an extension).
std::optional<PictureFormat> formatOfName(const QString& path);

// The file Save writes for the name chosen under the filter: a name that ends in the
// extension of a format Save writes keeps it, whatever filter is selected; any other name gets
// the filter's extension ("notes.txt" gives "notes.txt.bmp"). Empty when no file is named.
QString picturePathFor(const QString& chosen, SaveFilter filter);

// Writes the image as a PNG when its name asks for one, else as a BMP: the whole file or
// nothing. False with a message naming the file and the reason.
bool writePicture(const QImage& image, const QString& path, QString* error);

} // namespace ductora
