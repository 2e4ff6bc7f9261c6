// The cost of the machine's motion step, and how closely a paced move keeps its time.
//   QT_QPA_PLATFORM=offscreen build/bench/machine/bench_motion
#include "MachineRig.h"
#include "console/SheetView.h"

#include <QApplication>

#include <benchmark/benchmark.h>

using namespace ductora;
using namespace ductora::test;

namespace {

// Refreshes a real (offscreen) sheet widget; sleeps are counted, or really slept when paced.
class ScreenHost : public RecordingHost {
public:
    explicit ScreenHost(bool paced) : paced_(paced)
    {
        view.resize(796, 563);
        view.show();
    }
    void showFrame(const SheetFrame& frame, const QImage&) override
    {
        view.showFrame(frame);
        view.paintPendingNow();
    }
    std::int64_t clockMicros() override
    {
        return paced_ ? steady_.micros() : RecordingHost::clockMicros();
    }
    void sleepUntilMicros(std::int64_t deadline) override
    {
        if (paced_)
            steady_.sleepUntilMicros(deadline);
        else
            RecordingHost::sleepUntilMicros(deadline);
    }
    void waitUntilMicros(std::int64_t deadline) override { sleepUntilMicros(deadline); }
    SheetView view;

private:
    bool paced_;
    SteadyClock steady_;
};

struct ScreenRig {
    explicit ScreenRig(bool paced) : host(paced)
    {
        machine.setupGeometry(BoardLayout{792, 559, 16, 514, 66});
        machine.ResetMachine();
        host.view.setSheetImage(&machine.sheet().image());
        machine.ChangePen(3);
        machine.Move2XY(300, 300);
        machine.DownPen();
        machine.state().StepDelay = 1; // the pace of a drawing run
    }
    ScreenHost host;
    Settings settings;
    DrawingDocument drawing;
    Machine machine{host, settings, drawing, testPictures(), QString()};
};

void MotionStep(benchmark::State& state)
{
    ScreenRig rig(false);
    rig.settings.FastMovement = false;
    int x = 300;
    for (auto _ : state) {
        x = x == 300 ? 301 : 300;
        rig.machine.Move2XY(x, 300); // one step: restore, segment, snapshot, two blits, refresh
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(MotionStep);

void WholeWidthMove(benchmark::State& state)
{
    ScreenRig rig(false);
    rig.settings.FastMovement = state.range(0) != 0;
    bool right = true;
    for (auto _ : state) {
        rig.machine.Move2XY(right ? 792 : 0, 300);
        right = !right;
    }
}
BENCHMARK(WholeWidthMove)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A 300-step move paced at 1 ms a step should last close to 300 ms.
void PacedMove(benchmark::State& state)
{
    ScreenRig rig(true);
    rig.settings.FastMovement = false;
    bool right = true;
    for (auto _ : state) {
        rig.machine.Move2XY(right ? 600 : 300, 300);
        right = !right;
    }
    state.counters["sleep_ms"] = 300;
}
BENCHMARK(PacedMove)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
