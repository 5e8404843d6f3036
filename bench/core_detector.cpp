// Detector analysis: every detector of every example, and the hard cases of
// wide sensors under dense coherent beams and finely sampled spectra.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "core/analysis/detector.h"
#include "core/base/units.h"
#include "core/model/catalog.h"
#include "core/model/examples.h"
#include "core/model/geometry.h"
#include "core/trace/trace.h"
#include "support/builders.h"

namespace {

using namespace lf;

// A traced bench whose detectors are analysed again and again.
struct Traced {
    Scene scene;
    TraceResult result;

    explicit Traced(Scene s) : scene(std::move(s)), result(trace(scene, TraceSettings{})) {}

    size_t analyzeAll() const {
        size_t cells = 0;
        for (const auto& [id, hits] : result.hits) {
            DetStats s = analyzeDetector(scene, *scene.find(id), hits, true);
            cells += s.profile.size();
        }
        return cells;
    }
    size_t hitCount() const {
        size_t n = 0;
        for (const auto& [id, hits] : result.hits) n += hits.size();
        return n;
    }
};

void run(benchmark::State& state, const Traced& t) {
    for (auto _ : state) benchmark::DoNotOptimize(t.analyzeAll());
    state.counters["hits"] = double(t.hitCount());
}

void BM_ExampleDetectors(benchmark::State& state) { run(state, Traced(makeExample(int(state.range(0))))); }
BENCHMARK(BM_ExampleDetectors)->DenseRange(0, exampleCount() - 1)->Unit(benchmark::kMicrosecond);

// A 2001-ray laser beam, 10 mm wide, filling a 20 mm sensor of 4096 cells.
void BM_LaserOnWideSensor(benchmark::State& state) {
    Scene scene;
    Element laser = lf::testing::source(SourceKind::Laser, 2001);
    laser.coherent = true;
    laser.polKind = PolKind::Linear;
    laser.size = 10;
    scene.add(lf::testing::at(laser, 100, 200));
    Element sensor = lf::testing::elementAt(ElemType::Detector, 300, 200, 180);
    sensor.size = 20;
    sensor.pixels = 4096;
    scene.add(sensor);
    run(state, Traced(scene));
}
BENCHMARK(BM_LaserOnWideSensor)->Unit(benchmark::kMicrosecond);

// The example interferometer with a 2001-ray laser and a 4096-cell output sensor:
// two such beams interfering.
void BM_InterferometerWideSensor(benchmark::State& state) {
    Scene scene = makeExample(4);
    scene.find(1)->rays = 2001;
    scene.find(7)->pixels = 4096;
    run(state, Traced(scene));
}
BENCHMARK(BM_InterferometerWideSensor)->Unit(benchmark::kMicrosecond);

// Two 2001-ray plane waves crossing at 40 degrees on a 500 mm sensor of 4096
// cells: fringes fine enough to hit the cap of 488 sub-samples per cell.
void BM_SteepFringesAtTheSampleCap(benchmark::State& state) {
    Scene scene;
    Element laser = lf::testing::ofType(ElemType::Source);
    laser.srcKind = SourceKind::Laser;
    laser.coherent = true;
    scene.add(laser);
    Element sensor = lf::testing::ofType(ElemType::Detector);
    sensor.size = 500;
    sensor.pixels = 4096;
    std::vector<DetHit> hits;
    const double slope = std::sin(lf::radians(20));
    for (int beam = 0; beam < 2; ++beam) {
        for (int i = 0; i < 2001; ++i) {
            DetHit h;
            h.source = 1;
            h.wavelength = 632.8;
            h.pathKey = beam + 1;
            h.rayIndex = i;
            h.pos = -250 + 0.25 * i;
            h.power = 1.0 / 2001;
            h.oplSlope = beam == 0 ? slope : -slope;
            h.opl = 500 + h.oplSlope * h.pos;
            hits.push_back(h);
        }
    }
    for (auto _ : state) benchmark::DoNotOptimize(analyzeDetector(scene, sensor, hits, true).power);
    state.counters["hits"] = double(hits.size());
}
BENCHMARK(BM_SteepFringesAtTheSampleCap)->Unit(benchmark::kMillisecond);

// A laser beam of 2001 coherent rays, `width` mm wide, focused by the
// plano-convex preset lens onto a sensor of `pixels` cells, `before` mm short
// of its back focus.
void analyzeFocusedBeam(benchmark::State& state, double width, double before) {
    Scene scene;
    Element laser = makePreset(PresetId::Laser);
    laser.rays = 2001;
    laser.size = width;
    laser.x = 100;
    laser.y = 200;
    scene.add(laser);
    Element lens = makePreset(PresetId::PlanoConvex);
    lens.x = 150;
    lens.y = 200;
    scene.add(lens);
    Element sensor = makePreset(PresetId::Detector);
    sensor.x = 150 + lens.thickness / 2 + lensInfo(lens, 632.8).bfl - before;
    sensor.y = 200;
    sensor.pixels = int32_t(state.range(0));
    const int32_t sensorId = scene.add(sensor)->id;
    const TraceResult traced = trace(scene, TraceSettings{});
    const std::vector<DetHit>& hits = traced.hits.at(sensorId);
    for (auto _ : state) benchmark::DoNotOptimize(analyzeDetector(scene, *scene.find(sensorId), hits, true).power);
    state.counters["hits"] = double(hits.size());
    state.counters["mW"] = analyzeDetector(scene, *scene.find(sensorId), hits, true).power;
}

// 10 mm wide, at the back focus: every ray of the beam lands within a few cells.
void BM_FocusedCoherentBeam(benchmark::State& state) { analyzeFocusedBeam(state, 10, 0); }
BENCHMARK(BM_FocusedCoherentBeam)->Arg(8)->Arg(256)->Arg(4096)->Unit(benchmark::kMillisecond);

// 20 mm wide, 0.3 mm short of the focus: the marginal rays have crossed the
// axis, and three sheets of the beam interfere about the caustic.
void BM_CausticCoherentBeam(benchmark::State& state) { analyzeFocusedBeam(state, 20, 0.3); }
BENCHMARK(BM_CausticCoherentBeam)->Arg(8)->Arg(256)->Arg(4096)->Unit(benchmark::kMillisecond);

// The example spectrometer with 41 spectral samples spread across a 4096-cell sensor.
void BM_FineSpectrumWideSensor(benchmark::State& state) {
    Scene scene = makeExample(0);
    scene.find(1)->bbSamples = 41;
    scene.find(5)->pixels = 4096;
    run(state, Traced(scene));
}
BENCHMARK(BM_FineSpectrumWideSensor)->Unit(benchmark::kMicrosecond);

}  // namespace
