// The "Properties" window: the cost of one frame of it with an element of
// each palette preset selected, so every kind's block is measured.
#include <benchmark/benchmark.h>
#include <imgui.h>

#include "core/model/catalog.h"
#include "headless_app.h"

namespace {

// One App whose only element, built from a preset, is selected.
struct HeadlessProperties : HeadlessApp {
    explicit HeadlessProperties(int preset) {
        lf::Scene scene;
        lf::Element e = lf::makePreset(preset);
        e.x = e.y = 200;
        e.showWindow = false;
        scene.add(e);
        app.setScene(scene);
        app.doc.selectedId = app.doc.scene.elements[0].id;
        for (int i = 0; i < 6; ++i) frame();
    }

    void propertiesFrame() {
        ImGui::NewFrame();
        app.drawProperties();
        ImGui::Render();
    }
};

void BM_PropertiesPreset(benchmark::State& state) {
    const int preset = int(state.range(0));
    HeadlessProperties h(preset);
    for (auto _ : state) h.propertiesFrame();
    state.SetLabel(lf::presets()[preset].label);
}
BENCHMARK(BM_PropertiesPreset)->DenseRange(0, int(lf::presets().size()) - 1)->Unit(benchmark::kMicrosecond);

}  // namespace
