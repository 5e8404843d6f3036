/*
 * Draws one table section per laser beam branch: a title row with its colour swatch and label,
 * then a row for each stop on an element. beamTab lists the clip warnings, opens the table and
 * calls branchRows for each branch, which takes names from the scene and losses from clipAt. The
 * trace is only read; a click on a row writes selectedId.
 */
#include "ui/panels/beam_table.h"

#include <string>

#include "core/base/length_text.h"
#include "ui/draw/colors.h"
#include "ui/panels/prop_rows.h"

namespace {

// Scans for the first clip with this branch and element, and gives null when there is none. The
// pointer leads into beams.clips, so it holds only while that list is unchanged.
const lf::BeamClip* clipAt(const lf::BeamTrace& beams, int branch, int elementId) {
    for (const lf::BeamClip& c : beams.clips)
        if (c.branch == branch && c.elementId == elementId) return &c;
    return nullptr;
}

void branchRows(const lf::Scene& scene, int& selectedId, const lf::BeamTrace& beams, size_t index,
                const RowStyle& rows) {
    const lf::BeamBranch& b = beams.branches[index];
    ImGui::TableNextRow();
    ImGui::TableNextColumn();
    swatch(b.wavelength);
    ImGui::SameLine();
    ImGui::TextColored(ImGui::ColorConvertU32ToFloat4(colors::kAccent), "%s", b.label.c_str());
    for (size_t k = 0; k < b.stops.size(); ++k) {
        const lf::BeamStop& s = b.stops[k];
        const lf::Element* e = scene.find(s.elementId);
        // Two stops may show the same name, such as "?" for an element the scene does not find, so
        // the stop's index keeps their ImGui IDs apart.
        ImGui::PushID(int(k));
        ImGui::TableNextRow();
        ImGui::TableNextColumn();
        if (nameCell(e ? e->name : "?", s.elementId == selectedId, ImGuiSelectableFlags_SpanAllColumns))
            selectedId = s.elementId;
        ImGui::TableNextColumn();
        ImGui::TextUnformatted(lf::fmtLength(s.distance, rows.inches).c_str());
        ImGui::TableNextColumn();
        ImGui::TextUnformatted(lf::fmtLength(s.t.radius, rows.inches).c_str());
        ImGui::TableNextColumn();
        ImGui::TextUnformatted(lf::fmtLength(s.s.radius, rows.inches).c_str());
        ImGui::TableNextColumn();
        // The lost fraction is shown as a percentage, 0.05 becoming 5; a stop without a clip
        // leaves the cell empty.
        if (const lf::BeamClip* clip = clipAt(beams, int(index), s.elementId)) {
            ImGui::TextColored(ImGui::ColorConvertU32ToFloat4(colors::kClipWarning), "%s %% lost",
                               lf::fmtNumber(100 * clip->lostFraction, 3).c_str());
            if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", clip->text.c_str());
        }
        ImGui::PopID();
    }
}

}  // namespace

void beamTab(const lf::Scene& scene, int& selectedId, const lf::BeamTrace& beams, const RowStyle& rows) {
    if (!ImGui::BeginTabItem("Beam")) return;
    if (beams.branches.empty()) {
        ImGui::TextDisabled("No laser beam on the bench.");
        ImGui::EndTabItem();
        return;
    }
    ImGui::PushTextWrapPos(0);
    for (const lf::BeamClip& c : beams.clips)
        ImGui::TextColored(ImGui::ColorConvertU32ToFloat4(colors::kClipWarning), "%s", c.text.c_str());
    ImGui::PopTextWrapPos();
    const ImGuiTableFlags flags = ImGuiTableFlags_RowBg | ImGuiTableFlags_BordersInnerV |
                                  ImGuiTableFlags_SizingStretchProp | ImGuiTableFlags_ScrollY;
    // EndTable may only follow a BeginTable that returned true, while EndTabItem is due on every
    // path once the tab item is open.
    if (ImGui::BeginTable("bt", 5, flags)) {
        ImGui::TableSetupScrollFreeze(0, 1);
        // Names and headers too long for their column are cut with "…" and show whole on hover.
        ImGui::TableSetupColumn("Element", ImGuiTableColumnFlags_WidthStretch, 3.0f);
        ImGui::TableSetupColumn("Along beam", ImGuiTableColumnFlags_WidthStretch, 1.8f);
        ImGui::TableSetupColumn("Radius (bench)", ImGuiTableColumnFlags_WidthStretch, 1.8f);
        ImGui::TableSetupColumn("Radius (across)", ImGuiTableColumnFlags_WidthStretch, 1.8f);
        ImGui::TableSetupColumn("Clipping", ImGuiTableColumnFlags_WidthStretch, 1.4f);
        ImGui::TableHeadersRow();
        for (size_t i = 0; i < beams.branches.size(); ++i) {
            // branchRows numbers its stops from 0 in each branch, so the branch's index must be on
            // the ID stack too.
            ImGui::PushID(int(i));
            branchRows(scene, selectedId, beams, i, rows);
            ImGui::PopID();
        }
        ImGui::EndTable();
    }
    ImGui::EndTabItem();
}
