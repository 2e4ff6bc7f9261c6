#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

namespace ductora {

// The image as a Windows bitmap: 24 bits a pixel, rows bottom-up, each padded to 4 bytes.
QByteArray encodeBitmap24(const QImage& image);

// Writes the image as a 24-bit BMP file, the whole file or nothing (an existing file is
// replaced only once the new one is complete). False with a message naming the file.
bool writeBitmap(const QImage& image, const QString& path, QString* error);

} // namespace ductora
