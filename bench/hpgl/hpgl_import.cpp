// Imports one HP-GL file, as the benchmarks time it against hp2xx:
//   hpgl_import FILE [PNG]
// prints the number of machine commands, the extents and what was skipped; with PNG, also
// draws the commands (pen down in black) into a picture 1000 pixels wide, to look at.
#include "hpgl/HpglImport.h"

#include <QCoreApplication>
#include <QImage>
#include <QPainter>

#include <cstdio>

using namespace ductora;

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: hpgl_import FILE [PNG]\n");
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
    if (argc >= 3 && ok) {
        const double s = 1000.0 / std::max(1, std::max(d.MaxX, d.MaxY));
        QImage image(int(d.MaxX * s) + 3, int(d.MaxY * s) + 3, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter p(&image);
        const QColor pens[9] = {Qt::black, Qt::black, Qt::red,     Qt::darkYellow, Qt::green,
                                Qt::cyan,  Qt::blue,  Qt::magenta, Qt::gray};
        int pen = 1;
        QPointF at;
        bool down = false;
        for (const PlotCommand& c : d.Commands) {
            const QPointF q(1 + c.Arg1 * s, image.height() - 2 - c.Arg2 * s);
            if (c.Mnemonic == "SP") {
                pen = int(c.Arg1);
                continue;
            }
            if (c.Mnemonic == "PU")
                down = false;
            if (c.Mnemonic == "PD")
                down = true;
            if (down) {
                p.setPen(pens[pen]);
                p.drawLine(at, q);
            }
            at = q;
        }
        p.end();
        image.save(QString::fromLocal8Bit(argv[2]));
    }
    return ok ? 0 : 1;
}
