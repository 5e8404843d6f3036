#include <benchmark/benchmark.h>

#include "core/catalog.h"
#include "core/examples.h"
#include "core/trace.h"

using namespace lf;

namespace {

Element placed(int preset, double x, double y, double angle) {
    Element e = makePreset(preset);
    e.x = x;
    e.y = y;
    e.angle = angle;
    return e;
}

// A collimated beam of 2001 rays inside a closed cavity: a 50/50 splitter
// with a mirror on each of its four ports, so every ray tree keeps splitting
// until the default segment limit ends the trace.
Scene cavity() {
    constexpr int kCollimated = 3, kFlatMirror = 4, kSplitter = 16;
    Scene s;
    Element beam = placed(kCollimated, 150, 200, 0);
    beam.rays = 2001;
    beam.specKind = SpectrumKind::Single;
    s.add(beam);
    s.add(placed(kFlatMirror, 100, 200, 0));
    s.add(placed(kSplitter, 300, 200, 135));
    s.add(placed(kFlatMirror, 450, 200, 180));
    s.add(placed(kFlatMirror, 300, 350, -90));
    s.add(placed(kFlatMirror, 300, 50, 90));
    return s;
}

void traceExample(benchmark::State& state) {
    const Scene scene = makeExample(int(state.range(0)));
    const TraceSettings settings;
    size_t segments = 0;
    for (auto _ : state) {
        TraceResult r = trace(scene, settings);
        segments = r.segments.size();
        benchmark::DoNotOptimize(r);
    }
    state.counters["segments"] = double(segments);
}
BENCHMARK(traceExample)->DenseRange(0, 6)->Unit(benchmark::kMicrosecond);

void traceSegmentLimit(benchmark::State& state) {
    const Scene scene = cavity();
    const TraceSettings settings;
    size_t segments = 0;
    bool limited = false;
    for (auto _ : state) {
        TraceResult r = trace(scene, settings);
        segments = r.segments.size();
        limited = r.limitReached;
        benchmark::DoNotOptimize(r);
    }
    state.counters["segments"] = double(segments);
    state.counters["limitReached"] = limited ? 1 : 0;
}
BENCHMARK(traceSegmentLimit)->Unit(benchmark::kMillisecond);

}  // namespace
