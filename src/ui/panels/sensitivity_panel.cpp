/*
 * Draws the controls that choose a detector, a real-valued figure and a change of that figure, and
 * fills the table in the caller's state on a click on Compute. Between clicks each frame redraws
 * the stored table without tracing anything. Changing a control therefore leaves the shown rows as
 * they were; their heading, unit and change come from the table itself, not from the controls.
 */
#include "ui/panels/sensitivity_panel.h"

#include <imgui.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "core/align/detector_reading.h"
#include "core/analysis/detector_figures.h"
#include "ui/panels/detector_combo.h"

namespace {

// "centroid (mm)", or the name alone for a figure without a unit.
std::string figureLabel(const lf::DetectorFigure& f) {
    return lf::figureWord(f) + (*f.unit ? std::string(" (") + f.unit + ")" : "");
}

// Only figures of type Real are offered. A name that matches no figure is shown as it stands and
// stays until another is picked.
void figureCombo(std::string& figure) {
    const lf::DetectorFigure* chosen = lf::findDetectorFigure(figure);
    if (!ImGui::BeginCombo("Figure", chosen ? figureLabel(*chosen).c_str() : figure.c_str())) return;
    for (const lf::DetectorFigure& f : lf::kDetectorFigures)
        if (f.type == lf::FigureType::Real && ImGui::Selectable(figureLabel(f).c_str(), chosen == &f)) figure = f.name;
    ImGui::EndCombo();
}

// Three significant digits: 0.012345 reads "0.0123".
std::string number(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.3g", v);
    return buf;
}

// Call only once a table was computed: t.figure is dereferenced without a check.
void rowsTable(const SensitivityPanelState& state) {
    const lf::SensitivityTable& t = state.table;
    const std::string unit = *t.figure->unit ? std::string(" ") + t.figure->unit : "";
    ImGui::Text("%s %s: %s%s", t.detector.c_str(), lf::figureWord(*t.figure).c_str(), number(t.value).c_str(),
                unit.c_str());
    const std::string needed = "to move it " + number(t.by) + unit;
    constexpr ImGuiTableFlags kFlags = ImGuiTableFlags_RowBg | ImGuiTableFlags_BordersInnerV | ImGuiTableFlags_ScrollY |
                                       ImGuiTableFlags_SizingStretchProp;
    // EndTable may only be called when BeginTable returned true, hence the early return.
    if (!ImGui::BeginTable("rows", 4, kFlags)) return;
    ImGui::TableSetupScrollFreeze(0, 1);
    ImGui::TableSetupColumn("Element");
    ImGui::TableSetupColumn("Motion");
    ImGui::TableSetupColumn("Slope");
    ImGui::TableSetupColumn(needed.c_str());
    ImGui::TableHeadersRow();
    for (const lf::SensitivityRow& row : t.rows) {
        const std::string per = unit + " per " + lf::motionUnit(row.motion);
        ImGui::TableNextRow();
        ImGui::TableNextColumn();
        ImGui::TextUnformatted(row.element.c_str());
        ImGui::TableNextColumn();
        ImGui::TextUnformatted(lf::motionName(row.motion));
        ImGui::TableNextColumn();
        // A slope that is not finite reads "lost" and leaves the last column empty; a finite slope
        // whose needed motion is not finite reads "no effect" there.
        ImGui::TextUnformatted(std::isfinite(row.slope) ? (number(row.slope) + per).c_str() : "lost");
        ImGui::TableNextColumn();
        const std::string move =
            std::isfinite(row.needed) ? number(row.needed) + " " + lf::motionUnit(row.motion) : "no effect";
        ImGui::TextUnformatted(std::isfinite(row.slope) ? move.c_str() : "");
        ImGui::SetItemTooltip("%s", lf::sensitivityRowText(t, row).c_str());
    }
    ImGui::EndTable();
}

}  // namespace

void sensitivityPanel(const lf::Scene& scene, SensitivityPanelState& state, const lf::SensitivityOptions& options) {
    detectorCombo(scene, state.detectorId);
    figureCombo(state.figure);
    ImGui::InputDouble("Change", &state.by, 0, 0, "%.4g");
    // The negated comparison also catches NaN, so zero, negative and NaN input all fall back to
    // 0.1.
    if (!(state.by > 0)) state.by = 0.1;
    const lf::Element* det = state.detectorId ? scene.find(state.detectorId) : nullptr;
    ImGui::BeginDisabled(!det);
    if (ImGui::Button("Compute") && det) {
        lf::SensitivityOptions asked = options;
        asked.by = state.by;
        state.computed = lf::sensitivityTable(scene, det->name, state.figure, asked, state.table, &state.error);
    }
    ImGui::EndDisabled();
    if (!det) ImGui::TextDisabled("The bench has no detector.");
    if (!state.computed) {
        if (!state.error.empty()) ImGui::TextWrapped("%s", state.error.c_str());
        return;
    }
    rowsTable(state);
}
