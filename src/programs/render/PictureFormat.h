#pragma once

#include <QString>

#include <optional>

namespace ductora {

// The kinds of picture the renderer writes the sheet as; the output file's extension picks one.
enum class PictureFormat { Bmp, Png };

// The format a file named `path` is written in: ".bmp" or ".png" in any case; nothing for any
// other name, so that a picture is never written in a format its name does not announce.
inline std::optional<PictureFormat> pictureFormatFor(const QString& path)
{
    if (path.endsWith(QLatin1String(".png"), Qt::CaseInsensitive))
        return PictureFormat::Png;
    if (path.endsWith(QLatin1String(".bmp"), Qt::CaseInsensitive))
        return PictureFormat::Bmp;
    return std::nullopt;
}

// The extensions pictureFormatFor knows, for messages.
inline QString knownPictureExtensions()
{
    return QStringLiteral(".png or .bmp");
}

} // namespace ductora
