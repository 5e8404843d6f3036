// Tracer benches. Each runs single-threaded (threads 1) and on two threads;
// the segments-per-second rate counts the drawn segments of one trace.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include "core/model/examples.h"
#include "core/trace/trace.h"
#include "support/builders.h"
#include "trace_scenes.h"

using namespace lf;

namespace {

using lf::testing::mirrorField;
using namespace lf::benches;

// Page faults of the whole process so far, minor and major.
double faultsSoFar() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_minflt + usage.ru_majflt);
}

void run(benchmark::State& state, const Scene& scene) {
    TraceSettings settings;
    settings.threads = int32_t(state.range(0));
    TraceWorkspace workspace;
    TraceResult r;
    const double faults = faultsSoFar();
    for (auto _ : state) {
        trace(scene, settings, workspace, r);
        benchmark::DoNotOptimize(r.segments.data());
    }
    state.counters["faults"] = benchmark::Counter(faultsSoFar() - faults, benchmark::Counter::kAvgIterations);
    state.counters["segments"] = double(r.segments.size());
    state.counters["limitReached"] = r.limitReached ? 1 : 0;
    state.counters["segments/s"] =
        benchmark::Counter(double(r.segments.size()) * double(state.iterations()), benchmark::Counter::kIsRate);
}

void traceThickLens(benchmark::State& state) { run(state, thickLens()); }
BENCHMARK(traceThickLens)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

void traceWhiteGrating(benchmark::State& state) { run(state, whiteGrating()); }
BENCHMARK(traceWhiteGrating)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

void traceSegmentLimit(benchmark::State& state) { run(state, cavity()); }
BENCHMARK(traceSegmentLimit)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

void traceMirrorField(benchmark::State& state) { run(state, mirrorField()); }
BENCHMARK(traceMirrorField)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

// A fresh trace, as a script or the command line calls it: a new workspace
// and result each time. Compare with the kept rows of the same bench; the
// page faults per trace tell memory faulted in anew.
void runFresh(benchmark::State& state, const Scene& scene) {
    TraceSettings settings;
    settings.threads = int32_t(state.range(0));
    size_t segments = 0;
    const double faults = faultsSoFar();
    for (auto _ : state) {
        const TraceResult r = trace(scene, settings);
        segments = r.segments.size();
        benchmark::DoNotOptimize(r.segments.data());
    }
    state.counters["faults"] = benchmark::Counter(faultsSoFar() - faults, benchmark::Counter::kAvgIterations);
    state.counters["segments"] = double(segments);
}

void traceFreshWhiteGrating(benchmark::State& state) { runFresh(state, whiteGrating()); }
BENCHMARK(traceFreshWhiteGrating)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

void traceFreshThickLens(benchmark::State& state) { runFresh(state, thickLens()); }
BENCHMARK(traceFreshThickLens)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

void traceKeptBlackBodyGrating(benchmark::State& state) { run(state, blackBodyGrating()); }
BENCHMARK(traceKeptBlackBodyGrating)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();

void traceFreshBlackBodyGrating(benchmark::State& state) { runFresh(state, blackBodyGrating()); }
BENCHMARK(traceFreshBlackBodyGrating)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();

// Each example, traced as the program does on a change.
void traceExample(benchmark::State& state) {
    const Scene scene = makeExample(int(state.range(0)));
    TraceWorkspace workspace;
    TraceResult r;
    for (auto _ : state) {
        trace(scene, TraceSettings{}, workspace, r);
        benchmark::DoNotOptimize(r.segments.data());
    }
    state.counters["segments"] = double(r.segments.size());
}
BENCHMARK(traceExample)->DenseRange(0, 6)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
