// The renderer's plotter module: the machine behind a plotter's line.
#include "Listen.h"

#include "help/HelpText.h"

#include "JsonText.h"
#include "RenderHost.h"
#include "SheetPicture.h"
#include "SheetRun.h"
#include "common/Settings.h"
#include "drawing/PlotterRun.h"
#include "lines/LinePump.h"
#include "settings/ProgramFolders.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <csignal>
#include <cstdio>
#include <string>
#include <type_traits>

namespace ductora {
namespace {

volatile std::sig_atomic_t stopRequested = 0;

void onSignal(int)
{
    stopRequested = 1;
}

int fail(const QString& message, int code = 1)
{
    std::fprintf(stderr, "ductora-render: %s\n", qPrintable(message));
    return code;
}

std::string report(const PlotterDevice& device, const PlotterRun& run, std::int64_t plotMs)
{
    std::string out = "{\"bytes\":" + std::to_string(device.bytesReceived()) +
                      ",\"commands\":" + std::to_string(device.commands()) +
                      ",\"unrecognised\":" + std::to_string(run.report().Unrecognised) +
                      ",\"firstUnrecognised\":[";
    bool first = true;
    for (const UnrecognisedCommand& c : run.report().FirstUnrecognised) {
        out += first ? "" : ",";
        out += "{\"text\":";
        const QByteArray text = c.Text.toLatin1();
        appendJsonLatin1(out, std::string_view(text.constData(), std::size_t(text.size())));
        out += '}';
        first = false;
    }
    out += ']';
    if (run.report().MissingCharacters > 0)
        out += ",\"missingCharacters\":" + std::to_string(run.report().MissingCharacters);
    out += ",\"queriesAnswered\":" + std::to_string(device.queriesAnswered()) + ",\"queries\":[";
    first = true;
    for (const PlotterDevice::AnsweredQuery& q : device.answers()) {
        out += first ? "" : ",";
        out += "{\"request\":";
        appendJsonLatin1(out,
                         std::string_view(q.request.constData(), std::size_t(q.request.size())));
        out += ",\"answer\":";
        appendJsonLatin1(out, std::string_view(q.answer.constData(), std::size_t(q.answer.size())));
        out += '}';
        first = false;
    }
    out += "],\"xoffs\":" + std::to_string(device.xoffsSent()) +
           ",\"pages\":" + std::to_string(run.sheets()) + ",\"plotMs\":" + std::to_string(plotMs) +
           "}\n";
    return out;
}

int runPlotter(const QStringList& args)
{
    QCommandLineParser parser;
    const auto declared = [](const char* name) {
        return help::option(help::Program::Render, QString::fromLatin1(name));
    };
    const QCommandLineOption listen = declared("listen");
    const QCommandLineOption lineSettings = declared("line-settings");
    const QCommandLineOption output = declared("o");
    const QCommandLineOption info = declared("info");
    const QCommandLineOption paced = declared("paced");
    const QCommandLineOption baudPaced = declared("baud-paced");
    const QCommandLineOption idle = declared("idle");
    const QCommandLineOption record = declared("record");
    const QCommandLineOption paper = declared("paper");
    const QCommandLineOption hpgl = declared("hpgl");
    const QCommandLineOption pageOption = declared("page");
    parser.addOptions({listen, lineSettings, output, info, paced, baudPaced, idle, record, paper,
                       hpgl, pageOption});
    if (!parser.parse(args))
        return fail(parser.errorText(), 2);

    const PlotterPage page =
        PlotterPage::named(parser.isSet(paper) ? parser.value(paper) : QStringLiteral("A4"))
            .value_or(PlotterPage{});
    if (page.name.isEmpty())
        return fail(QStringLiteral("--paper takes A4, A3 or letter"), 2);
    double idleSeconds = 2;
    if (parser.isSet(idle)) {
        bool ok = false;
        idleSeconds = parser.value(idle).toDouble(&ok);
        if (!ok || !(idleSeconds >= 0) || idleSeconds > 86400)
            return fail(QStringLiteral("--idle takes seconds from 0 to 86400"), 2);
    }
    QString error;
    LineSettings settings;
    if (parser.isSet(lineSettings)) {
        const std::optional<LineSettings> s =
            LineSettings::parse(parser.value(lineSettings), &error);
        if (!s)
            return fail(error, 2);
        settings = *s;
    }
    // Each sheet is written in the format its name announces, as -o of a drawing is.
    const QString out = parser.value(output);
    const std::optional<PictureFormat> format = pictureFormatFor(out);
    if (!out.isEmpty() && !format)
        return fail(QStringLiteral("-o writes a picture whose name ends in %1, not \"%2\"")
                        .arg(knownPictureExtensions(), out),
                    2);
    const bool listening = parser.isSet(listen);
    std::int64_t onlyPage = 0; // 0: every sheet, each to its own file
    if (parser.isSet(pageOption)) {
        if (listening)
            return fail(QStringLiteral("--page picks a page of a file, not of a line"), 2);
        const std::optional<int> k = pageNumber(parser.value(pageOption));
        if (!k)
            return fail(QStringLiteral("--page takes a page number from 1"), 2);
        onlyPage = *k;
    }
    const QStringList files = parser.positionalArguments();
    if (listening && !files.isEmpty())
        return fail(QStringLiteral("--listen takes no plot file"), 2);
    if (!listening && files.size() != 1)
        return fail(QStringLiteral("one plot file, or --listen LINE"), 2);
    if (!listening && !parser.isSet(hpgl))
        return fail(QStringLiteral("--paper places HP-GL: give --hpgl as well"), 2);

    PlotterDevice device(page);
    std::unique_ptr<Line> line;
    std::unique_ptr<LinePump> pump;
    QFile file;
    if (listening) {
        const std::optional<LineName> name = LineName::parse(parser.value(listen), &error);
        if (!name)
            return fail(error, 2);
        line = openLine(*name, settings, &error);
        if (!line)
            return fail(error);
        pump = std::make_unique<LinePump>(*line, device, settings, parser.isSet(baudPaced));
        if (parser.isSet(record) && !pump->record(parser.value(record), &error))
            return fail(error);
        std::signal(SIGINT, onSignal);
        std::signal(SIGTERM, onSignal);
        std::fprintf(stderr, "ductora-render: listening on %s\n", qPrintable(line->description()));
    } else {
        file.setFileName(files.constFirst());
        if (!file.open(QIODevice::ReadOnly))
            return fail(QStringLiteral("Cannot open %1: %2")
                            .arg(QDir::toNativeSeparators(file.fileName()), file.errorString()));
    }

    const auto waitForBytes = [&] {
        if (!listening) {
            // A file comes through the same buffer, as fast as it drains.
            char block[65536];
            const qint64 n = file.read(block, std::min<qint64>(device.freeSpace(), sizeof block));
            if (n > 0)
                device.receive(block, n);
            else
                device.endOfData();
            return;
        }
        for (;;) {
            if (stopRequested) {
                device.endOfData();
                return;
            }
            pump->pump(50);
            if (device.used() > 0)
                return;
            if (pump->senderSeen() && !pump->senderConnected() &&
                pump->idleMs() >= std::int64_t(idleSeconds * 1000)) {
                device.endOfData();
                return;
            }
        }
    };

    Settings machineSettings;
    RenderHost host(parser.isSet(paced));
    DrawingDocument drawing;
    Machine machine(host, machineSettings, drawing,
                    MachinePictures::fromResources().withPenColors(machineSettings.PenColors),
                    ProgramFolders::forProgram(QCoreApplication::applicationDirPath()));
    machine.setupGeometry(WindowLayout);
    machine.ResetMachine();

    bool written = true;
    PlotterRun run(machine, device, page, waitForBytes, [&](const QImage& sheet) {
        if (out.isEmpty() || !written || (onlyPage && run.sheets() != onlyPage))
            return;
        written = writeSheetPicture(sheet, onlyPage ? out : sheetPath(out, run.sheets()), *format,
                                    &error);
    });
    const std::int64_t start = host.sleptMicros();
    run.run();
    if (!written)
        return fail(error);
    if (onlyPage > run.sheets())
        return fail(
            QStringLiteral("--page %1: the file has %2 page(s)").arg(onlyPage).arg(run.sheets()),
            2);
    if (parser.isSet(info)) {
        const std::string text = report(device, run, (host.sleptMicros() - start) / 1000);
        std::fwrite(text.data(), 1, text.size(), stdout);
    }
    std::fflush(stdout);
    return std::ferror(stdout) ? 1 : 0;
}

} // namespace
} // namespace ductora

extern "C" Q_DECL_EXPORT int ductoraRunPlotter_1(const QStringList& args)
{
    static_assert(std::is_same_v<decltype(ductoraRunPlotter_1), ductora::PlotterRunEntry>);
    return ductora::runPlotter(args);
}
