// Save's and the renderer's picture writers: they need Qt Gui, and the formats' names and rules
// need Qt Core alone, so that a program can check a name without the writers.
#include "drawing/PictureWriter.h"

#include "drawing/BitmapWriter.h"
#include "drawing/PictureFormats.h"

#include <QDir>
#include <QImageWriter>
#include <QList>
#include <QSaveFile>

#include <array>
#include <cstdint>

namespace ductora {
namespace {

// zlib's level 2, measured on a plotted sheet of a million commands: a quarter of the time of
// Qt's default level 6 for a file 10 % larger; levels 0 and 1 are no faster on an indexed
// sheet. Qt's PNG writer takes the level as a quality: level = (100 - quality) * 9 / 91.
constexpr int PngQuality = 70;

// The colours seen so far and their palette index: open addressing in a table four times the
// palette, so that a lookup nearly always ends at its first slot.
class Palette {
public:
    // The colour's index; -1 once a 257th colour turns up.
    int indexOf(QRgb colour)
    {
        std::uint32_t slot = (colour * 0x9E3779B1u) >> (32 - SlotBits);
        for (;;) {
            if (used_[slot] == 0) {
                if (colours_.size() == 256)
                    return -1;
                used_[slot] = 1;
                keys_[slot] = colour;
                index_[slot] = static_cast<std::uint8_t>(colours_.size());
                colours_.push_back(colour);
                return index_[slot];
            }
            if (keys_[slot] == colour)
                return index_[slot];
            slot = (slot + 1) & (Slots - 1);
        }
    }
    const QList<QRgb>& colours() const { return colours_; }

private:
    static constexpr int SlotBits = 10;
    static constexpr std::uint32_t Slots = 1u << SlotBits;
    std::array<QRgb, Slots> keys_{};
    std::array<std::uint8_t, Slots> index_{};
    std::array<std::uint8_t, Slots> used_{};
    QList<QRgb> colours_;
};

bool fail(const QString& path, const QString& reason, QString* error)
{
    if (error)
        *error = QStringLiteral("The image \"%1\" cannot be written: %2.")
                     .arg(QDir::toNativeSeparators(path), reason);
    return false;
}

} // namespace

QImage pngPictureOf(const QImage& sheet)
{
    const QImage rgb = sheet.format() == QImage::Format_RGB32
                           ? sheet
                           : sheet.convertToFormat(QImage::Format_RGB32);
    QImage indexed(rgb.size(), QImage::Format_Indexed8);
    if (indexed.isNull())
        return rgb;
    Palette palette;
    for (int y = 0; y < rgb.height(); ++y) {
        const QRgb* from = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        uchar* to = indexed.scanLine(y);
        // Plotted sheets run in long stretches of one colour.
        QRgb last = 0;
        int lastIndex = -1;
        for (int x = 0; x < rgb.width(); ++x) {
            const QRgb colour = from[x] | 0xFF000000u;
            if (colour != last || lastIndex < 0) {
                lastIndex = palette.indexOf(colour);
                if (lastIndex < 0)
                    return rgb;
                last = colour;
            }
            to[x] = static_cast<uchar>(lastIndex);
        }
    }
    indexed.setColorTable(palette.colours());
    return indexed;
}

bool writePngPicture(const QImage& sheet, const QString& path, QString* error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return fail(path, file.errorString(), error);
    QImageWriter writer(&file, "png");
    writer.setQuality(PngQuality);
    if (!writer.write(pngPictureOf(sheet)))
        return fail(path, writer.errorString(), error);
    if (!file.commit())
        return fail(path, file.errorString(), error);
    return true;
}

bool writePicture(const QImage& image, const QString& path, QString* error)
{
    if (formatOfName(path) != PictureFormat::Png)
        return writeBitmap(image, path, error);
    return writePngPicture(image, path, error);
}

} // namespace ductora
