// Exported pictures and the print template: the cost of drawing the bench of
// example 0 with cairo into each format's bytes (no file is written).
#include <benchmark/benchmark.h>

#include <string>

#include "app/export/picture_export.h"
#include "app/export/print_template.h"
#include "core/analysis/bench_analysis.h"
#include "core/model/examples.h"

namespace {

struct TracedExample {
    lf::Scene scene = lf::makeExample(0);
    lf::BenchAnalysis analysis = lf::analyzeBench(scene, lf::TraceSettings{}, true);
    PictureInput input() const { return PictureInput{scene, analysis.trace, analysis.detStats, BenchLook{}, nullptr}; }
};

void BM_ExportPicture(benchmark::State& state) {
    const TracedExample ex;
    const PictureFormat format = PictureFormat(state.range(0));
    std::string bytes;
    for (auto _ : state) {
        renderPicture(format, ex.input(), kDefaultPixelsPerMm, bytes, nullptr);
        benchmark::DoNotOptimize(bytes.data());
    }
    state.counters["bytes"] = double(bytes.size());
    state.counters["segments"] = double(ex.analysis.trace.segments.size());
}
// 1 SVG, 2 PDF, 3 PNG at 4 px per mm.
BENCHMARK(BM_ExportPicture)->DenseRange(1, 3)->Unit(benchmark::kMillisecond);

void BM_ExportTemplateA4(benchmark::State& state) {
    const TracedExample ex;
    std::string bytes;
    for (auto _ : state) {
        renderPrintTemplate(ex.input(), Paper::A4, bytes, nullptr);
        benchmark::DoNotOptimize(bytes.data());
    }
    state.counters["bytes"] = double(bytes.size());
}
BENCHMARK(BM_ExportTemplateA4)->Unit(benchmark::kMillisecond);

}  // namespace
