#include "ui/panels/sweep_panel.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "core/model/element_fields.h"
#include "ui/draw/colors.h"

namespace {

const lf::Element* elementOf(const lf::Scene& scene, int id) { return id ? scene.find(id) : nullptr; }

// A combo over the elements that pass `keep`; the choice falls back to the
// first of them when it is gone.
template <class Keep>
void elementCombo(const char* label, const lf::Scene& scene, int& id, Keep keep) {
    const lf::Element* chosen = elementOf(scene, id);
    if (!chosen || !keep(*chosen)) {
        id = 0;
        for (const lf::Element& e : scene.elements)
            if (keep(e)) {
                id = e.id;
                chosen = &e;
                break;
            }
    }
    if (!ImGui::BeginCombo(label, chosen && id ? chosen->name.c_str() : "(none)")) return;
    for (const lf::Element& e : scene.elements) {
        if (!keep(e)) continue;
        ImGui::PushID(e.id);
        if (ImGui::Selectable(e.name.c_str(), e.id == id)) id = e.id;
        ImGui::PopID();
    }
    ImGui::EndCombo();
}

// The numeric fields a sweep can vary.
std::vector<lf::FieldInfo> sweepableFields() {
    std::vector<lf::FieldInfo> out;
    for (lf::FieldInfo& f : lf::elementFields())
        if ((f.kind == lf::ValueKind::Double || f.kind == lf::ValueKind::Int) && f.key != "id" && f.key != "type")
            out.push_back(std::move(f));
    return out;
}

void fieldCombo(std::string& field) {
    if (!ImGui::BeginCombo("Field", field.c_str())) return;
    for (const lf::FieldInfo& f : sweepableFields())
        if (ImGui::Selectable(f.key.c_str(), f.key == field)) field = f.key;
    ImGui::EndCombo();
}

// The grid text of the setup, as the command line takes it; the element by
// id, since names on the bench need not be unique.
std::string gridText(const lf::Element& e, const SweepSetup& s) {
    char range[96];
    const int intervals = std::max(1, s.steps - 1);
    if (s.from == s.to) std::snprintf(range, sizeof range, "=%.17g", s.from);
    else std::snprintf(range, sizeof range, "=%.17g:%.17g:%.17g", s.from, s.to, (s.to - s.from) / intervals);
    return std::to_string(e.id) + "." + s.field + range;
}

void startRun(const lf::Scene& scene, SweepPanelState& state, const lf::SweepOptions& options) {
    state.error.clear();
    const lf::Element* e = elementOf(scene, state.setup.elementId);
    if (!e) {
        state.error = "Choose an element to sweep.";
        return;
    }
    lf::SweepAxis axis;
    lf::SweepGrid grid;
    if (!lf::parseSweepAxis(scene, gridText(*e, state.setup), axis, &state.error) ||
        !lf::addSweepAxis(grid, axis, &state.error))
        return;
    state.job.start(scene, grid, options);
    state.resultSetup = state.setup;
    state.picked = -1;
}

// The figure against the field, with the chosen point marked; a click picks
// the nearest point.
void plot(SweepPanelState& state, const PanelLook& look) {
    const lf::SweepTable& t = state.result;
    // After the point and the field come each detector's figures in turn.
    const size_t figures = lf::detectorFigureNames().size();
    const size_t column = 2 + size_t(state.resultSetup.detector) * figures + size_t(state.resultSetup.figure);
    if (column >= t.columns.size()) {
        ImGui::TextDisabled("The bench has no detector to read.");
        return;
    }
    double lo = INFINITY, hi = -INFINITY;
    for (size_t r = 0; r < t.rows(); ++r) {
        const double v = t.at(r, column);
        if (!std::isfinite(v)) continue;
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    if (!(hi >= lo)) {
        ImGui::TextDisabled("No point gave this figure.");
        return;
    }
    if (hi == lo) {
        hi += 1;
        lo -= 1;
    }
    const double x0 = t.at(0, 1), x1 = t.at(t.rows() - 1, 1);

    const ImVec2 size(ImGui::GetContentRegionAvail().x, 160 * look.uiScale);
    const ImVec2 p0 = ImGui::GetCursorScreenPos();
    ImGui::InvisibleButton("##plot", ImVec2(std::max(size.x, 40.0f), size.y));
    ImDrawList* dl = ImGui::GetWindowDrawList();
    const ImVec2 p1(p0.x + std::max(size.x, 40.0f), p0.y + size.y);
    dl->AddRect(p0, p1, colors::kFrame);
    auto at = [&](size_t r) {
        const double fx = x1 == x0 ? 0.5 : (t.at(r, 1) - x0) / (x1 - x0);
        const double fy = (t.at(r, column) - lo) / (hi - lo);
        return ImVec2(p0.x + float(fx) * (p1.x - p0.x), p1.y - float(fy) * (p1.y - p0.y));
    };
    for (size_t r = 1; r < t.rows(); ++r)
        if (std::isfinite(t.at(r - 1, column)) && std::isfinite(t.at(r, column)))
            dl->AddLine(at(r - 1), at(r), colors::kAccent, 1.5f * look.uiScale);
    if (ImGui::IsItemClicked()) {
        const float mx = ImGui::GetIO().MousePos.x;
        float best = INFINITY;
        for (size_t r = 0; r < t.rows(); ++r)
            if (std::isfinite(t.at(r, column)) && std::fabs(at(r).x - mx) < best) {
                best = std::fabs(at(r).x - mx);
                state.picked = int(r);
            }
    }
    if (state.picked >= 0 && size_t(state.picked) < t.rows())
        dl->AddCircleFilled(at(size_t(state.picked)), 4 * look.uiScale, colors::kBoxText);
    ImGui::Text("%s: %.6g to %.6g", t.columns[1].c_str(), x0, x1);
    ImGui::Text("%s: %.6g to %.6g", t.columns[column].c_str(), lo, hi);
}

}  // namespace

SweepApply sweepPanel(const lf::Scene& scene, SweepPanelState& state, const lf::SweepOptions& options,
                      const PanelLook& look) {
    SweepApply out;
    SweepSetup& s = state.setup;
    const bool running = state.job.running();

    ImGui::BeginDisabled(running);
    elementCombo("Element", scene, s.elementId, [](const lf::Element& e) { return e.type != lf::ElemType::Detector; });
    fieldCombo(s.field);
    ImGui::InputDouble("From", &s.from, 0, 0, "%.6g");
    ImGui::InputDouble("To", &s.to, 0, 0, "%.6g");
    ImGui::InputInt("Steps", &s.steps);
    s.steps = std::clamp(s.steps, 2, 100000);
    // Detectors are chosen by position among the bench's detectors: the table's order.
    std::vector<const lf::Element*> detectors;
    for (const lf::Element& e : scene.elements)
        if (e.type == lf::ElemType::Detector) detectors.push_back(&e);
    s.detector = std::clamp(s.detector, 0, std::max(0, int(detectors.size()) - 1));
    if (ImGui::BeginCombo("Detector", detectors.empty() ? "(none)" : detectors[size_t(s.detector)]->name.c_str())) {
        for (size_t i = 0; i < detectors.size(); ++i) {
            ImGui::PushID(int(i));
            if (ImGui::Selectable(detectors[i]->name.c_str(), int(i) == s.detector)) s.detector = int(i);
            ImGui::PopID();
        }
        ImGui::EndCombo();
    }
    const std::vector<std::string> figures = lf::detectorFigureNames();
    s.figure = std::clamp(s.figure, 0, int(figures.size()) - 1);
    if (ImGui::BeginCombo("Figure", figures[size_t(s.figure)].c_str())) {
        for (size_t i = 0; i < figures.size(); ++i)
            if (ImGui::Selectable(figures[i].c_str(), int(i) == s.figure)) s.figure = int(i);
        ImGui::EndCombo();
    }
    ImGui::EndDisabled();

    if (running) {
        ImGui::ProgressBar(float(state.job.progress()));
        if (ImGui::Button("Cancel")) state.job.cancel();
    } else if (ImGui::Button("Run")) {
        startRun(scene, state, options);
    }
    if (state.job.take(state.result)) state.picked = -1;
    if (!state.error.empty()) ImGui::TextColored(ImVec4(0.92f, 0.25f, 0.2f, 1), "%s", state.error.c_str());
    if (state.result.rows() == 0) return out;

    if (state.result.cancelled) ImGui::TextDisabled("Cancelled: the plot shows the points traced.");
    // The plot follows the figure and detector chosen now, over the last run.
    state.resultSetup.figure = s.figure;
    state.resultSetup.detector = s.detector;
    plot(state, look);
    const bool havePoint = state.picked >= 0 && size_t(state.picked) < state.result.rows();
    ImGui::BeginDisabled(!havePoint || running);
    if (ImGui::Button("Apply point to bench") && havePoint) {
        out.apply = true;
        out.elementId = state.resultSetup.elementId;
        out.field = state.resultSetup.field;
        out.value = state.result.at(size_t(state.picked), 1);
    }
    ImGui::EndDisabled();
    if (havePoint) {
        ImGui::SameLine();
        ImGui::Text("%s = %.6g", state.result.columns[1].c_str(), state.result.at(size_t(state.picked), 1));
    }
    return out;
}
