/*
 * Connects the panels to the application's state: each method opens its window, passes the panel
 * the parts it edits, and acts on what comes back, such as an export request or a message.
 * Collisions are also searched for and listed here. The panels read the analysis in trace, so the
 * frame retraces before it draws them.
 */
#include <imgui.h>
#include <imgui_internal.h>
#include <string>

#include "app/app.h"
#include "core/check/expected_findings.h"
#include "ui/draw/colors.h"
#include "ui/panels/bench_check_panel.h"
#include "ui/panels/bench_cover.h"
#include "ui/panels/bench_settings.h"
#include "ui/panels/detector_windows.h"
#include "ui/panels/palette.h"
#include "ui/panels/properties.h"
#include "ui/panels/readouts.h"

// Each panel gets the parts it edits and a row style of its own: the label
// column it was laid out for and the units chosen now.

namespace {

PanelLook lookOf(const Resources& res) { return {res.uiScale, res.fontSmall, res.fontLarge}; }

}  // namespace

void App::drawPalette() {
    // The matching End follows whether or not begin returned true, as ImGui requires for every
    // window.
    if (res.dock.begin("Elements")) palettePanel(tools.placement, tools.tool, lookOf(res));
    ImGui::End();
}

void App::drawReadouts() {
    if (res.dock.begin("Readouts")) {
        const RowStyle rows{res.px.panelLabels, display.inches, tools.typing};
        const ReadoutsExport asked = readoutsPanel(doc.scene, doc.selectedId, trace, rows, res.uiScale);
        if (asked == ReadoutsExport::PartsList) requestExport(ExportKind::PartsList);
        if (asked == ReadoutsExport::BillOfMaterials) requestExport(ExportKind::Bom);
    }
    ImGui::End();
}

void App::drawBenchCheck() {
    // Set before begin so that the count stays current while another tab is in front. The index
    // must be the place of "Bench check" among the tab labels.
    res.dock.tabLabels[2] = benchCheckTabLabel(lf::unexpectedCount(trace.check));
    if (res.dock.begin("Bench check")) {
        benchCheckPanel(trace.check, doc.scene, doc.selectedId);
        // A new mark changes the scene text and so lists everything again next frame.
        if (strayLightPanel(trace.strays, trace.strayThreshold_mW, doc.scene, doc.selectedId, res.uiScale))
            trace.strayKey.clear();
    }
    ImGui::End();
}

void App::drawSimulation() {
    if (res.dock.begin("Bench & rays")) {
        const RowStyle rows{res.px.panelLabels, display.inches, tools.typing};
        if (benchSettingsPanel(doc.scene, trace.settings, display, rows)) canvas.fitPending = true;
    }
    ImGui::End();
}

void App::drawProperties() {
    if (res.dock.begin("Properties")) {
        const PropertyContext ctx{{res.px.propertyLabels, display.inches, tools.typing}, lookOf(res), tools, trace};
        const lf::Element* before = doc.scene.find(doc.selectedId);
        // Copied as a string, because the panel may change the element, after which the old value
        // could no longer be read.
        const std::string stockBefore = before ? before->stock : std::string();
        const PropertiesAction action = propertiesPanel(doc.scene, doc.selectedId, ctx);
        // An edit that takes the optics off their stock part makes them custom.
        const lf::Element* after = doc.scene.find(doc.selectedId);
        if (after && !stockBefore.empty() && after->stock.empty())
            window.status = after->name + " is no longer the stock part \"" + stockBefore + "\": custom";
        // Handled last, when the panel is done with the scene: duplicating or deleting changes the
        // elements, and the pointer in after may not survive that.
        switch (action) {
            case PropertiesAction::Duplicate: duplicateSelected(); break;
            case PropertiesAction::Delete: deleteSelected(); break;
            case PropertiesAction::None: break;
        }
    }
    ImGui::End();
}

