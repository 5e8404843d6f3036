// The bench canvas: the cost of drawing one steady frame of it (no re-trace),
// for every example and for a bench at the 400 000-segment limit, with the rays
// through the draw list (as headless) and, where it can be measured without a
// graphics context, the CPU side of the rays on the graphics card.
#include <benchmark/benchmark.h>
#include <imgui.h>

#include <random>

#include "app/gpu/ray_instances.h"
#include "core/base/units.h"
#include "core/model/examples.h"
#include "headless_app.h"

namespace {

// One App that has traced its scene and laid out its panels.
struct HeadlessCanvas : HeadlessApp {
    explicit HeadlessCanvas(int example) {
        app.loadExample(example);
        for (lf::Element& e : app.doc.scene.elements) e.showWindow = false;
        for (int i = 0; i < 6; ++i) frame();
    }

    void canvasFrame() {
        ImGui::NewFrame();
        app.drawCanvas();
        ImGui::Render();
    }
};

void BM_CanvasExample(benchmark::State& state) {
    HeadlessCanvas h(int(state.range(0)));
    for (auto _ : state) h.canvasFrame();
    state.counters["segments"] = double(h.app.trace.analysis.trace.segments.size());
    state.counters["elements"] = double(h.app.doc.scene.elements.size());
}
BENCHMARK(BM_CanvasExample)->DenseRange(0, lf::exampleCount() - 1)->Unit(benchmark::kMicrosecond);

// Rays across the board in runs of one wavelength, as a trace lays them down.
void fillSegmentLimit(App& app) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> x(0, app.doc.scene.boardWidth * lf::kMmPerInch),
        y(0, app.doc.scene.boardDepth * lf::kMmPerInch);
    std::uniform_real_distribution<float> power(0, 1);
    const int limit = app.trace.settings.segmentLimit;
    std::vector<lf::Segment>& segs = app.trace.analysis.trace.segments;
    segs.clear();
    for (int i = 0; i < limit; ++i)
        segs.push_back(lf::Segment{{x(rng), y(rng)}, {x(rng), y(rng)}, float(420 + 10 * ((i / 200) % 27)), power(rng)});
}

void BM_CanvasSegmentLimit(benchmark::State& state) {
    HeadlessCanvas h(0);
    fillSegmentLimit(h.app);
    const std::vector<lf::Segment>& segs = h.app.trace.analysis.trace.segments;
    // Zoomed in about the board centre: most segments fall off the canvas.
    h.app.canvas.view.scale *= double(state.range(0));
    // The draw list keeps its capacity from frame to frame; grow it once first.
    h.canvasFrame();
    for (auto _ : state) h.canvasFrame();
    state.counters["segments"] = double(segs.size());
    state.counters["zoom"] = double(state.range(0));
}
BENCHMARK(BM_CanvasSegmentLimit)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond);

// The graphics-card path's work once per trace: the segments packed for the
// vertex buffer (the upload itself is the driver's copy of 24 bytes a segment).
void BM_RayPackSegmentLimit(benchmark::State& state) {
    HeadlessCanvas h(0);
    fillSegmentLimit(h.app);
    std::vector<RayInstance> instances;
    for (auto _ : state) {
        packRayInstances(h.app.trace.analysis.trace, instances);
        benchmark::DoNotOptimize(instances.data());
    }
    state.counters["segments"] = double(instances.size());
}
BENCHMARK(BM_RayPackSegmentLimit)->Unit(benchmark::kMillisecond);

// The graphics-card path's work every frame at the limit: the canvas without
// draw-list rays, and the renderer's turn (the trace unchanged, so no packing;
// its drawing runs later, inside the toolkit's renderer).
void BM_CanvasSegmentLimitGpuPath(benchmark::State& state) {
    HeadlessCanvas h(0);
    fillSegmentLimit(h.app);
    h.app.display.showRays = false;
    const auto rays = [&h] {
        h.app.res.rayRenderer.addToDrawList(ImGui::GetForegroundDrawList(), h.app.canvas.view,
                                            h.app.trace.analysis.trace, h.app.trace.key, h.app.display.brightness,
                                            h.app.display.lineWidth);
    };
    ImGui::NewFrame();
    rays();  // the first turn packs the segments
    ImGui::Render();
    for (auto _ : state) {
        ImGui::NewFrame();
        h.app.drawCanvas();
        rays();
        ImGui::Render();
    }
    state.counters["segments"] = double(h.app.trace.analysis.trace.segments.size());
}
BENCHMARK(BM_CanvasSegmentLimitGpuPath)->Unit(benchmark::kMillisecond);

}  // namespace
