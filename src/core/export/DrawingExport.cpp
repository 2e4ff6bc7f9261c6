#include "export/DrawingExport.h"

#include "export/DrawingVectors.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QSvgGenerator>

namespace ductora {
namespace {

// SVG sizes are whole numbers of its pixels: ten a millimetre keeps the page's size to a
// tenth of a millimetre.
constexpr int SvgPixelsPerMm = 10;

QString cannotWrite(const QString& path, const QString& reason)
{
    return QStringLiteral("The drawing cannot be written to \"%1\": %2.")
        .arg(QDir::toNativeSeparators(path), reason);
}

// The page's size in millimetres; a page with none (a drawing at a scale of 0) is taken at
// the screen's 96 pixels to the inch.
QSizeF pageMillimetres(const DrawingVectors& v)
{
    if (!v.pageMm.isEmpty())
        return v.pageMm;
    return QSizeF(v.sheet) * (25.4 / 96.0);
}

bool writeSvg(const DrawingVectors& v, QIODevice& out, const QString& title)
{
    const QSizeF mm = pageMillimetres(v);
    const QSize size(qRound(mm.width() * SvgPixelsPerMm), qRound(mm.height() * SvgPixelsPerMm));
    QSvgGenerator svg;
    svg.setOutputDevice(&out);
    svg.setResolution(qRound(25.4 * SvgPixelsPerMm));
    svg.setSize(size);
    svg.setViewBox(QRect(QPoint(0, 0), size));
    svg.setTitle(title);
    svg.setDescription(QStringLiteral("Drawn by Ductora, one path per pen"));
    QPainter painter;
    if (!painter.begin(&svg))
        return false;
    v.paint(painter, QRectF(QPointF(0, 0), QSizeF(size)));
    return painter.end();
}

bool writePdf(const DrawingVectors& v, QIODevice& out, const QString& title)
{
    QPdfWriter pdf(&out);
    pdf.setCreator(QStringLiteral("Ductora"));
    pdf.setTitle(title);
    pdf.setPageSize(QPageSize(pageMillimetres(v), QPageSize::Millimeter));
    pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter;
    if (!painter.begin(&pdf))
        return false;
    v.paint(painter, QRectF(0, 0, pdf.width(), pdf.height()));
    return painter.end();
}

bool writePng(const DrawingVectors& v, QIODevice& out, QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    if (image.isNull())
        return false;
    image.fill(toQColor(v.background));
    {
        QPainter painter(&image);
        v.paint(painter, QRectF(image.rect()));
    }
    return image.save(&out, "PNG");
}

} // namespace

bool exportDrawing(const std::vector<PlotCommand>& commands, float scale, DrawingReading reading,
                   const std::vector<PenWidthChange>& penWidths, const Settings& settings,
                   QSize sheet, const QString& path, QString* error, std::optional<QSize> pngSize)
{
    const auto fail = [&](const QString& reason) {
        if (error)
            *error = cannotWrite(path, reason);
        return false;
    };
    const std::optional<ExportFormat> format = exportFormatOf(path);
    if (!format)
        return fail(QStringLiteral("its name ends in none of .svg, .pdf and .png"));
    // A picture too large to hold in memory is refused rather than attempted.
    constexpr qint64 MaxPngPixels = 400'000'000;
    const QSize size = pngSize.value_or(sheet);
    if (*format == ExportFormat::Png &&
        (size.isEmpty() || qint64(size.width()) * size.height() > MaxPngPixels))
        return fail(QStringLiteral("a picture of %1 x %2 pixels is not possible")
                        .arg(size.width())
                        .arg(size.height()));

    const DrawingVectors v = drawingVectors(commands, scale, reading, penWidths, settings, sheet);
    // A large scale makes the page (the sheet's view of the drawing) tiny; below the files'
    // tenth of a millimetre it would be written as a blank page of no size.
    const QSizeF mm = pageMillimetres(v);
    if (*format != ExportFormat::Png &&
        (qRound(mm.width() * SvgPixelsPerMm) < 1 || qRound(mm.height() * SvgPixelsPerMm) < 1))
        return fail(QStringLiteral("at the scale %1 its page is %2 x %3 mm, smaller than the "
                                   "0.1 mm an SVG or PDF page can be; a smaller scale gives a "
                                   "larger page")
                        .arg(double(scale))
                        .arg(mm.width(), 0, 'g', 2)
                        .arg(mm.height(), 0, 'g', 2));
    const QString title = QFileInfo(path).completeBaseName();
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return fail(file.errorString());
    bool written = false;
    switch (*format) {
    case ExportFormat::Svg:
        written = writeSvg(v, file, title);
        break;
    case ExportFormat::Pdf:
        written = writePdf(v, file, title);
        break;
    case ExportFormat::Png:
        written = writePng(v, file, size);
        break;
    }
    if (!written) {
        file.cancelWriting();
        return fail(file.error() != QFileDevice::NoError ? file.errorString()
                                                         : QStringLiteral("the writer failed"));
    }
    if (!file.commit())
        return fail(file.errorString());
    return true;
}

bool exportDrawing(const DrawingDocument& drawing, const Settings& settings, QSize sheet,
                   const QString& path, QString* error, std::optional<QSize> pngSize)
{
    return exportDrawing(drawing.Commands, drawing.DrawScale, drawing.Reading, drawing.PenWidths,
                         settings, sheet, path, error, pngSize);
}

} // namespace ductora
