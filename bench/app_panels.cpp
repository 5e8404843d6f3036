// Detector windows and readouts: the cost of a steady frame (no re-trace) with
// every detector window of an example open.
#include <benchmark/benchmark.h>
#include <imgui.h>

#include "app/app.h"

namespace {

// A headless toolkit context with the program's fonts and one App.
struct HeadlessApp {
    ImGuiContext* ctx;
    App app;

    explicit HeadlessApp(int example) : ctx(ImGui::CreateContext()) {
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;
        io.DisplaySize = ImVec2(1600, 1000);
        io.DeltaTime = 1.0f / 60;
        app.init(LF_FONT_DIR, 1.0f);
        // A saved layout with the Readouts tab in front, so that the panel draws.
        ImGui::LoadIniSettingsFromMemory("[LumenfoldDock][Main]\nTab=1\n");
        unsigned char* pixels;
        int w, h;
        io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
        app.loadExample(example);
        app.settleFrames = 0;
        for (lf::Element& e : app.scene.elements) e.showWindow = true;
        // The first frames trace the scene and place the windows.
        for (int i = 0; i < 3; ++i) frame();
    }
    ~HeadlessApp() { ImGui::DestroyContext(ctx); }

    void frame() {
        ImGui::NewFrame();
        app.frame();
        ImGui::Render();
    }
};

void BM_FrameWithDetectorWindows(benchmark::State& state) {
    HeadlessApp h(int(state.range(0)));
    for (auto _ : state) h.frame();
    state.counters["detectors"] = double(h.app.detStats.size());
}
BENCHMARK(BM_FrameWithDetectorWindows)->Arg(0)->Arg(4)->Unit(benchmark::kMicrosecond);

// The detector windows and the readouts panel ("Power" tab) alone, inside an
// otherwise empty frame.
void BM_DetectorWindowsAndReadouts(benchmark::State& state) {
    HeadlessApp h(int(state.range(0)));
    for (auto _ : state) {
        ImGui::NewFrame();
        h.app.drawReadouts();
        h.app.drawDetectorWindows();
        ImGui::Render();
    }
}
BENCHMARK(BM_DetectorWindowsAndReadouts)->Arg(0)->Arg(4)->Unit(benchmark::kMicrosecond);

}  // namespace
