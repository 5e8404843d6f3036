// Detector windows and readouts: the cost of a steady frame (no re-trace) with
// every detector window of an example open.
#include <benchmark/benchmark.h>
#include <imgui.h>

#include "headless_app.h"

namespace {

// One App with every detector window of an example open.
struct HeadlessDetectors : HeadlessApp {
    explicit HeadlessDetectors(int example) {
        // A saved layout with the Readouts tab in front, so that the panel draws.
        ImGui::LoadIniSettingsFromMemory("[LumenfoldDock][Main]\nTab=1\n");
        app.loadExample(example);
        app.detWindows.settleFrames = 0;
        for (lf::Element& e : app.doc.scene.elements) e.showWindow = true;
        // The first frames trace the scene and place the windows.
        for (int i = 0; i < 3; ++i) frame();
    }
};

void BM_FrameWithDetectorWindows(benchmark::State& state) {
    HeadlessDetectors h(int(state.range(0)));
    for (auto _ : state) h.frame();
    state.counters["detectors"] = double(h.app.trace.analysis.detStats.size());
}
BENCHMARK(BM_FrameWithDetectorWindows)->Arg(0)->Arg(4)->Unit(benchmark::kMicrosecond);

// The detector windows and the readouts panel ("Power" tab) alone, inside an
// otherwise empty frame.
void BM_DetectorWindowsAndReadouts(benchmark::State& state) {
    HeadlessDetectors h(int(state.range(0)));
    for (auto _ : state) {
        ImGui::NewFrame();
        h.app.drawReadouts();
        h.app.drawDetectorWindows();
        ImGui::Render();
    }
}
BENCHMARK(BM_DetectorWindowsAndReadouts)->Arg(0)->Arg(4)->Unit(benchmark::kMicrosecond);

}  // namespace
