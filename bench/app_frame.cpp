// The cost of one App::frame() without a window: with the scene unchanged
// (the one serialization of every frame and the key comparison) and with a
// re-trace and re-analysis forced, for each built-in example; and a bench of
// many elements beside the cost of serializing it once, where the frame's
// serialization is most of its work.
#include <benchmark/benchmark.h>
#include <imgui.h>

#include "core/model/catalog.h"
#include "core/model/examples.h"
#include "core/model/layout_file.h"
#include "headless_app.h"

namespace {

// One App on a built-in example, sized as in the interface tests.
struct HeadlessExample : HeadlessApp {
    explicit HeadlessExample(int example) : HeadlessApp(ImVec2(1520, 920)) {
        app.dialogs.nativeDialogs = false;
        app.loadExample(example);
        for (int i = 0; i < 8; ++i) frame();  // past the settling frames
    }
};

void BM_FrameUnchanged(benchmark::State& state) {
    HeadlessExample h(int(state.range(0)));
    for (auto _ : state) h.frame();
    state.SetLabel(lf::exampleName(int(state.range(0))));
}

void BM_FrameRetrace(benchmark::State& state) {
    HeadlessExample h(int(state.range(0)));
    for (auto _ : state) {
        h.app.display.interference = !h.app.display.interference;  // part of the trace key
        h.frame();
    }
    state.SetLabel(lf::exampleName(int(state.range(0))));
}

// Every preset over and over, spread across a large board.
lf::Scene manyElements(int count) {
    lf::Scene s;
    s.boardWidth = 96;
    s.boardDepth = 96;
    for (int i = 0; i < count; ++i) {
        lf::Element e = lf::makePreset(i % 25);
        e.x = 40 + (i % 40) * 60;
        e.y = 40 + (i / 40) * 60;
        if (e.type == lf::ElemType::Source) e.rays = 1;
        s.add(e);
    }
    return s;
}

void BM_FrameUnchangedManyElements(benchmark::State& state) {
    HeadlessApp h(ImVec2(1520, 920));
    h.app.dialogs.nativeDialogs = false;
    h.app.setScene(manyElements(int(state.range(0))));
    for (int i = 0; i < 8; ++i) h.frame();
    for (auto _ : state) h.frame();
}

void BM_SerializeManyElements(benchmark::State& state) {
    const lf::Scene scene = manyElements(int(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(lf::serialize(scene));
}

void examples(benchmark::internal::Benchmark* b) {
    for (int i = 0; i < lf::exampleCount(); ++i) b->Arg(i);
}

}  // namespace

BENCHMARK(BM_FrameUnchanged)->Apply(examples)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameRetrace)->Apply(examples)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameUnchangedManyElements)->Arg(1600)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SerializeManyElements)->Arg(1600)->Unit(benchmark::kMillisecond);
