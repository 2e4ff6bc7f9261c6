#pragma once

#include "drawing/PictureFormats.h"

#include <QString>

#include <optional>

namespace ductora {

// The format -o writes the sheet in: a picture of its pixels, BMP or PNG, by the name's
// extension as Save reads it; nothing for any other name (a vector format included), so that
// a picture is never written in a format its name does not announce.
inline std::optional<PictureFormat> pictureFormatFor(const QString& path)
{
    const std::optional<PictureFormat> format = formatOfName(path);
    if (format && isVectorFormat(*format))
        return std::nullopt;
    return format;
}

// The extensions pictureFormatFor knows, for messages.
inline QString knownPictureExtensions()
{
    return QStringLiteral(".png or .bmp");
}

} // namespace ductora
