// ductora-render: reads a plot file as the window does (by its HP-GL extension or by what the
// file holds, unless --hpgl or --dialect names the reading) and, without a display, runs it on the same machine the window
// drives, writing the final sheet as a BMP or PNG. Whatever runs the machine or makes a picture
// is in the modules RenderModules loads; what this file calls itself needs Qt Core alone.

#include "ExportOptions.h"
#include "JsonText.h"
#include "PictureFormat.h"
#include "PlotterOptions.h"
#include "RenderModules.h"
#include "ReportJson.h"
#include "common/Rounding.h"
#include "common/Settings.h"
#include "drawing/DrawingPages.h"
#include "drawing/Loader.h"
#include "help/HelpText.h"
#include "drawing/OpenFilter.h"
#include "drawing/ReadingChoice.h"
#include "settings/SettingsFile.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <cmath>
#include <cstdio>
#include <optional>
#include <string>

using namespace ductora;

namespace {

using help::Program;

struct Options {
    bool hpgl = false;
    bool sprites = false;
    bool dialect = false;
    bool info = false;
    bool commands = false;
    QString output;
    std::optional<float> scale;
    std::optional<bool> fast;
    std::optional<bool> jump;
    QString settingsFile;
    bool paced = false;
    int page = 0; // 0: every page
    ExportRequest exportRequest;
    QString file;
    QString answer; // the help or the version, printed instead of a run
};

int usageError(const QString& reason)
{
    std::fprintf(stderr, "ductora-render: %s\n%s\n", qPrintable(reason),
                 qPrintable(help::usageLine(Program::Render)));
    return 2;
}

int failure(const QString& message)
{
    std::fprintf(stderr, "ductora-render: %s\n", qPrintable(QString(message).replace('\n', ' ')));
    return 1;
}

// A plain decimal number above 0: digits with at most one point, no sign, no exponent.
std::optional<float> parseScale(const QString& text)
{
    static const QRegularExpression plain(QStringLiteral("^(\\d+\\.?\\d*|\\.\\d+)$"));
    if (!plain.match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    const float value = static_cast<float>(text.toDouble(&ok)); // "C" locale, whatever the user's
    if (!ok || !(value > 0.0f) || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// Fills `o`; returns an error text for bad arguments.
std::optional<QString> parseArguments(const QStringList& args, Options& o)
{
    QCommandLineParser parser;
    const QCommandLineOption hpgl(QStringLiteral("hpgl"));
    const QCommandLineOption sprites(QStringLiteral("sprites"));
    const QCommandLineOption dialect(QStringLiteral("dialect"));
    const QCommandLineOption noSprites(QStringLiteral("no-sprites"));
    const QCommandLineOption info(QStringLiteral("info"));
    const QCommandLineOption commands(QStringLiteral("commands"));
    const QCommandLineOption output(QStringLiteral("o"), QString(), QStringLiteral("OUT"));
    const QCommandLineOption scale(QStringLiteral("scale"), QString(), QStringLiteral("S"));
    const QCommandLineOption settings(QStringLiteral("settings"), QString(),
                                      QStringLiteral("FILE.ini"));
    const QCommandLineOption paced(QStringLiteral("paced"));
    const QCommandLineOption page(QStringLiteral("page"), QString(), QStringLiteral("K"));
    const QStringList switches = {QStringLiteral("fast"), QStringLiteral("no-fast"),
                                  QStringLiteral("jump"), QStringLiteral("no-jump")};
    QList<QCommandLineOption> all = {hpgl,   dialect, sprites,  noSprites, info, commands,
                                     output, scale,   settings, paced,     page};
    all += plotterOnlyOptions();
    for (const QString& name : switches)
        all += QCommandLineOption(name);
    all += {help::option(Program::Render, QStringLiteral("help")),
            help::option(Program::Render, QStringLiteral("version"))};
    help::describeParser(parser, Program::Render, all);
    addExportOptions(parser);
    if (!parser.parse(args))
        return parser.errorText();
    if (parser.isSet(QStringLiteral("help"))) {
        o.answer = parser.helpText();
        return std::nullopt;
    }
    if (parser.isSet(QStringLiteral("version"))) {
        o.answer = QStringLiteral("ductora-render %1\n").arg(QStringLiteral(DUCTORA_VERSION));
        return std::nullopt;
    }
    if (const std::optional<QString> error = readExportOptions(parser, o.exportRequest))
        return error;

    o.hpgl = parser.isSet(hpgl);
    o.dialect = parser.isSet(dialect);
    if (o.hpgl && o.dialect)
        return QStringLiteral("--hpgl and --dialect exclude each other");
    o.info = parser.isSet(info);
    o.commands = parser.isSet(commands);
    o.paced = parser.isSet(paced);
    if (parser.isSet(output)) {
        o.output = parser.values(output).constLast();
        if (o.output.isEmpty())
            return QStringLiteral("-o needs a file name");
        if (!pictureFormatFor(o.output))
            return QStringLiteral("-o writes a picture whose name ends in %1, not \"%2\"")
                .arg(knownPictureExtensions(), o.output);
    }
    if (parser.isSet(page)) {
        const std::optional<int> k = pageNumber(parser.values(page).constLast());
        if (!k)
            return QStringLiteral("--page takes a page number from 1, not \"%1\"")
                .arg(parser.values(page).constLast());
        o.page = *k;
    }
    if (parser.isSet(scale)) {
        const QString text = parser.values(scale).constLast();
        o.scale = parseScale(text);
        if (!o.scale)
            return QStringLiteral("--scale takes a plain decimal number above 0, not \"%1\"")
                .arg(text);
    }
    if (parser.isSet(settings)) {
        o.settingsFile = parser.values(settings).constLast();
        if (o.settingsFile.isEmpty())
            return QStringLiteral("--settings needs a file name");
    }
    // Of two opposite switches the later one counts.
    for (const QString& name : parser.optionNames()) {
        if (name == QLatin1String("fast") || name == QLatin1String("no-fast"))
            o.fast = name == QLatin1String("fast");
        else if (name == QLatin1String("jump") || name == QLatin1String("no-jump"))
            o.jump = name == QLatin1String("jump");
        else if (name == QLatin1String("sprites") || name == QLatin1String("no-sprites"))
            o.sprites = name == QLatin1String("sprites");
    }

    const QStringList files = parser.positionalArguments();
    if (files.isEmpty())
        return QStringLiteral("no plot file given");
    if (files.size() > 1)
        return QStringLiteral("one plot file only");
    o.file = files.constFirst();
    return std::nullopt;
}

void writeOut(const std::string& text)
{
    std::fwrite(text.data(), 1, text.size(), stdout);
}

void printCommands(const DrawingDocument& d)
{
    std::string out;
    out.reserve(1 << 20);
    for (const PlotCommand& c : d.Commands) {
        out += "{\"mnemonic\":";
        appendJsonLatin1(out, c.Mnemonic.view());
        out += ",\"arg1\":";
        appendJsonNumber(out, c.Arg1);
        out += ",\"arg2\":";
        appendJsonNumber(out, c.Arg2);
        out += "}\n";
        if (out.size() > (1 << 20) - 256) {
            writeOut(out);
            out.clear();
        }
    }
    writeOut(out);
}

// What the reader skipped: how many commands, and where the first ones stand.
void appendReport(std::string& out, const LoadReport& report)
{
    out += ",\"unrecognised\":" + std::to_string(report.Unrecognised) + ",\"firstUnrecognised\":[";
    bool first = true;
    for (const UnrecognisedCommand& c : report.FirstUnrecognised) {
        if (!first)
            out += ',';
        out += "{\"offset\":" + std::to_string(c.Offset) + ",\"text\":";
        const QByteArray text = c.Text.toLatin1();
        appendJsonLatin1(out, std::string_view(text.constData(), std::size_t(text.size())));
        out += '}';
        first = false;
    }
    out += ']';
    // Only a drawing with label characters drawn as boxes says so: others read as before.
    if (report.MissingCharacters > 0)
        out += ",\"missingCharacters\":" + std::to_string(report.MissingCharacters);
}

// --export as -o writes: a drawing of several pages a page a file (OUT, OUT-2, ...), or page
// `page` alone to OUT; each at the whole drawing's fit, as its sheet would show it.
bool writeExportPages(const ExportRequest& request, const DrawingDocument& drawing, int page,
                      const Settings& settings, QSize sheet, QString* error)
{
    const int pages = pageCount(drawing);
    if (request.path.isEmpty() || (pages == 1 && page <= 1))
        return writeExport({request, drawing, settings, sheet}, error);
    for (int k = page ? page : 1; k <= (page ? page : pages); ++k) {
        ExportRequest one = request;
        if (!page)
            one.path = sheetPath(request.path, k);
        if (!writeExport({one, pageOf(drawing, k), settings, sheet}, error))
            return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (wantsPlotter(args))
        return runPlotter(args);
    Options o;
    if (const std::optional<QString> error = parseArguments(args, o))
        return usageError(*error);
    if (!o.answer.isEmpty()) {
        std::printf("%s", qPrintable(o.answer));
        return 0;
    }

    Settings settings;
    if (!o.settingsFile.isEmpty()) {
        const QFileInfo ini(o.settingsFile);
        if (!ini.isFile() || !ini.isReadable())
            return failure(QStringLiteral("The settings file \"%1\" cannot be read.")
                               .arg(QDir::toNativeSeparators(o.settingsFile)));
        LoadSettings(settings, o.settingsFile);
    }
    if (o.fast)
        settings.FastMovement = *o.fast;
    if (o.jump)
        settings.QuickJump = *o.jump;

    // The same reading and fit as the window's loader.
    DrawingDocument loaded;
    QString error;
    const std::int32_t boardWidth = roundToInt32(WindowLayout.boardInnerWidth);
    const std::int32_t boardHeight = roundToInt32(WindowLayout.boardInnerHeight);
    const QString title = QFileInfo(o.file).completeBaseName();
    // Without --hpgl or --dialect, the window's rule for a file named on its command line: an
    // HP-GL extension (.hpgl, .hp, ...) reads HP-GL, any other name the content decides.
    const std::optional<DrawingReading> reading =
        o.hpgl      ? DrawingReading::Hpgl
        : o.dialect ? DrawingReading::Dialect
                    : readingFor(ChosenDrawing{o.file, OpenFilter::AllFiles});
    const bool read = reading ? readDrawing(o.file, title, boardWidth, boardHeight, loaded, &error,
                                            *reading, settings.PenColors)
                              : readDrawingByContent(o.file, title, boardWidth, boardHeight,
                                                     loaded, &error, settings.PenColors);
    if (!read)
        return failure(error);
    if (o.scale)
        loaded.DrawScale = *o.scale;
    const int pages = pageCount(loaded);
    if (o.page > pages)
        return usageError(
            QStringLiteral("--page %1: the drawing has %2 page(s)").arg(o.page).arg(pages));

    if (o.commands)
        printCommands(loaded);
    if (!writeExportPages(o.exportRequest, loaded, o.page, settings, QSize(boardWidth, boardHeight),
                          &error))
        return failure(error);

    // Reported before the run scales the list in place.
    const std::int32_t maxX = loaded.MaxX;
    const std::int32_t maxY = loaded.MaxY;
    const float scale = loaded.DrawScale;
    const std::size_t count = loaded.Commands.size();
    const PenTable<bool> pensUsed = loaded.PensUsed;
    const LoadReport loadReport = loaded.Report;
    std::string pageCommands;
    for (int k = 1; k <= pages; ++k) {
        const PageRange r = pageRange(loaded, k);
        pageCommands += (k > 1 ? "," : "") + std::to_string(r.End - r.First);
    }

    std::optional<SheetRunResult> report;
    if (!o.output.isEmpty()) {
        SheetRunRequest run{
            settings, std::move(loaded),          o.paced, o.sprites, o.info, o.page,
            o.output, *pictureFormatFor(o.output)};
        report = runOnSheet(run);
        if (!report->ok)
            return failure(report->error);
    }

    if (o.info) {
        std::string out = "{\"commands\":" + std::to_string(count) +
                          ",\"maxX\":" + std::to_string(maxX) +
                          ",\"maxY\":" + std::to_string(maxY) + ",\"scale\":";
        appendJsonNumber(out, scale);
        out += ",\"pensUsed\":[";
        bool first = true;
        for (int p = 1; p <= PenCount; ++p) {
            if (!pensUsed[p])
                continue;
            if (!first)
                out += ',';
            out += std::to_string(p);
            first = false;
        }
        out += ']';
        appendReport(out, loadReport);
        // Only a drawing that feeds several sheets tells of its pages: one of a single page
        // reads as it always has.
        if (pages > 1)
            out +=
                ",\"pages\":" + std::to_string(pages) + ",\"pageCommands\":[" + pageCommands + ']';
        if (report) {
            out += ",\"steps\":" + std::to_string(report->steps) +
                   ",\"exchanges\":" + std::to_string(report->exchanges) +
                   ",\"plotMs\":" + std::to_string(report->plotMs);
            if (report->plot) {
                out += ",\"report\":";
                appendPlotReportJson(out, *report->plot);
            }
        }
        out += "}\n";
        writeOut(out);
    }
    std::fflush(stdout);
    return std::ferror(stdout) ? 1 : 0;
}
