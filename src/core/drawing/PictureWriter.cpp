// writePicture apart from the formats' names and rules: it needs Qt Gui, and they need Qt Core
// alone, so that a program can check a name without the writers.
#include "drawing/BitmapWriter.h"
#include "drawing/PictureFormats.h"

#include <QDir>
#include <QSaveFile>

namespace ductora {

bool writePicture(const QImage& image, const QString& path, QString* error)
{
    if (formatOfName(path) != PictureFormat::Png)
        return writeBitmap(image, path, error);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !image.save(&file, "PNG") || !file.commit()) {
        if (error) {
            *error = QStringLiteral("The image \"%1\" cannot be written: %2.")
                         .arg(QDir::toNativeSeparators(path), file.errorString());
        }
        return false;
    }
    return true;
}

} // namespace ductora
