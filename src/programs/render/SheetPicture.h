#pragma once

#include "PictureFormat.h"
#include "drawing/PictureWriter.h"

#include <QImage>
#include <QString>

namespace ductora {

// Writes the sheet to `path` in `format`, the whole file or nothing. False with a message
// naming the file.
bool writeSheetPicture(const QImage& sheet, const QString& path, PictureFormat format,
                       QString* error);

} // namespace ductora
