// Sweep benches: points per second for the five-element fold (a 5-ray laser,
// two mirrors, a lens, a detector), each point traced and its detector read.
#include <benchmark/benchmark.h>

#include <ctime>
#include <string>

#include "core/model/layout_file.h"
#include "core/sweep/sweep.h"

using namespace lf;

namespace {

// CPU time of every thread of the process.
double processCpuSeconds() { return double(std::clock()) / CLOCKS_PER_SEC; }

// Threads: 1, or 2 (both cores of the development machine). Items per second
// count points against the wall clock; "points/CPU s" against the CPU time of
// every thread, which a loaded machine leaves meaningful.
void BM_SweepFold(benchmark::State& state) {
    Scene scene;
    if (!loadScene(scene, std::string(LF_TEST_DATA) + "/two_mirror_fold.lfl")) {
        state.SkipWithError("the fold bench is missing");
        return;
    }
    SweepGrid grid;
    SweepAxis axis;
    parseSweepAxis(scene, "Mirror 1.angle=134:136:0.001", axis);
    addSweepAxis(grid, axis);
    SweepOptions options;
    options.threads = int(state.range(0));
    const double cpuBefore = processCpuSeconds();
    for (auto _ : state) benchmark::DoNotOptimize(runSweep(scene, grid, Shard{}, options).cells.data());
    const double points = double(state.iterations()) * double(grid.points());
    state.SetItemsProcessed(int64_t(points));
    state.counters["points/CPU s"] = points / (processCpuSeconds() - cpuBefore);
}
BENCHMARK(BM_SweepFold)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

}  // namespace
