// The cost of one App::frame() without a window: with the scene unchanged
// (the serialization and key comparison of every frame) and with a re-trace
// and re-analysis forced, for each built-in example.
#include <benchmark/benchmark.h>
#include <imgui.h>

#include "app/app.h"
#include "core/examples.h"

namespace {

// A toolkit context with no window or renderer, as in the interface tests.
class HeadlessApp {
public:
    explicit HeadlessApp(int example) {
        ctx = ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;
        io.DisplaySize = ImVec2(1520, 920);
        io.DeltaTime = 1.0f / 60.0f;
        app.init(LF_FONT_DIR, 1.0f);
        app.nativeDialogs = false;
        unsigned char* pixels = nullptr;
        int w = 0, h = 0;
        io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
        app.loadExample(example);
        for (int i = 0; i < 8; ++i) frame();  // past the settling frames
    }
    ~HeadlessApp() { ImGui::DestroyContext(ctx); }

    void frame() {
        ImGui::NewFrame();
        app.frame();
        ImGui::Render();
    }

    App app;

private:
    ImGuiContext* ctx = nullptr;
};

void BM_FrameUnchanged(benchmark::State& state) {
    HeadlessApp h(int(state.range(0)));
    for (auto _ : state) h.frame();
    state.SetLabel(lf::exampleName(int(state.range(0))));
}

void BM_FrameRetrace(benchmark::State& state) {
    HeadlessApp h(int(state.range(0)));
    for (auto _ : state) {
        h.app.interference = !h.app.interference;  // part of the trace key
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
