#include "SheetPicture.h"

#include "drawing/BitmapWriter.h"
#include "drawing/PictureWriter.h"

namespace ductora {

bool writeSheetPicture(const QImage& sheet, const QString& path, PictureFormat format,
                       QString* error)
{
    return format == PictureFormat::Bmp ? writeBitmap(sheet, path, error)
                                        : writePngPicture(sheet, path, error);
}

} // namespace ductora
