#include "drawing/PictureFormats.h"

#include <QFileInfo>

namespace ductora {

namespace {

struct FormatName {
    PictureFormat format;
    QString extension;
};

const FormatName Formats[] = {
    {PictureFormat::Bmp, QStringLiteral(".bmp")},
    {PictureFormat::Png, QStringLiteral(".png")},
    {PictureFormat::Svg, QStringLiteral(".svg")},
    {PictureFormat::Pdf, QStringLiteral(".pdf")},
};

} // namespace

bool isVectorFormat(PictureFormat format)
{
    return format == PictureFormat::Svg || format == PictureFormat::Pdf;
}

QStringList saveFilterTexts()
{
    return {QStringLiteral("Bitmap file (*.bmp)"), QStringLiteral("PNG image (*.png)"),
            QStringLiteral("SVG drawing (*.svg)"), QStringLiteral("PDF document (*.pdf)"),
            QStringLiteral("All files (*)")};
}

SaveFilter saveFilterOf(const QString& text)
{
    const QStringList texts = saveFilterTexts();
    const int at = int(texts.indexOf(text));
    return at < 0 ? SaveFilter::Bitmap : static_cast<SaveFilter>(at);
}

QString extensionFor(SaveFilter filter)
{
    switch (filter) {
    case SaveFilter::Png:
        return QStringLiteral(".png");
    case SaveFilter::Svg:
        return QStringLiteral(".svg");
    case SaveFilter::Pdf:
        return QStringLiteral(".pdf");
    case SaveFilter::Bitmap:
    case SaveFilter::AllFiles:
        break;
    }
    return QStringLiteral(".bmp");
}

std::optional<PictureFormat> formatOfName(const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    for (const FormatName& f : Formats) {
        if (name.size() > f.extension.size() && name.endsWith(f.extension, Qt::CaseInsensitive))
            return f.format;
    }
    return std::nullopt;
}

QString picturePathFor(const QString& chosen, SaveFilter filter)
{
    if (QFileInfo(chosen).fileName().isEmpty())
        return {};
    return formatOfName(chosen) ? chosen : chosen + extensionFor(filter);
}

} // namespace ductora
