// Imports one HP-GL file, as the benchmark times it against hp2xx:
//   hpgl_import FILE
// prints "ok commands N max X,Y unrecognised U" (or "failed ...") and the first skipped
// commands.
#include "hpgl/HpglImport.h"

#include <cstdio>

using namespace ductora;

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: hpgl_import FILE\n");
        return 2;
    }
    DrawingDocument d;
    QString error;
    const bool ok = readHpglFile(QString::fromLocal8Bit(argv[1]), d, &error);
    std::printf("%s commands %d max %d,%d unrecognised %lld\n", ok ? "ok" : "failed",
                d.commandCount(), d.MaxX, d.MaxY, static_cast<long long>(d.Report.Unrecognised));
    for (const UnrecognisedCommand& u : d.Report.FirstUnrecognised)
        std::printf("  at %lld: %s\n", static_cast<long long>(u.Offset), qPrintable(u.Text));
    if (!ok)
        std::printf("%s\n", qPrintable(error));
    return ok ? 0 : 1;
}
