#include "Listen.h"

#include "JsonText.h"
#include "RenderHost.h"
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

// OUT.png for the first sheet, OUT-2.png, OUT-3.png... for those after it.
QString sheetPath(const QString& out, std::int64_t sheet)
{
    if (sheet <= 1)
        return out;
    const qsizetype dot = out.lastIndexOf(QLatin1Char('.'));
    const qsizetype slash = out.lastIndexOf(QLatin1Char('/'));
    const QString n = QStringLiteral("-%1").arg(sheet);
    return dot > slash ? out.left(dot) + n + out.mid(dot) : out + n;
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
    out += "],\"queriesAnswered\":" + std::to_string(device.queriesAnswered()) + ",\"queries\":[";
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

} // namespace

bool wantsPlotter(const QStringList& args)
{
    for (const QString& a : args)
        if (a == QLatin1String("--listen") || a.startsWith(QLatin1String("--listen=")) ||
            a == QLatin1String("--paper") || a.startsWith(QLatin1String("--paper=")))
            return true;
    return false;
}

int runPlotter(const QStringList& args, const BoardLayout& layout, const SheetWriter& writeSheet)
{
    QCommandLineParser parser;
    const QCommandLineOption listen(QStringLiteral("listen"), QString(), QStringLiteral("LINE"));
    const QCommandLineOption lineSettings(QStringLiteral("line-settings"), QString(),
                                          QStringLiteral("SETTINGS"));
    const QCommandLineOption output(QStringLiteral("o"), QString(), QStringLiteral("OUT"));
    const QCommandLineOption info(QStringLiteral("info"));
    const QCommandLineOption paced(QStringLiteral("paced"));
    const QCommandLineOption baudPaced(QStringLiteral("baud-paced"));
    const QCommandLineOption idle(QStringLiteral("idle"), QString(), QStringLiteral("S"));
    const QCommandLineOption record(QStringLiteral("record"), QString(), QStringLiteral("FILE"));
    const QCommandLineOption paper(QStringLiteral("paper"), QString(), QStringLiteral("NAME"));
    const QCommandLineOption hpgl(QStringLiteral("hpgl"));
    parser.addOptions(
        {listen, lineSettings, output, info, paced, baudPaced, idle, record, paper, hpgl});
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
    const bool listening = parser.isSet(listen);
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
    machine.setupGeometry(layout);
    machine.ResetMachine();

    const QString out = parser.value(output);
    bool written = true;
    PlotterRun run(machine, device, page, waitForBytes, [&](const QImage& sheet) {
        if (!out.isEmpty() && written)
            written = writeSheet(sheet, sheetPath(out, run.sheets()), &error);
    });
    const std::int64_t start = host.sleptMicros();
    run.run();
    if (!written)
        return fail(error);
    if (parser.isSet(info)) {
        const std::string text = report(device, run, (host.sleptMicros() - start) / 1000);
        std::fwrite(text.data(), 1, text.size(), stdout);
    }
    std::fflush(stdout);
    return std::ferror(stdout) ? 1 : 0;
}

} // namespace ductora
