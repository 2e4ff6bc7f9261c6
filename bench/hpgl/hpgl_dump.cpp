// Prints everything the HP-GL import makes of each file, read three ways: from memory, from
// the file in small blocks (so that commands and numbers straddle the blocks) and as a stream
// taken in small pieces (as a line delivers it). Two builds' outputs for the same files must
// be equal byte for byte; same-reading.sh compares them.
//   hpgl_dump FILE...
#include "hpgl/HpglImport.h"
#include "hpgl/HpglPlotter.h"
#include "hpgl/HpglStream.h"

#include <QFile>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

using namespace ductora;

namespace {

void printReport(const LoadReport& r)
{
    std::printf("unrecognised %lld missing %lld\n", static_cast<long long>(r.Unrecognised),
                static_cast<long long>(r.MissingCharacters));
    for (const UnrecognisedCommand& u : r.FirstUnrecognised)
        std::printf("  at %lld: %s\n", static_cast<long long>(u.Offset), qPrintable(u.Text));
}

void printCommands(const std::vector<PlotCommand>& commands)
{
    for (const PlotCommand& c : commands) {
        const std::string m(c.Mnemonic.view());
        std::printf("%s %.9g %.9g\n", m.c_str(), double(c.Arg1), double(c.Arg2));
    }
}

void printDocument(const char* how, bool ok, const QString& error, const DrawingDocument& d)
{
    std::printf("== %s: %s %s\n", how, ok ? "ok" : "failed", qPrintable(error));
    std::printf("max %d,%d pens", d.MaxX, d.MaxY);
    for (int pen = 1; pen <= 8; ++pen)
        std::printf(" %d", d.PensUsed[pen] ? 1 : 0);
    std::printf("\npages");
    for (std::int64_t start : d.PageStarts)
        std::printf(" %lld", static_cast<long long>(start));
    std::printf("\nwidths");
    for (const PenWidthChange& w : d.PenWidths)
        std::printf(" %lld:%.9g", static_cast<long long>(w.Index), double(w.Width));
    std::printf("\ncolours");
    for (const PenColorRequest& r : d.PenColorRequests)
        std::printf(" %d:%06x:%d", r.FilePen, unsigned(r.Requested), r.Pen);
    std::printf("\n");
    printReport(d.Report);
    printCommands(d.Commands);
}

// The bytes in pieces of a fixed size; the commands as the stream hands them on, with the
// pen's position at each hand-over.
class PieceSource : public HpglStream::Source {
public:
    PieceSource(const QByteArray& bytes, std::int64_t piece) : bytes_(bytes), piece_(piece) {}
    void commands(std::vector<PlotCommand>& made, std::vector<PenWidthChange>& widths,
                  HpglPoint pen, bool settled) override
    {
        if (made.empty() && !settled)
            return;
        std::printf("-- %zu commands, pen %.9g,%.9g%s\n", made.size(), pen.x, pen.y,
                    settled ? " settled" : "");
        printCommands(made);
        for (const PenWidthChange& w : widths)
            std::printf(" width %lld:%.9g\n", static_cast<long long>(w.Index), double(w.Width));
        made.clear();
        widths.clear();
    }
    std::int64_t read(char* data, std::int64_t max) override
    {
        const std::int64_t n = std::min({max, piece_, std::int64_t(bytes_.size()) - at_});
        std::memcpy(data, bytes_.constData() + at_, std::size_t(n));
        at_ += n;
        return n;
    }

private:
    const QByteArray& bytes_;
    std::int64_t piece_;
    std::int64_t at_ = 0;
};

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: hpgl_dump FILE...\n");
        return 2;
    }
    for (int i = 1; i < argc; ++i) {
        const QString path = QString::fromLocal8Bit(argv[i]);
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            std::printf("### %s: cannot open\n", argv[i]);
            continue;
        }
        const QByteArray bytes = file.readAll();
        std::printf("### %s\n", argv[i]);
        {
            DrawingDocument d;
            QString error;
            const bool ok = importHpgl(
                std::string_view(bytes.constData(), std::size_t(bytes.size())), d, &error);
            printDocument("memory", ok, error, d);
        }
        {
            DrawingDocument d;
            QString error;
            HpglImportOptions options;
            options.ReadBlockSize = 61;
            const bool ok = readHpglFile(path, d, &error, options);
            printDocument("blocks of 61", ok, error, d);
        }
        {
            PieceSource source(bytes, 97);
            HpglStream stream(source);
            stream.run();
            std::printf("== stream in pieces of 97\n");
            printReport(stream.report());
        }
    }
    return 0;
}