void App::drawDetectorWindows() {
    const RowStyle rows{res.px.detectorLabels, display.inches, tools.typing};
    // While the view follows the window, a refit (the window resized) may
    // bring the bench under a window: it finds its place again.
    const View& v = canvas.view;
    const View& seen = detWindows.seenView;
    // The scale and the screen position of the bench origin together show whether the view has
    // moved or zoomed since the last call.
    const ImVec2 corner = v.toScreen({0, 0}), seenCorner = seen.toScreen({0, 0});
    const bool refitted = v.scale != seen.scale || corner.x != seenCorner.x || corner.y != seenCorner.y;
    // Stored before the windows are checked, so one refit is handled once.
    detWindows.seenView = v;
    if (canvas.fitFollowsResize && refitted) {
        for (int id : detWindows.floating) {
            // ImGui builds the ID only from "###" onward, so "###det7" finds the window of
            // detector 7 whatever title it shows.
            const ImGuiWindow* w = ImGui::FindWindowByName(("###det" + std::to_string(id)).c_str());
            // The pointer is null for a window never created, and WasActive is false for one not
            // drawn in the last frame; neither has a rectangle worth testing.
            if (w && w->WasActive && coversBench(w->Rect(), canvas.view, doc.scene, trace.analysis.trace))
                detWindows.placed.erase(id);
        }
    }
    std::string said;
    const int exportId = detectorWindows(doc.scene, trace, display, detWindows.placed, detWindows.floating, canvas.view,
                                         rows, lookOf(res), said);
    // Most frames say nothing, and copying an empty string would wipe the last status.
    if (!said.empty()) window.status = said;
    if (exportId != 0) requestExport(ExportKind::DetectorCsv, exportId);
}

void App::drawDetectorStrip() {
    if (res.dock.begin("Detectors", ImGuiWindowFlags_HorizontalScrollbar)) {
        const RowStyle rows{res.px.detectorLabels, display.inches, tools.typing};
        const int exportId =
            detectorStrip(doc.scene, trace, display, detWindows.floating, detWindows.placed, rows, lookOf(res));
        if (exportId != 0) requestExport(ExportKind::DetectorCsv, exportId);
    }
    ImGui::End();
}

void App::refreshCollisions() {
    // Nothing is searched while neither the mounts nor the list is shown. The key stays old
    // meanwhile, so switching one on starts the search.
    if (!display.showMounts && !hardware.showList) return;
    if (hardware.key == trace.key) return;
    hardware.collisions = lf::findCollisions(doc.scene, trace.settings);
    lf::addCollisions(trace.check, doc.scene, hardware.collisions);
    // retraceIfStale marked the findings before the collisions were added, so they are marked
    // again here; otherwise an expected collision would count as unexpected in the tab label.
    lf::markExpected(trace.check, doc.scene);
    hardware.key = trace.key;
}

void App::drawCollisions() {
    if (!hardware.showList) return;
    res.dock.nextToolWindow(ImVec2(res.px.toolWindowWidth, res.px.collisionsHeight), true, res.uiScale);
    // The close button clears showList, which ends both the window and, with mounts hidden, the
    // search.
    if (!ImGui::Begin("Mount collisions", &hardware.showList)) {
        ImGui::End();
        return;
    }
    if (ImGui::SmallButton("Export bill of materials...")) requestExport(ExportKind::Bom);
    ImGui::Separator();
    if (hardware.collisions.empty()) ImGui::TextDisabled("No collisions.");
    ImGui::PushStyleColor(ImGuiCol_Text, ImGui::ColorConvertU32ToFloat4(colors::kCollision));
    for (size_t i = 0; i < hardware.collisions.size(); ++i) {
        const lf::Collision& c = hardware.collisions[i];
        ImGui::PushID(int(i));
        // A collision names several elements, and the first stands for the row, so elementIds must
        // not be empty.
        if (ImGui::Selectable(c.text.c_str(), doc.selectedId == c.elementIds.front()))
            doc.selectedId = c.elementIds.front();
        ImGui::PopID();
    }
    ImGui::PopStyleColor();
    ImGui::End();
}
