/*
 * Lists check findings and stray beams as clickable lines and draws their marks on the canvas.
 * Both panels go through their list twice, unexpected items first and expected ones second, and
 * hand each item to findingLine, which writes the selection and the expected mark. The two draw
 * functions turn each item's bench position into screen pixels and skip the expected ones. Nothing
 * is kept between frames here: the lists, the threshold and the selection belong to the caller.
 */
#include "ui/panels/bench_check_panel.h"

#include <imgui.h>

#include <cmath>

#include "core/check/expected_findings.h"
#include "core/check/stray_light.h"
#include "ui/draw/colors.h"

namespace {

// The mark: a small filled triangle with a stroke for the "!".
constexpr float kMarkHalfPx = 6;
// A stray's mark: a ring, and the stroke of its heading this long.
constexpr float kStrayRingPx = 6;
constexpr float kStrayHeadingPx = 22;
constexpr float kThresholdFieldPx = 110;

// One finding's line: a click selects its element, a right-click marks it
// expected or not. True when the mark changed.
bool findingLine(const lf::CheckItem& item, lf::Scene& scene, int& selectedId) {
    // The colour is pushed for the bullet alone and popped before the text, which has its own
    // dimming below.
    ImGui::PushStyleColor(ImGuiCol_Text,
                          item.expected ? ImGui::GetColorU32(ImGuiCol_TextDisabled) : colors::kCheckMark);
    ImGui::Bullet();
    ImGui::PopStyleColor();
    ImGui::SameLine();
    ImGui::PushTextWrapPos(0);
    // An elementId of 0 means the finding names no element; without this test such a line would
    // light up whenever selectedId is 0 as well.
    const bool chosen = item.elementId != 0 && item.elementId == selectedId;
    // A wrapped selectable: the text's own height, so long lines stay whole.
    const ImVec2 size(0, ImGui::CalcTextSize(item.text.c_str(), nullptr, false, ImGui::GetContentRegionAvail().x).y);
    // The selectable has a hidden label and only supplies the click area and highlight; the
    // visible text is drawn over it afterwards.
    if (ImGui::Selectable("##line", chosen, ImGuiSelectableFlags_AllowOverlap, size) && item.elementId != 0)
        selectedId = item.elementId;
    bool changed = false;
    // The context popup attaches to the item submitted last, so this has to follow the selectable
    // directly, before the text is drawn.
    if (lf::canExpect(item) && ImGui::BeginPopupContextItem("expect")) {
        if (ImGui::MenuItem(item.expected ? "Not expected" : "Mark as expected"))
            changed = lf::setExpected(scene, item, !item.expected);
        ImGui::EndPopup();
    }
    // Moves the cursor back to the selectable's left edge, so that the wrapped text lands on top
    // of it and not beside it.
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
        // The heading appears only in the second pass and only if something is marked expected:
        // with 5 items of which 3 are open it reads "Expected (2)".
        if (expected && open < items.size()) {
            ImGui::Spacing();
            ImGui::SeparatorText(("Expected (" + std::to_string(items.size() - open) + ")").c_str());
        }
        for (size_t i = 0; i < items.size(); ++i) {
            if (items[i].expected != expected) continue;
            // The index in the whole list serves as ID, so it is unique across both passes and a
            // line keeps it when its mark moves it to the other group.
            ImGui::PushID(int(i));
            // The call stands to the right of |= so that it runs for every line; a
            // short-circuiting || would stop drawing lines after the first change.
            changed |= findingLine(items[i], scene, selectedId);
            ImGui::PopID();
        }
    }
    if (open > 0 && open == items.size())
        ImGui::TextDisabled("Right-click a line to mark it as expected, part of the design.");
    return changed;
}

bool strayLightPanel(const std::vector<lf::CheckItem>& strays, double& threshold_mW, lf::Scene& scene,
                     int& selectedId, float uiScale) {
    const size_t open = lf::unexpectedCount(strays);
    ImGui::Spacing();
    // The temporary string lives until the end of the full expression, long enough for
    // SeparatorText to read it.
    ImGui::SeparatorText(open == 0 ? "Stray light" : ("Stray light (" + std::to_string(open) + ")").c_str());
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted("Threshold");
    ImGui::SameLine();
    ImGui::SetNextItemWidth(kThresholdFieldPx * uiScale);
    // DragScalar reads its limits through untyped pointers, so they must be doubles like the value
    // itself.
    const double lowest = 0, highest = lf::kStrayThresholdMax_mW;
    const bool changed = ImGui::DragScalar("##strayThreshold", ImGuiDataType_Double, &threshold_mW, 0.01f, &lowest,
                                           &highest, "%.3g mW",
                                           ImGuiSliderFlags_AlwaysClamp | ImGuiSliderFlags_Logarithmic);
    ImGui::SetItemTooltip("Beams carrying more than this that leave the board or end on an optic.");
    if (strays.empty())
        ImGui::TextDisabled("No beam above it leaves the board or ends on an optic.");
    else if (open == 0)
        ImGui::TextDisabled("Only beams marked expected leave the board or end on an optic:");
    // The rows below are numbered from 0, as in benchCheckPanel; this extra ID keeps the two lists
    // apart when they share a window.
    ImGui::PushID("stray");
    for (const bool expected : {false, true}) {
        for (size_t i = 0; i < strays.size(); ++i) {
            if (strays[i].expected != expected) continue;
            ImGui::PushID(int(i));
            findingLine(strays[i], scene, selectedId);
            ImGui::PopID();
        }
    }
    ImGui::PopID();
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
        // At scale 1 the tip lies 7.2 px above the finding's point and the base 4.8 px below it,
        // 12 px wide.
        const ImVec2 tri[3] = {c + ImVec2(0, -h * 1.2f), c + ImVec2(h, h * 0.8f), c + ImVec2(-h, h * 0.8f)};
        out.fillConvex(tri, 3, colors::kCheckMark);
        out.polyline(tri, 3, colors::kBackground, true, 1);
        out.line(c + ImVec2(0, -h * 0.5f), c + ImVec2(0, h * 0.2f), colors::kBackground, 1.5f * uiScale);
        out.fillCircle(c + ImVec2(0, h * 0.5f), 0.9f * uiScale, colors::kBackground, 6);
    }
}

void drawStrayMarks(DrawSurface& out, const View& view, const std::vector<lf::CheckItem>& strays, float uiScale) {
    const float r = kStrayRingPx * uiScale;
    for (const lf::CheckItem& item : strays) {
        if (item.expected) continue;
        const ImVec2 c = view.toScreen(item.at);
        out.circle(c, r, colors::kStrayMark, 16, 2 * uiScale);
        out.fillCircle(c, 0.35f * r, colors::kStrayMark, 8);
        // A zero direction means there is no heading to show, so the ring stands alone.
        if (item.dir.x == 0 && item.dir.y == 0) continue;
        // The heading on screen, whatever way the view turns the bench.
        const ImVec2 ahead = view.toScreen(item.at + item.dir) - c;
        const float len = std::sqrt(ahead.x * ahead.x + ahead.y * ahead.y);
        // Written as a negation so that a NaN length is turned away along with zero before the
        // division.
        if (!(len > 0)) continue;
        const ImVec2 u(ahead.x / len, ahead.y / len);
        // The stroke starts on the ring and not at its centre: at scale 1 it runs from 6 to 28 px
        // from the point.
        out.line(c + u * r, c + u * (r + kStrayHeadingPx * uiScale), colors::kStrayMark, 2 * uiScale);
    }
}
