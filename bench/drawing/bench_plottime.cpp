// Speed of the plot-time model: a drawing's time at the machine's pace, worked out without
// drawing, as the preview and the running console ask for it.
//   build/bench/drawing/bench_plottime
#include "BenchDrawing.h"
#include "drawing/PlotReader.h"
#include "drawing/PlotTime.h"

#include <benchmark/benchmark.h>

using namespace ductora;
using ductora::bench::walk;

namespace {

// The machine after the window's load sequence: 792 x 559 sheet, carousel beside it.
MachineState windowMachine()
{
    MachineState s;
    s.BoardWidth = 792;
    s.BoardHeight = 559;
    s.OriginY = s.BoardHeight - 1;
    s.StorageX = s.BoardWidth + 5;
    s.StorageY = 27;
    return s;
}

// The random walk, read and fitted to the sheet as the loader does.
struct FittedWalk {
    explicit FittedWalk(int commands)
    {
        readPlotText(walk(commands), d);
        scale = fitScale(d.MaxX, d.MaxY, 792, 559);
    }
    DrawingDocument d;
    float scale = 1.0f;
    const MachineState start = windowMachine();
    const Settings settings;
};

void BM_plotTimeMs(benchmark::State& state)
{
    const FittedWalk w(int(state.range(0)));
    std::int64_t ms = 0;
    for (auto _ : state) {
        ms = plotTimeMs(w.d.Commands, w.scale, w.start, w.settings);
        benchmark::DoNotOptimize(ms);
    }
    state.counters["plotMs"] = double(ms);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_plotTimeMs)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// The per-command timeline the console keeps for the time left.
void BM_plotTimeline(benchmark::State& state)
{
    const FittedWalk w(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(plotTimeline(w.d.Commands, w.scale, w.start, w.settings).data());
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_plotTimeline)->Arg(1000000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
