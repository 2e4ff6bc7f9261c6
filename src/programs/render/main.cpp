// ductora-render: reads a plot file by the loader's rules (or, with --hpgl, as real HP-GL) and,
// without a display, runs it on the same machine the window drives, writing the final sheet as
// a BMP or PNG.

#include "JsonText.h"
#include "Listen.h"
#include "RenderHost.h"
#include "common/Rounding.h"
#include "common/Settings.h"
#include "drawing/BitmapWriter.h"
#include "drawing/DrawingRun.h"
#include "drawing/Loader.h"
#include "machine/Machine.h"
#include "settings/ProgramFolders.h"
#include "settings/SettingsFile.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

#include <cmath>
#include <cstdio>
#include <optional>
#include <string>

using namespace ductora;

namespace {

constexpr char Usage[] =
    "usage: ductora-render [--hpgl] [--info] [--commands] [-o OUT.bmp|OUT.png] "
    "[--sprites|--no-sprites] "
    "[--scale S] [--fast|--no-fast] [--jump|--no-jump] [--settings FILE.ini] [--paced] FILE.plt";

constexpr char Help[] =
    "\nReads a plot file by the window program's rules and runs it, without a display, on the\n"
    "same machine the window drives.\n\n"
    "  --info             the drawing's size, scale and pens as JSON; with -o also the motion\n"
    "                     steps, pen exchanges and the plot time at the machine's pace\n"
    "  --commands         the command list as read, one JSON object a line\n"
    "  -o OUT             writes the final sheet as a BMP, or PNG when OUT ends in .png: the\n"
    "                     paper alone, as Save writes it\n"
    "  --sprites          the sheet as the window shows it, the carriage and the holder over\n"
    "                     the paper where the run left them\n"
    "  --no-sprites       the paper alone (the default)\n"
    "  --scale S          plots at scale S instead of the fit to the sheet\n"
    "  --fast, --no-fast  fast movement on or off\n"
    "  --jump, --no-jump  quick jumps on pen-up moves on or off\n"
    "  --settings FILE    the preferences of this settings file (Ductora.ini)\n"
    "  --paced            runs at the machine's real pace\n"
    "  -h, --help         this text\n"
    "  -v, --version      the version\n"
    "\nAs a plotter on a line (a pseudo-terminal's link, a serial device or tcp:PORT):\n"
    "  ductora-render --listen LINE -o OUT.png [--info] [--paced] [--baud-paced] [--idle S]\n"
    "                 [--record FILE] [--paper A4|A3|letter] [--line-settings 9600,8,N,1,xonxoff]\n"
    "  ductora-render --hpgl --paper A4|A3|letter FILE -o OUT.png   (the same page for a file)\n";

// The window's layout: the sheet's inner size and where the carousel stands.
const BoardLayout WindowLayout{792, 559, 16, 514, 66};

struct Options {
    bool hpgl = false;
    bool sprites = false;
    bool info = false;
    bool commands = false;
    QString output;
    std::optional<float> scale;
    std::optional<bool> fast;
    std::optional<bool> jump;
    QString settingsFile;
    bool paced = false;
    QString file;
};

int usageError(const QString& reason)
{
    std::fprintf(stderr, "ductora-render: %s\n%s\n", qPrintable(reason), Usage);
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
    const QCommandLineOption noSprites(QStringLiteral("no-sprites"));
    const QCommandLineOption info(QStringLiteral("info"));
    const QCommandLineOption commands(QStringLiteral("commands"));
    const QCommandLineOption output(QStringLiteral("o"), QString(), QStringLiteral("OUT"));
    const QCommandLineOption scale(QStringLiteral("scale"), QString(), QStringLiteral("S"));
    const QCommandLineOption settings(QStringLiteral("settings"), QString(),
                                      QStringLiteral("FILE.ini"));
    const QCommandLineOption paced(QStringLiteral("paced"));
    const QStringList switches = {QStringLiteral("fast"), QStringLiteral("no-fast"),
                                  QStringLiteral("jump"), QStringLiteral("no-jump")};
    parser.addOptions({hpgl, sprites, noSprites, info, commands, output, scale, settings, paced});
    for (const QString& name : switches)
        parser.addOption(QCommandLineOption(name));
    if (!parser.parse(args))
        return parser.errorText();

    o.hpgl = parser.isSet(hpgl);
    o.info = parser.isSet(info);
    o.commands = parser.isSet(commands);
    o.paced = parser.isSet(paced);
    if (parser.isSet(output)) {
        o.output = parser.values(output).constLast();
        if (o.output.isEmpty())
            return QStringLiteral("-o needs a file name");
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

bool writeSheet(const QImage& sheet, const QString& path, QString* error)
{
    if (!path.endsWith(QStringLiteral(".png"), Qt::CaseInsensitive))
        return writeBitmap(sheet, path, error);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !sheet.save(&file, "PNG") || !file.commit()) {
        *error = QStringLiteral("The image \"%1\" cannot be written: %2.")
                     .arg(QDir::toNativeSeparators(path), file.errorString());
        return false;
    }
    return true;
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
}

struct RunReport {
    std::uint64_t steps = 0;
    std::uint64_t exchanges = 0;
    std::int64_t plotMs = 0;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.contains(QStringLiteral("--help")) || args.contains(QStringLiteral("-h"))) {
        std::printf("%s\n%s", Usage, Help);
        return 0;
    }
    if (args.contains(QStringLiteral("--version")) || args.contains(QStringLiteral("-v"))) {
        std::printf("ductora-render %s\n", DUCTORA_VERSION);
        return 0;
    }
    if (wantsPlotter(args))
        return runPlotter(args, WindowLayout, writeSheet);
    Options o;
    if (const std::optional<QString> error = parseArguments(args, o))
        return usageError(*error);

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
    const DrawingReading reading = o.hpgl ? DrawingReading::Hpgl : DrawingReading::Dialect;
    if (!readDrawing(o.file, QFileInfo(o.file).completeBaseName(), boardWidth, boardHeight, loaded,
                     &error, reading))
        return failure(error);
    if (o.scale)
        loaded.DrawScale = *o.scale;

    if (o.commands)
        printCommands(loaded);

    // Reported before the run scales the list in place.
    const std::int32_t maxX = loaded.MaxX;
    const std::int32_t maxY = loaded.MaxY;
    const float scale = loaded.DrawScale;
    const std::size_t count = loaded.Commands.size();
    const PenTable<bool> pensUsed = loaded.PensUsed;
    const LoadReport loadReport = loaded.Report;

    std::optional<RunReport> report;
    if (!o.output.isEmpty()) {
        // As the window is after start-up: geometry, reset, no pen; then the load.
        RenderHost host(o.paced);
        DrawingDocument drawing;
        // The window shows every pen in its colour of the moment, the holder included.
        Machine machine(host, settings, drawing,
                        MachinePictures::fromResources().withPenColors(settings.PenColors),
                        ProgramFolders::forProgram(QCoreApplication::applicationDirPath()));
        machine.setupGeometry(WindowLayout);
        machine.ResetMachine();
        machine.drawing() = std::move(loaded);
        const std::int64_t start = host.sleptMicros();
        DrawIt(machine);
        report = RunReport{machine.motionSteps(), machine.exchanges(),
                           (host.sleptMicros() - start) / 1000};
        const QImage& paper = machine.sheet().image();
        if (!writeSheet(o.sprites ? composedFrame(paper, machine.shownFrame()) : paper, o.output,
                        &error))
            return failure(error);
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
        if (report) {
            out += ",\"steps\":" + std::to_string(report->steps) +
                   ",\"exchanges\":" + std::to_string(report->exchanges) +
                   ",\"plotMs\":" + std::to_string(report->plotMs);
        }
        out += "}\n";
        writeOut(out);
    }
    std::fflush(stdout);
    return std::ferror(stdout) ? 1 : 0;
}
