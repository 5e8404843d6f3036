/*
 * Draws beams as rows of one three-column table, from source to detector. pathTab goes through the
 * scene's elements in order, keeps the detectors whose stats hold paths, and passes each path to
 * pathRows, which needs that table open: it adds a heading row, a row per stop and a closing delay
 * row. A click on a stop writes its element's id to the caller's selectedId.
 */
#include "ui/panels/path_table.h"

#include <cmath>
#include <string>

#include "core/analysis/path_figures.h"
#include "core/base/length_text.h"
#include "ui/draw/colors.h"
#include "ui/panels/prop_rows.h"

namespace {

void pathRows(const lf::Scene& scene, int& selectedId, const lf::DetectorPath& p, const RowStyle& rows) {
    const lf::Element* src = scene.find(p.sourceId);
    ImGui::TableNextRow();
    ImGui::TableNextColumn();
    swatch(p.wavelength);
    ImGui::SameLine();
    ImGui::TextColored(ImGui::ColorConvertU32ToFloat4(colors::kAccent), "%s, %s", src ? src->name.c_str() : "?",
                       lf::fmtPower(p.power_mW).c_str());
    for (size_t k = 0; k < p.stops.size(); ++k) {
        const lf::PathStop& s = p.stops[k];
        const lf::Element* e = scene.find(s.elementId);
        // A beam can meet one element twice, so the stop's index, not its name, keeps the rows'
        // ids apart. It nests in the detector id and path index pushed by pathTab.
        ImGui::PushID(int(k));
        ImGui::TableNextRow();
        ImGui::TableNextColumn();
        if (nameCell(e ? e->name : "?", s.elementId == selectedId, ImGuiSelectableFlags_SpanAllColumns))
            selectedId = s.elementId;
        ImGui::TableNextColumn();
        ImGui::TextUnformatted(lf::fmtLength(s.length_mm, rows.inches).c_str());
        ImGui::TableNextColumn();
        ImGui::Text("%.4f mm", s.opl_mm);
        ImGui::PopID();
    }
    ImGui::TableNextRow();
    ImGui::TableNextColumn();
    // A delay that is not finite hides the GDD as well, and the row gives the reason instead.
    if (std::isfinite(p.groupDelay_ps))
        ImGui::TextDisabled("Group delay %.6f ps, GDD %.1f fs\u00b2", p.groupDelay_ps, p.gdd_fs2);
    else
        ImGui::TextDisabled("Group delay: a neighbouring wavelength does not arrive");
}

}  // namespace

void pathTab(const lf::Scene& scene, int& selectedId, const std::map<int, lf::DetStats>& detStats,
             const RowStyle& rows) {
    // ImGui wants EndTabItem only after a BeginTabItem that returned true, so a closed tab returns
    // at once.
    if (!ImGui::BeginTabItem("Paths")) return;
    const ImGuiTableFlags flags = ImGuiTableFlags_RowBg | ImGuiTableFlags_BordersInnerV |
                                  ImGuiTableFlags_SizingStretchProp | ImGuiTableFlags_ScrollY;
    bool any = false;
    if (ImGui::BeginTable("pt", 3, flags)) {
        ImGui::TableSetupScrollFreeze(0, 1);
        ImGui::TableSetupColumn("Element", ImGuiTableColumnFlags_WidthStretch, 3.0f);
        ImGui::TableSetupColumn("Along path", ImGuiTableColumnFlags_WidthStretch, 1.8f);
        ImGui::TableSetupColumn("Optical path", ImGuiTableColumnFlags_WidthStretch, 2.0f);
        ImGui::TableHeadersRow();
        for (const lf::Element& d : scene.elements) {
            const auto it = detStats.find(d.id);
            // The end() test must come before it->second is read.
            if (d.type != lf::ElemType::Detector || it == detStats.end() || it->second.paths.empty()) continue;
            any = true;
            ImGui::PushID(d.id);
            ImGui::TableNextRow();
            ImGui::TableNextColumn();
            ImGui::TextUnformatted(d.name.c_str());
            double opl = 0, delay = 0;
            // Without a difference to show, the detector's other two cells stay empty.
            if (lf::armDifference(it->second.paths, opl, delay)) {
                ImGui::TableNextColumn();
                ImGui::TextUnformatted("Arm difference");
                ImGui::TableNextColumn();
                // The optical path difference can stand alone: a delay that is not finite is left
                // out.
                if (std::isfinite(delay)) ImGui::Text("%.4f mm  (%.2f fs)", opl, delay);
                else ImGui::Text("%.4f mm", opl);
            }
            for (size_t i = 0; i < it->second.paths.size(); ++i) {
                // The swatch has the same id in every path, and the path index tells them apart.
                ImGui::PushID(int(i));
                pathRows(scene, selectedId, it->second.paths[i], rows);
                ImGui::PopID();
            }
            ImGui::PopID();
        }
        ImGui::EndTable();
    }
    if (!any) ImGui::TextDisabled("No beam reaches a detector.");
    ImGui::EndTabItem();
}
