// Exported pictures, the print template and the DXF drawing: the cost of
// drawing a bench into each format's bytes (no file is written).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "app/export/dxf_export.h"
#include "app/export/picture_export.h"
#include "app/export/print_template.h"
#include "app/export/step_export.h"
#include "core/analysis/bench_analysis.h"
#include "core/model/examples.h"
#include "core/report/bench_drawing.h"
#include "core/report/bench_model.h"

namespace {

struct TracedExample {
    explicit TracedExample(int example = 0) : scene(lf::makeExample(example)) {}
    lf::Scene scene;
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

// The drawing of an example, from its traced bench to the DXF's bytes.
void BM_ExportDxf(benchmark::State& state) {
    const TracedExample ex(int(state.range(0)));
    std::string bytes;
    for (auto _ : state) {
        renderDxf(lf::benchDrawing(ex.scene, ex.analysis.trace), bytes, nullptr);
        benchmark::DoNotOptimize(bytes.data());
    }
    state.counters["bytes"] = double(bytes.size());
    state.counters["segments"] = double(ex.analysis.trace.segments.size());
}
BENCHMARK(BM_ExportDxf)->DenseRange(0, 6)->Unit(benchmark::kMillisecond);

// 200 mirrors in rows on a 48 x 36 in board: mounts, posts and labels dominate.
lf::Scene twoHundredMirrors() {
    lf::Scene scene;
    scene.boardWidth = 48;
    scene.boardDepth = 36;
    for (int i = 0; i < 200; ++i) {
        lf::Element e;
        e.x = 40 + (i % 20) * 58;
        e.y = 40 + (i / 20) * 85;
        e.angle = 135;
        lf::sanitize(e);
        scene.add(e);
    }
    return scene;
}

void BM_ExportDxf200(benchmark::State& state) {
    const lf::Scene scene = twoHundredMirrors();
    const lf::BenchAnalysis analysis = lf::analyzeBench(scene, lf::TraceSettings{}, true);
    std::string bytes;
    for (auto _ : state) {
        renderDxf(lf::benchDrawing(scene, analysis.trace), bytes, nullptr);
        benchmark::DoNotOptimize(bytes.data());
    }
    state.counters["bytes"] = double(bytes.size());
}
BENCHMARK(BM_ExportDxf200)->Unit(benchmark::kMillisecond);

// The STEP model, solids built and the file written: example 0 (0) or the 200 mirrors (1).
void BM_ExportStep(benchmark::State& state) {
    if (!stepExportAvailable()) {
        state.SkipWithError("built without STEP");
        return;
    }
    const lf::Scene scene = state.range(0) == 0 ? lf::makeExample(0) : twoHundredMirrors();
    const lf::BenchModel model = lf::benchModel(scene, lf::TraceSettings{});
    const std::string path = "/tmp/lumenfold_bench_" + std::to_string(state.range(0)) + ".step";
    for (auto _ : state) exportStep(path, model, nullptr);
    std::remove(path.c_str());
}
BENCHMARK(BM_ExportStep)->DenseRange(0, 1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
