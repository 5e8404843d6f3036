/*
 * Finds mounts that collide and lists them in a window where a click selects an element. The
 * result is kept for as long as trace.key stays the same.
 */
#include <imgui.h>

#include "app/app.h"
#include "ui/draw/colors.h"

void App::refreshCollisions() {
    if (!display.showMounts && !hardware.showList) return;
    // A retrace rebuilds trace.check without collisions, so they are added once for each new key.
    // This must therefore run after retraceIfStale.
    if (hardware.key == trace.key) return;
    hardware.collisions = lf::findCollisions(doc.scene, trace.settings);
    lf::addCollisions(trace.check, doc.scene, hardware.collisions);
    hardware.key = trace.key;
}

void App::drawCollisions() {
    if (!hardware.showList) return;
    ImGui::SetNextWindowSize(ImVec2(res.px.toolWindowWidth, res.px.collisionsHeight), ImGuiCond_FirstUseEver);
    if (!ImGui::Begin("Mount collisions", &hardware.showList)) {
        // ImGui needs End even when Begin returns false.
        ImGui::End();
        return;
    }
    if (ImGui::SmallButton("Export bill of materials...")) requestExport(ExportKind::Bom);
    ImGui::Separator();
    if (hardware.collisions.empty()) ImGui::TextDisabled("No collisions.");
    ImGui::PushStyleColor(ImGuiCol_Text, ImGui::ColorConvertU32ToFloat4(colors::kCollision));
    for (size_t i = 0; i < hardware.collisions.size(); ++i) {
        const lf::Collision& c = hardware.collisions[i];
        // The index keeps rows with equal text apart.
        ImGui::PushID(int(i));
        if (ImGui::Selectable(c.text.c_str(), doc.selectedId == c.elementIds.front()))
            doc.selectedId = c.elementIds.front();
        ImGui::PopID();
    }
    ImGui::PopStyleColor();
    ImGui::End();
}
