#pragma once

#include "drawing/PictureFormats.h"

#include <QString>

#include <cstdint>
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

// Where sheet `sheet` of a run of several is written: OUT.png for the first, OUT-2.png,
// OUT-3.png... for those after it.
inline QString sheetPath(const QString& out, std::int64_t sheet)
{
    if (sheet <= 1)
        return out;
    const qsizetype dot = out.lastIndexOf(QLatin1Char('.'));
    const qsizetype slash = out.lastIndexOf(QLatin1Char('/'));
    const QString n = QStringLiteral("-%1").arg(sheet);
    return dot > slash ? out.left(dot) + n + out.mid(dot) : out + n;
}

// A --page number: a plain whole number from 1.
inline std::optional<int> pageNumber(const QString& text)
{
    bool ok = false;
    const int k = text.toInt(&ok);
    if (!ok || k < 1 || text.startsWith(QLatin1Char('+')))
        return std::nullopt;
    return k;
}

} // namespace ductora
