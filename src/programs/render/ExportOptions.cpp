#include "ExportOptions.h"

#include "export/ExportFormat.h"
#include "help/HelpText.h"

#include <QRegularExpression>

namespace ductora {
namespace {

const QString ExportName = QStringLiteral("export");
const QString SizeName = QStringLiteral("size");

// The largest side a PNG may be asked for.
constexpr int MaxSide = 32768;

} // namespace

void addExportOptions(QCommandLineParser& parser)
{
    parser.addOption(help::option(help::Program::Render, ExportName));
    parser.addOption(help::option(help::Program::Render, SizeName));
}

std::optional<QString> readExportOptions(const QCommandLineParser& parser, ExportRequest& request)
{
    if (parser.isSet(ExportName)) {
        request.path = parser.values(ExportName).constLast();
        if (request.path.isEmpty())
            return QStringLiteral("--export needs a file name");
        if (!exportFormatOf(request.path))
            return QStringLiteral("--export writes .svg, .pdf or .png, not \"%1\"")
                .arg(request.path);
    }
    if (parser.isSet(SizeName)) {
        const QString text = parser.values(SizeName).constLast();
        static const QRegularExpression form(QStringLiteral("^(\\d{1,5})x(\\d{1,5})$"));
        const QRegularExpressionMatch m = form.match(text);
        const int w = m.hasMatch() ? m.captured(1).toInt() : 0;
        const int h = m.hasMatch() ? m.captured(2).toInt() : 0;
        if (w < 1 || h < 1 || w > MaxSide || h > MaxSide)
            return QStringLiteral("--size takes WxH, two whole numbers from 1 to %1, not \"%2\"")
                .arg(MaxSide)
                .arg(text);
        if (request.path.isEmpty() || exportFormatOf(request.path) != ExportFormat::Png)
            return QStringLiteral("--size sets the size of a PNG given to --export");
        request.size = QSize(w, h);
    }
    return std::nullopt;
}

} // namespace ductora
