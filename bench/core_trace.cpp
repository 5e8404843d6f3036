// Tracer benches. Each runs single-threaded (threads 1) and on two threads;
// the segments-per-second rate counts the drawn segments of one trace.
#include <benchmark/benchmark.h>

#include "core/catalog.h"
#include "core/examples.h"
#include "core/trace.h"
#include "support/builders.h"

using namespace lf;

namespace {

using lf::testing::at;
using lf::testing::mirrorField;

// A collimated beam of 2001 rays inside a closed cavity: a 50/50 splitter
// with a mirror on each of its four ports, so every ray tree keeps splitting
// until the default segment limit ends the trace.
Scene cavity() {
    Scene s;
    Element beam = at(makePreset(PresetId::Collimated), 150, 200, 0);
    beam.rays = 2001;
    beam.specKind = SpectrumKind::Single;
    s.add(beam);
    s.add(at(makePreset(PresetId::FlatMirror), 100, 200, 0));
    s.add(at(makePreset(PresetId::BeamSplitter), 300, 200, 135));
    s.add(at(makePreset(PresetId::FlatMirror), 450, 200, 180));
    s.add(at(makePreset(PresetId::FlatMirror), 300, 350, -90));
    s.add(at(makePreset(PresetId::FlatMirror), 300, 50, 90));
    return s;
}

// A point source of 5 lines x 2000 rays in a 36 degree cone, a thick biconvex
// lens (R 200 mm both sides, 40.5 mm thick, 174 mm wide, index 1.5) and a
// 300 mm detector 670 mm behind it.
Scene thickLens() {
    Scene s;
    Element point = lf::testing::source(SourceKind::Point, 2000);
    point.specKind = SpectrumKind::Lines;
    point.lines = {450, 500, 550, 600, 650};
    point.spreadDeg = 36;
    s.add(at(point, 50, 230, 0));
    Element lens = makePreset(PresetId::Biconvex);
    lens.r1 = lens.r2 = 200;
    lens.thickness = 40.5;
    lens.size = 174;
    lens.material = int32_t(glassCatalog().size()) - 1;
    lens.nd = 1.5;
    lens.vd = 200;
    s.add(at(lens, 250, 230, 0));
    Element det = makePreset(PresetId::Detector);
    det.size = 300;
    s.add(at(det, 920, 230, 180));
    return s;
}

// A collimated white source of 40 spectral cells x 250 rays through a
// 600 lines/mm transmission grating onto a row of five detectors.
Scene whiteGrating() {
    Scene s;
    Element white = makePreset(PresetId::Collimated);
    white.specKind = SpectrumKind::Flat;
    white.bbMin = 400;
    white.bbMax = 700;
    white.bbSamples = 40;
    white.rays = 250;
    s.add(at(white, 50, 230, 0));
    Element grating = makePreset(PresetId::GratingT);
    grating.linesPerMm = 600;
    s.add(at(grating, 150, 230, 0));
    Element det = makePreset(PresetId::Detector);
    det.size = 100;
    for (int i = -2; i <= 2; ++i) s.add(at(det, 450, 230 + 100 * i, 180));
    return s;
}

// The white grating bench lit by a 2856 K black body of 40 cells x 250 rays.
Scene blackBodyGrating() {
    Scene s = whiteGrating();
    s.elements[0].specKind = SpectrumKind::Tungsten;
    s.elements[0].colorTemp = 2856;
    return s;
}

void run(benchmark::State& state, const Scene& scene) {
    TraceSettings settings;
    settings.threads = int32_t(state.range(0));
    TraceWorkspace workspace;
    TraceResult r;
    for (auto _ : state) {
        trace(scene, settings, workspace, r);
        benchmark::DoNotOptimize(r.segments.data());
    }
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
// and result each time. Compare with the kept rows of the same bench.
void runFresh(benchmark::State& state, const Scene& scene) {
    TraceSettings settings;
    settings.threads = int32_t(state.range(0));
    size_t segments = 0;
    for (auto _ : state) {
        const TraceResult r = trace(scene, settings);
        segments = r.segments.size();
        benchmark::DoNotOptimize(r.segments.data());
    }
    state.counters["segments"] = double(segments);
}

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
