// Tolerance runs per second: the five-element fold (a 5-ray laser, two
// mirrors, a lens, a detector) and example 2, every mirror's angle and every
// element's place drawn in each run.
#include <benchmark/benchmark.h>

#include <ctime>
#include <string>

#include "core/align/tolerance.h"
#include "core/model/examples.h"
#include "core/model/layout_file.h"

using namespace lf;

namespace {

// On POSIX, std::clock adds up the CPU time of all threads in the process, so work done on worker
// threads is counted too.
double processCpuSeconds() { return double(std::clock()) / CLOCKS_PER_SEC; }

void runTolerances(benchmark::State& state, const Scene& scene, uint64_t runs) {
    std::vector<Tolerance> tolerances(3);
    parseTolerance("*.angle=0.1mrad", tolerances[0]);
    parseTolerance("*.x=0.2mm", tolerances[1]);
    parseTolerance("*.y=0.2mm", tolerances[2]);
    std::vector<ToleranceField> fields;
    // The patterns are resolved once, ahead of the timed loop. SkipWithError does not leave the
    // function, so the return is needed.
    if (!resolveTolerances(scene, tolerances, fields)) {
        state.SkipWithError("the bench takes no tolerances");
        return;
    }
    SweepOptions options;
    options.threads = int(state.range(0));
    const double cpuBefore = processCpuSeconds();
    for (auto _ : state) benchmark::DoNotOptimize(runTolerance(scene, fields, runs, 1, Shard{}, options).cells.data());
    // One iteration makes `runs` runs: 3 iterations of 2000 count as 6000 items.
    const double done = double(state.iterations()) * double(runs);
    state.SetItemsProcessed(int64_t(done));
    // Divides by CPU seconds, not elapsed time, so two busy threads do not raise this figure just
    // by sharing the work.
    state.counters["runs/CPU s"] = done / (processCpuSeconds() - cpuBefore);
}

void BM_ToleranceFold(benchmark::State& state) {
    Scene scene;
    if (!loadScene(scene, std::string(LF_TEST_DATA) + "/two_mirror_fold.lfl")) {
        state.SkipWithError("the fold bench is missing");
        return;
    }
    runTolerances(state, scene, 2000);
}
// The argument is the thread count. UseRealTime bases items per second on the wall clock.
BENCHMARK(BM_ToleranceFold)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

// The temporary scene lives until runTolerances returns, so passing it by reference holds.
void BM_ToleranceExample2(benchmark::State& state) { runTolerances(state, makeExample(2), 100); }
BENCHMARK(BM_ToleranceExample2)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

}  // namespace
