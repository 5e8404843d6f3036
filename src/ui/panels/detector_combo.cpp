/*
 * Repairs the caller's id on every call, even while the combo stays closed, then lists the
 * detectors and writes a click back to id.
 */
#include "ui/panels/detector_combo.h"

#include <imgui.h>

void detectorCombo(const lf::Scene& scene, int& id) {
    const lf::Element* chosen = id ? scene.find(id) : nullptr;
    if (!chosen || chosen->type != lf::ElemType::Detector) {
        chosen = nullptr;
        for (const lf::Element& e : scene.elements)
            if (e.type == lf::ElemType::Detector && !chosen) chosen = &e;
        id = chosen ? chosen->id : 0;
    }
    if (!ImGui::BeginCombo("Detector", chosen ? chosen->name.c_str() : "(none)")) return;
    for (const lf::Element& e : scene.elements) {
        if (e.type != lf::ElemType::Detector) continue;
        // Detectors may share a name, so the element id keeps their entries apart for ImGui.
        ImGui::PushID(e.id);
        if (ImGui::Selectable(e.name.c_str(), e.id == id)) id = e.id;
        ImGui::PopID();
    }
    ImGui::EndCombo();
}
