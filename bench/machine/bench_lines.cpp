// The sheet's line routines on their own: one-pixel lines (Sheet::drawPixels) and lines of a
// wide pen tip (strokePixels), for the short steps of a plotted drawing and for lines across
// the sheet.
//   build/bench/machine/bench_lines
#include "machine/PenStroke.h"
#include "machine/Sheet.h"

#include <QImage>

#include <algorithm>
#include <cstdint>
#include <vector>

#include <benchmark/benchmark.h>

using namespace ductora;

namespace {

constexpr int Width = 792;
constexpr int Height = 559;

// The same lines at every run: a random walk of steps up to `reach` pixels each way, some
// of it beyond the sheet's edges, from one end to the next.
std::vector<Sheet::LineEnds> walk(int reach, int count)
{
    std::uint32_t seed = 12345;
    const auto next = [&](int n) {
        seed = seed * 1103515245u + 12345u;
        return int((seed >> 8) % std::uint32_t(n));
    };
    std::vector<Sheet::LineEnds> lines;
    int x = Width / 2, y = Height / 2;
    for (int i = 0; i < count; ++i) {
        const int toX = std::clamp(x + next(2 * reach + 1) - reach, -20, Width + 20);
        const int toY = std::clamp(y + next(2 * reach + 1) - reach, -20, Height + 20);
        lines.push_back({x, y, toX, toY});
        x = toX;
        y = toY;
    }
    return lines;
}

struct Paper {
    QImage image{Width, Height, QImage::Format_RGB32};
    Sheet::Pixels pixels{image.bits(), image.bytesPerLine(), Width, Height};
    PixelRows rows{image.bits(), image.bytesPerLine(), Width, Height};
};

void OnePixelLines(benchmark::State& state)
{
    const std::vector<Sheet::LineEnds> lines = walk(int(state.range(0)), 4096);
    Paper paper;
    QRgb ink = 0xFF000000u;
    for (auto _ : state) {
        for (const Sheet::LineEnds& line : lines)
            Sheet::drawPixels(paper.pixels, line, ink);
        ++ink;
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(lines.size()));
}
// Steps of one pixel (the machine's own), of a few (a fast move) and across the sheet.
BENCHMARK(OnePixelLines)->Arg(1)->Arg(3)->Arg(400);

void WideLines(benchmark::State& state)
{
    const std::vector<Sheet::LineEnds> lines = walk(int(state.range(0)), 4096);
    const PenTip tip(double(state.range(1)));
    Paper paper;
    QRgb ink = 0xFF000000u;
    for (auto _ : state) {
        for (const Sheet::LineEnds& line : lines)
            benchmark::DoNotOptimize(strokePixels(paper.rows, QPoint(line.startX, line.startY),
                                                  QPoint(line.endX, line.endY), ink, tip));
        ++ink;
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(lines.size()));
}
BENCHMARK(WideLines)->Args({1, 3})->Args({400, 3})->Args({1, 12});

} // namespace

BENCHMARK_MAIN();
