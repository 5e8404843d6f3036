#include "ui/panels/bench_check_panel.h"

#include <imgui.h>

#include "core/check/expected_findings.h"
#include "ui/draw/colors.h"

namespace {

// The mark: a small filled triangle with a stroke for the "!".
constexpr float kMarkHalfPx = 6;

// One finding's line: a click selects its element, a right-click marks it
// expected or not. True when the mark changed.
bool findingLine(const lf::CheckItem& item, lf::Scene& scene, int& selectedId) {
    ImGui::PushStyleColor(ImGuiCol_Text,
                          item.expected ? ImGui::GetColorU32(ImGuiCol_TextDisabled) : colors::kCheckMark);
    ImGui::Bullet();
    ImGui::PopStyleColor();
    ImGui::SameLine();
    ImGui::PushTextWrapPos(0);
    const bool chosen = item.elementId != 0 && item.elementId == selectedId;
    // A wrapped selectable: the text's own height, so long lines stay whole.
    const ImVec2 size(0, ImGui::CalcTextSize(item.text.c_str(), nullptr, false, ImGui::GetContentRegionAvail().x).y);
    if (ImGui::Selectable("##line", chosen, ImGuiSelectableFlags_AllowOverlap, size) && item.elementId != 0)
        selectedId = item.elementId;
    bool changed = false;
    if (lf::canExpect(item) && ImGui::BeginPopupContextItem("expect")) {
        if (ImGui::MenuItem(item.expected ? "Not expected" : "Mark as expected"))
            changed = lf::setExpected(scene, item, !item.expected);
        ImGui::EndPopup();
    }
    ImGui::SameLine(ImGui::GetItemRectMin().x - ImGui::GetWindowPos().x);
    if (item.expected) ImGui::PushStyleColor(ImGuiCol_Text, ImGui::GetColorU32(ImGuiCol_TextDisabled));
    ImGui::TextWrapped("%s", item.text.c_str());
    if (item.expected) ImGui::PopStyleColor();
    ImGui::PopTextWrapPos();
    return changed;
}

}  // namespace

bool benchCheckPanel(const std::vector<lf::CheckItem>& items, lf::Scene& scene, int& selectedId) {
    const size_t open = lf::unexpectedCount(items);
    if (open == 0) ImGui::TextDisabled("Nothing found.");
    bool changed = false;
    // The findings to look into first, then those marked as part of the design.
    for (const bool expected : {false, true}) {
        if (expected && open < items.size()) {
            ImGui::Spacing();
            ImGui::SeparatorText(("Expected (" + std::to_string(items.size() - open) + ")").c_str());
        }
        for (size_t i = 0; i < items.size(); ++i) {
            if (items[i].expected != expected) continue;
            ImGui::PushID(int(i));
            changed |= findingLine(items[i], scene, selectedId);
            ImGui::PopID();
        }
    }
    if (open > 0 && open == items.size())
        ImGui::TextDisabled("Right-click a line to mark it as expected, part of the design.");
    return changed;
}

std::string benchCheckTabLabel(size_t count) {
    if (count == 0) return "Bench check";
    return "Bench check (" + std::to_string(count) + ")";
}

void drawCheckMarks(DrawSurface& out, const View& view, const std::vector<lf::CheckItem>& items, float uiScale) {
    const float h = kMarkHalfPx * uiScale;
    for (const lf::CheckItem& item : items) {
        if (item.expected) continue;
        const ImVec2 c = view.toScreen(item.at);
        const ImVec2 tri[3] = {c + ImVec2(0, -h * 1.2f), c + ImVec2(h, h * 0.8f), c + ImVec2(-h, h * 0.8f)};
        out.fillConvex(tri, 3, colors::kCheckMark);
        out.polyline(tri, 3, colors::kBackground, true, 1);
        out.line(c + ImVec2(0, -h * 0.5f), c + ImVec2(0, h * 0.2f), colors::kBackground, 1.5f * uiScale);
        out.fillCircle(c + ImVec2(0, h * 0.5f), 0.9f * uiScale, colors::kBackground, 6);
    }
}
