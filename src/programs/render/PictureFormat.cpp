#include "PictureFormat.h"

namespace ductora {

std::optional<PictureFormat> pictureFormatFor(const QString& path)
{
    if (path.endsWith(QLatin1String(".png"), Qt::CaseInsensitive))
        return PictureFormat::Png;
    if (path.endsWith(QLatin1String(".bmp"), Qt::CaseInsensitive))
        return PictureFormat::Bmp;
    return std::nullopt;
}

QString knownPictureExtensions()
{
    return QStringLiteral(".png or .bmp");
}

} // namespace ductora
