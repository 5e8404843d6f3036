#include "ui/panels/bench_check_panel.h"

#include <imgui.h>

#include "ui/draw/colors.h"

namespace {

// The mark: a small filled triangle with a stroke for the "!".
constexpr float kMarkHalfPx = 6;

}  // namespace

void benchCheckPanel(const std::vector<lf::CheckItem>& items, int& selectedId) {
    if (items.empty()) {
        ImGui::TextDisabled("Nothing found.");
        return;
    }
    for (size_t i = 0; i < items.size(); ++i) {
        const lf::CheckItem& item = items[i];
        ImGui::PushID(int(i));
        ImGui::PushStyleColor(ImGuiCol_Text, colors::kCheckMark);
        ImGui::Bullet();
        ImGui::PopStyleColor();
        ImGui::SameLine();
        ImGui::PushTextWrapPos(0);
        const bool chosen = item.elementId != 0 && item.elementId == selectedId;
        // A wrapped selectable: the text's own height, so long lines stay whole.
        const ImVec2 size(0,
                          ImGui::CalcTextSize(item.text.c_str(), nullptr, false, ImGui::GetContentRegionAvail().x).y);
        if (ImGui::Selectable("##line", chosen, ImGuiSelectableFlags_AllowOverlap, size) && item.elementId != 0)
            selectedId = item.elementId;
        ImGui::SameLine(ImGui::GetItemRectMin().x - ImGui::GetWindowPos().x);
        ImGui::TextWrapped("%s", item.text.c_str());
        ImGui::PopTextWrapPos();
        ImGui::PopID();
    }
}

std::string benchCheckTabLabel(size_t count) {
    if (count == 0) return "Bench check";
    return "Bench check (" + std::to_string(count) + ")";
}

void drawCheckMarks(DrawSurface& out, const View& view, const std::vector<lf::CheckItem>& items, float uiScale) {
    const float h = kMarkHalfPx * uiScale;
    for (const lf::CheckItem& item : items) {
        const ImVec2 c = view.toScreen(item.at);
        const ImVec2 tri[3] = {c + ImVec2(0, -h * 1.2f), c + ImVec2(h, h * 0.8f), c + ImVec2(-h, h * 0.8f)};
        out.fillConvex(tri, 3, colors::kCheckMark);
        out.polyline(tri, 3, colors::kBackground, true, 1);
        out.line(c + ImVec2(0, -h * 0.5f), c + ImVec2(0, h * 0.2f), colors::kBackground, 1.5f * uiScale);
        out.fillCircle(c + ImVec2(0, h * 0.5f), 0.9f * uiScale, colors::kBackground, 6);
    }
}
