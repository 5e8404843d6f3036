// Layout text and spectra: serialize runs every frame as the change check, and
// spectralCells once per continuous source on every trace.
#include <benchmark/benchmark.h>

#include "core/model/catalog.h"
#include "core/model/layout_file.h"
#include "core/model/spectrum.h"
#include "support/builders.h"

namespace {

// Sixty elements: every preset twice over, then the first ten again.
lf::Scene sixtyElements() {
    lf::Scene scene;
    for (int i = 0; i < 60; ++i) scene.add(lf::makePreset(i % 25));
    return scene;
}

void BM_Serialize60(benchmark::State& state) {
    const lf::Scene scene = sixtyElements();
    for (auto _ : state) benchmark::DoNotOptimize(lf::serialize(scene));
}
BENCHMARK(BM_Serialize60);

void BM_Deserialize60(benchmark::State& state) {
    const std::string text = lf::serialize(sixtyElements());
    lf::Scene scene;
    for (auto _ : state) {
        benchmark::DoNotOptimize(lf::deserialize(text, scene));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_Deserialize60);

// A sunlight source cut into 41 cells, split by the scene's dichroic bands.
void BM_SpectralCells41(benchmark::State& state) {
    const lf::Scene scene = sixtyElements();
    const lf::Element sun = lf::testing::source(lf::SpectrumKind::Sunlight, 380, 780, 41);
    for (auto _ : state) benchmark::DoNotOptimize(lf::spectralCells(&scene, sun));
}
BENCHMARK(BM_SpectralCells41);

}  // namespace
