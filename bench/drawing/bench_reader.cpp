// Reading speed of the plot-file decoder on an in-memory drawing, without process start-up.
//   build/bench/drawing/bench_reader
#include "drawing/PlotReader.h"

#include <benchmark/benchmark.h>

#include <string>

using namespace ductora;

namespace {

// Short pen-down moves of a random walk, as bench/drawing/make-bench-plot.py writes them.
std::string walk(int commands)
{
    std::string text = "SP0;";
    unsigned seed = 12345;
    auto rand = [&](int n) {
        seed = seed * 1103515245u + 12345u;
        return int((seed >> 8) % unsigned(n));
    };
    int x = 5000, y = 3500;
    for (int i = 1; i < commands; ++i) {
        x = std::min(9999, std::max(1000, x + rand(61) - 30));
        y = std::min(6999, std::max(1000, y + rand(61) - 30));
        text += (i % 200 == 1 ? "PU" : "PD") + std::to_string(x) + "," + std::to_string(y) + ";";
    }
    return text;
}

void BM_readPlotText(benchmark::State& state)
{
    const std::string text = walk(int(state.range(0)));
    for (auto _ : state) {
        DrawingDocument d;
        readPlotText(text, d);
        benchmark::DoNotOptimize(d.Commands.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetBytesProcessed(state.iterations() * std::int64_t(text.size()));
}
BENCHMARK(BM_readPlotText)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_countCommands(benchmark::State& state)
{
    const std::string text = walk(1000000);
    for (auto _ : state)
        benchmark::DoNotOptimize(countCommands(text));
    state.SetBytesProcessed(state.iterations() * std::int64_t(text.size()));
}
BENCHMARK(BM_countCommands)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
