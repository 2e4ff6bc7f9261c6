// Save's picture of a plotted sheet: the writer Save and the renderer share (an 8-bit palette
// at a fast deflate level) beside Qt's PNG writer at its default level, which Save used before,
// and the BMP. The sheet: a million short pen-down steps in eight inks, as the bench drawing
// leaves it.
//   build/bench/drawing/bench_picturewriter
#include "drawing/BitmapWriter.h"
#include "drawing/PictureFormats.h"
#include "machine/Sheet.h"

#include <QCoreApplication>
#include <QSaveFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdint>

#include <benchmark/benchmark.h>

using namespace ductora;

namespace {

const QImage& plottedSheet()
{
    static const QImage sheet = [] {
        Sheet paper(792, 559);
        std::uint32_t seed = 12345;
        const auto next = [&](int n) {
            seed = seed * 1103515245u + 12345u;
            return int((seed >> 8) % std::uint32_t(n));
        };
        int x = 396, y = 280;
        for (int i = 0; i < 1000000; ++i) {
            if (i % 200 == 0) {
                x = 80 + next(632);
                y = 80 + next(400);
            }
            const Color ink = DefaultPenColors[1 + i / 5000 % 8];
            const int toX = std::clamp(x + next(5) - 2, 80, 712);
            const int toY = std::clamp(y + next(5) - 2, 80, 480);
            paper.setCurrentPoint(QPointF(x, y));
            paper.lineTo(QPointF(toX, toY), ink);
            x = toX;
            y = toY;
        }
        return paper.image();
    }();
    return sheet;
}

QString picturePath(const char* name)
{
    static QTemporaryDir folder;
    return folder.filePath(QString::fromLatin1(name));
}

void SavePng(benchmark::State& state)
{
    const QImage& sheet = plottedSheet();
    const QString path = picturePath("saved.png");
    for (auto _ : state) {
        QString error;
        if (!writePicture(sheet, path, &error))
            state.SkipWithError(qPrintable(error));
    }
}
BENCHMARK(SavePng)->Unit(benchmark::kMillisecond);

void QtDefaultPng(benchmark::State& state)
{
    const QImage& sheet = plottedSheet();
    const QString path = picturePath("qt.png");
    for (auto _ : state) {
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly) || !sheet.save(&file, "PNG") || !file.commit())
            state.SkipWithError("cannot write");
    }
}
BENCHMARK(QtDefaultPng)->Unit(benchmark::kMillisecond);

void SaveBmp(benchmark::State& state)
{
    const QImage& sheet = plottedSheet();
    const QString path = picturePath("saved.bmp");
    for (auto _ : state) {
        QString error;
        if (!writePicture(sheet, path, &error))
            state.SkipWithError(qPrintable(error));
    }
}
BENCHMARK(SaveBmp)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
