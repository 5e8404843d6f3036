// The cost of one App::frame() without a window: with the scene unchanged
// (the serialization and key comparison of every frame) and with a re-trace
// and re-analysis forced, for each built-in example.
#include <benchmark/benchmark.h>
#include <imgui.h>

#include "core/examples.h"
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

void examples(benchmark::internal::Benchmark* b) {
    for (int i = 0; i < lf::exampleCount(); ++i) b->Arg(i);
}

}  // namespace

BENCHMARK(BM_FrameUnchanged)->Apply(examples)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameRetrace)->Apply(examples)->Unit(benchmark::kMillisecond);
