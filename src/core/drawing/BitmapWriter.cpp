#include "drawing/BitmapWriter.h"

#include <QDir>
#include <QSaveFile>

#include <cstdint>

namespace ductora {
namespace {

void putLE(char* at, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        at[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

} // namespace

QByteArray encodeBitmap24(const QImage& image)
{
    const QImage rgb =
        image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32
            ? image
            : image.convertToFormat(QImage::Format_RGB32);
    const std::uint32_t w = static_cast<std::uint32_t>(rgb.width());
    const std::uint32_t h = static_cast<std::uint32_t>(rgb.height());
    const std::uint32_t rowBytes = (w * 3 + 3) & ~3u;
    const std::uint32_t headerBytes = 14 + 40;
    const std::uint32_t pixelBytes = rowBytes * h;

    QByteArray out(static_cast<qsizetype>(headerBytes + pixelBytes), '\0');
    char* p = out.data();
    // File header.
    p[0] = 'B';
    p[1] = 'M';
    putLE(p + 2, headerBytes + pixelBytes, 4);
    putLE(p + 10, headerBytes, 4);
    // BITMAPINFOHEADER: positive height, so rows run from the bottom up.
    putLE(p + 14, 40, 4);
    putLE(p + 18, w, 4);
    putLE(p + 22, h, 4);
    putLE(p + 26, 1, 2);  // planes
    putLE(p + 28, 24, 2); // bits a pixel
    putLE(p + 30, 0, 4);  // BI_RGB
    putLE(p + 34, pixelBytes, 4);
    putLE(p + 38, 2835, 4); // 72 dpi
    putLE(p + 42, 2835, 4);

    char* row = p + headerBytes;
    for (std::uint32_t y = 0; y < h; ++y, row += rowBytes) {
        const QRgb* src =
            reinterpret_cast<const QRgb*>(rgb.constScanLine(static_cast<int>(h - 1 - y)));
        char* dst = row;
        for (std::uint32_t x = 0; x < w; ++x) {
            *dst++ = static_cast<char>(qBlue(src[x]));
            *dst++ = static_cast<char>(qGreen(src[x]));
            *dst++ = static_cast<char>(qRed(src[x]));
        }
    }
    return out;
}

bool writeBitmap(const QImage& image, const QString& path, QString* error)
{
    QSaveFile file(path);
    const QByteArray bytes = encodeBitmap24(image);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        if (error)
            *error = QStringLiteral("The bitmap \"%1\" cannot be written: %2.")
                         .arg(QDir::toNativeSeparators(path), file.errorString());
        return false;
    }
    return true;
}

} // namespace ductora
