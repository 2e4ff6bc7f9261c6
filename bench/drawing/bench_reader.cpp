// Reading speed of the plot-file decoder on an in-memory drawing, without process start-up.
//   build/bench/drawing/bench_reader
#include "BenchDrawing.h"
#include "drawing/PlotReader.h"

#include <benchmark/benchmark.h>

using namespace ductora;
using ductora::bench::walk;

namespace {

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
