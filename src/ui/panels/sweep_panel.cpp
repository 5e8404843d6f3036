/*
 * Draws the sweep window: it chooses an element, a numeric field, a range and a detector figure,
 * runs the sweep as a job and plots the figure against the field. Each frame brings the setup into
 * bounds, starts or cancels the job on a click, takes over a new result and draws the one held in
 * the state. startRun keeps a copy of the setup it ran with, because the controls can change
 * afterwards while the old table is still shown. Values are kept in their stored units and turned
 * into inches only for showing and typing. The scene is const, so a picked point goes back to the
 * caller to be applied.
 */
#include "ui/panels/sweep_panel.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/base/length_text.h"
#include "core/base/units.h"
#include "core/model/element_fields.h"
#include "ui/draw/colors.h"
#include "ui/draw/plot_axes.h"

namespace {

// Id 0 means no choice and is not looked up.
const lf::Element* elementOf(const lf::Scene& scene, int id) { return id ? scene.find(id) : nullptr; }

// A combo over the elements that pass `keep`; the choice falls back to the
// first of them when it is gone. True when the choice changed.
template <class Keep>
bool elementCombo(const char* label, const lf::Scene& scene, int& id, Keep keep) {
    const int before = id;
    const lf::Element* chosen = elementOf(scene, id);
    if (!chosen || !keep(*chosen)) {
        // Clearing the id first leaves 0 when no element passes. `chosen` may then still point to
        // an element that failed `keep`, which is why the label below tests the id as well.
        id = 0;
        for (const lf::Element& e : scene.elements)
            if (keep(e)) {
                id = e.id;
                chosen = &e;
                break;
            }
    }
    if (ImGui::BeginCombo(label, chosen && id ? chosen->name.c_str() : "(none)")) {
        for (const lf::Element& e : scene.elements) {
            if (!keep(e)) continue;
            // Names may repeat on the bench, so the element id keeps the entries apart.
            ImGui::PushID(e.id);
            if (ImGui::Selectable(e.name.c_str(), e.id == id)) id = e.id;
            ImGui::PopID();
        }
        ImGui::EndCombo();
    }
    // The fallback counts as a change as well: if element 7 is gone and 3 takes its place, the
    // caller sees true and sets a new range.
    return id != before;
}

// "angle (deg)", or the key alone for a count, a ratio or a choice.
std::string fieldLabel(const lf::FieldInfo& f) { return *f.unit ? f.key + " (" + f.unit + ")" : f.key; }

// The field of the chosen element's kind; the first of them stands in for
// one the kind does not have. True when the choice changed.
bool fieldCombo(const lf::Element* e, std::string& field) {
    const std::vector<lf::FieldInfo> fields = e ? sweepableFields(e->type) : std::vector<lf::FieldInfo>{};
    const auto chosen =
        std::find_if(fields.begin(), fields.end(), [&](const lf::FieldInfo& f) { return f.key == field; });
    bool changed = false;
    // The replacement is reported as a change even if the combo stays closed, so that the range is
    // not left over from another field.
    if (chosen == fields.end() && !fields.empty()) {
        field = fields.front().key;
        changed = true;
    }
    // Without a matching entry in the list the bare key is shown, with no unit.
    const std::string shown = chosen != fields.end() ? fieldLabel(*chosen) : field;
    if (!ImGui::BeginCombo("Field", shown.c_str())) return changed;
    for (const lf::FieldInfo& f : fields)
        if (ImGui::Selectable(fieldLabel(f).c_str(), f.key == field)) {
            changed = changed || f.key != field;
            field = f.key;
        }
    ImGui::EndCombo();
    return changed;
}

// The field is read as text and parsed; one that cannot be read counts as 0.
double currentValue(const lf::Element& e, const std::string& key) {
    std::string text;
    return lf::readField(e, key, text) ? std::strtod(text.c_str(), nullptr) : 0.0;
}

// Values as the window shows them: lengths in the unit chosen for the bench.
struct ShownUnit {
    std::string name;
    // Multiply a stored value by this to show it, and divide a typed one by it to store it.
    double perStored = 1;
};

// Only "mm" is converted, so 25.4 mm shows as 1 in; angles, counts and other units pass through
// with a factor of 1.
ShownUnit shownUnit(const std::string& stored, bool inches) {
    if (inches && stored == "mm") return {"in", 1 / lf::kMmPerInch};
    return {stored, 1};
}

// The unit a detector figure carries in its name, after the last "_".
std::string figureUnit(const std::string& name) {
    // "centroid_mm" gives "mm", which shownUnit can then turn into inches; a name without "_"
    // gives an empty unit.
    const size_t cut = name.rfind('_');
    return cut == std::string::npos ? std::string() : name.substr(cut + 1);
}

// The grid text of the setup, as the command line takes it; the element by
// id, since names on the bench need not be unique.
std::string gridText(const lf::Element& e, const SweepSetup& s) {
    // Room for three numbers of at most 24 characters each in %.17g, plus the separators and the
    // terminator. Seventeen digits let a double survive the trip through text unchanged.
    char range[96];
    // Steps counts points, not intervals: 0 to 10 in 11 steps gives "=0:10:1". The max keeps the
    // division below from dividing by zero.
    const int intervals = std::max(1, s.steps - 1);
    // Equal ends would give a step of 0, so they are written as a single value.
    if (s.from == s.to) std::snprintf(range, sizeof range, "=%.17g", s.from);
    else std::snprintf(range, sizeof range, "=%.17g:%.17g:%.17g", s.from, s.to, (s.to - s.from) / intervals);
    return std::to_string(e.id) + "." + s.field + range;
}

// Turns the setup into grid text, parses it and starts the job. On failure the reason is left in
// state.error, nothing is started, and the previous result with its setup stays in place.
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

// The plotted figure, after the point and the field it is plotted against.
struct PlotColumns {
    // Columns 0 and 1 hold the point and the field, so the first figure is at 2.
    size_t figure = 2;
    ShownUnit fieldUnit, figureUnit;
};

// The figure against the field on labelled axes, with the point under the
// mouse and the chosen one marked; a click picks the nearest point.
void plot(SweepPanelState& state, const PlotColumns& c, const PanelLook& look) {
    // Needs at least one row, since the x axis reads the last one; sweepPanel returns before this
    // for an empty table.
    const lf::SweepTable& t = state.result;
    const auto xOf = [&](size_t r) { return t.at(r, 1) * c.fieldUnit.perStored; };
    const auto yOf = [&](size_t r) { return t.at(r, c.figure) * c.figureUnit.perStored; };
    double lo = INFINITY, hi = -INFINITY;
    size_t firstRow = t.rows(), lastRow = 0;
    for (size_t r = 0; r < t.rows(); ++r) {
        const double v = yOf(r);
        if (!std::isfinite(v)) continue;
        lo = std::min(lo, v);
        hi = std::max(hi, v);
        firstRow = std::min(firstRow, r);
        lastRow = r;
    }
    // With no finite value lo and hi keep their infinite starting values, the comparison fails,
    // and no axis is built from them.
    if (!(hi >= lo)) {
        ImGui::TextDisabled("No point gave this figure.");
        return;
    }
    const AxisRange yAxis = axisRange(lo, hi);
    // A sweep may run downwards, so the axis takes the smaller end first, while x0 and x1 keep the
    // order of the run for the text below.
    const double x0 = xOf(0), x1 = xOf(t.rows() - 1);
    const AxisRange xAxis = axisRange(std::min(x0, x1), std::max(x0, x1));
    const char* xUnit = c.fieldUnit.name.c_str();
    const char* yUnit = c.figureUnit.name.c_str();

    const float s = look.uiScale;
    const ImVec2 size(std::max(ImGui::GetContentRegionAvail().x, 40.0f), 160 * s);
    const ImVec2 p0 = ImGui::GetCursorScreenPos();
    // The button draws nothing; it claims the area in the layout and supplies the hover and click
    // state for what is drawn over it.
    ImGui::InvisibleButton("##plot", size);
    const bool hovered = ImGui::IsItemHovered(), clicked = ImGui::IsItemClicked();
    ImDrawList* dl = ImGui::GetWindowDrawList();
    const ImVec2 p1 = p0 + size;
    dl->AddRectFilled(p0, p1, colors::kPlotArea, 3);
    // A little room above and below the curve, so that its ends stay off the frame.
    const float pad = 6 * s;
    drawValueAxis(dl, p0 + ImVec2(0, pad), p1 - ImVec2(0, pad), yAxis, yUnit, look.fontSmall);
    // Screen y grows downwards, so the fraction is subtracted from the bottom: 0 lands `pad` above
    // the lower edge and 1 `pad` below the upper one. A flat axis puts the curve at mid-height.
    const auto at = [&](size_t r) {
        const double fx = axisFraction(xAxis, xOf(r));
        const double fy = yAxis.flat ? 0.5 : axisFraction(yAxis, yOf(r));
        return ImVec2(p0.x + float(fx) * size.x, p1.y - pad - float(fy) * (size.y - 2 * pad));
    };
    // A segment needs two finite neighbours, so a point without a figure leaves a gap in the curve
    // instead of being bridged.
    for (size_t r = 1; r < t.rows(); ++r)
        if (std::isfinite(yOf(r - 1)) && std::isfinite(yOf(r)))
            dl->AddLine(at(r - 1), at(r), colors::kAccent, 1.5f * s);
    dl->AddRect(p0, p1, colors::kFrame, 3);
    ImGui::Dummy(ImVec2(size.x, drawBottomAxis(dl, p0.x, p1.x, p1.y, xAxis, xUnit, look.fontSmall)));

    // The traced point nearest the mouse along the field.
    int under = -1;
    // Only the horizontal distance counts, so the mouse need not be near the curve. Points without
    // a figure are skipped, and of two equally near the earlier one wins.
    if (hovered) {
        const float mx = ImGui::GetIO().MousePos.x;
        float best = INFINITY;
        for (size_t r = 0; r < t.rows(); ++r)
            if (std::isfinite(yOf(r)) && std::fabs(at(r).x - mx) < best) {
                best = std::fabs(at(r).x - mx);
                under = int(r);
            }
    }
    const auto value = [](double v, const std::string& unit) {
        return lf::fmtShort(v, 6) + (unit.empty() ? "" : " " + unit);
    };
    if (under >= 0) {
        const size_t r = size_t(under);
        dl->AddCircle(at(r), 5 * s, colors::kBoxText, 0, 1.5f);
        ImGui::SetTooltip("%s = %s\n%s = %s", t.columns[1].c_str(), value(xOf(r), xUnit).c_str(),
                          t.columns[c.figure].c_str(), value(yOf(r), yUnit).c_str());
        if (clicked) state.picked = under;
    }
    // The index is checked against the rows because the pick lives in the state and can outlast
    // the table it was made on.
    if (state.picked >= 0 && size_t(state.picked) < t.rows())
        dl->AddCircleFilled(at(size_t(state.picked)), 4 * s, colors::kBoxText);
    // Start to end, as the sweep ran.
    ImGui::Text("%s from %s to %s", t.columns[1].c_str(), lf::fmtShort(x0, 6).c_str(), value(x1, xUnit).c_str());
    // Uses the first and last points that have a finite figure, which need not be the ends of the
    // sweep.
    ImGui::Text("%s from %s to %s", t.columns[c.figure].c_str(), lf::fmtShort(yOf(firstRow), 6).c_str(),
                value(yOf(lastRow), yUnit).c_str());
}

}  // namespace

// Keeps the numeric fields, except "id" and "type", which say which element it is rather than how
// it is set.
std::vector<lf::FieldInfo> sweepableFields(lf::ElemType type) {
    std::vector<lf::FieldInfo> out;
    for (lf::FieldInfo& f : lf::elementFields(type))
        if ((f.kind == lf::ValueKind::Double || f.kind == lf::ValueKind::Int) && f.key != "id" && f.key != "type")
            out.push_back(std::move(f));
    return out;
}

void sweepRange(const lf::FieldInfo& field, double value, double& from, double& to) {
    // The span is a tenth of the value unless the unit decides otherwise. Degrees get 5 either
    // way, so 45 gives 40 to 50. Millimetres get at least 1, so 50 gives 45 to 55 but 3 gives 2 to
    // 4. A value of 0 in another unit would give no span, so a tenth of the field's range, or 1,
    // is used.
    double span = 0.1 * std::fabs(value);
    if (std::string(field.unit) == "deg") span = 5;
    else if (field.percent) span = 0.1;
    else if (std::string(field.unit) == "mm") span = std::max(span, 1.0);
    else if (span == 0) span = field.range ? 0.1 * (field.range->max - field.range->min) : 1;
    if (field.kind == lf::ValueKind::Int) span = std::max(span, 1.0);
    from = value - span;
    to = value + span;
    if (field.range) {
        from = std::max(from, field.range->min);
        to = std::min(to, field.range->max);
    }
    // Rounds inwards to whole numbers after the clamping: 25 has a span of 2.5, so 22.5 to 27.5
    // becomes 23 to 27. The `from + 1` keeps the ends apart.
    if (field.kind == lf::ValueKind::Int) {
        from = std::ceil(from);
        to = std::max(std::floor(to), from + 1);
    }
}

SweepApply sweepPanel(const lf::Scene& scene, SweepPanelState& state, const lf::SweepOptions& options,
                      const PanelLook& look, bool inches) {
    SweepApply out;
    SweepSetup& s = state.setup;
    // Read once, so that the controls of one frame agree with each other even when Run starts the
    // job midway.
    const bool running = state.job.running();

    ImGui::BeginDisabled(running);
    const bool otherElement = elementCombo("Element", scene, s.elementId,
                                           [](const lf::Element& e) { return e.type != lf::ElemType::Detector; });
    const lf::Element* swept = elementOf(scene, s.elementId);
    const bool otherField = fieldCombo(swept, s.field);
    lf::FieldInfo field;
    const bool known = lf::findField(s.field, field);
    // A new element or field starts from where it stands now.
    if (swept && known && (otherElement || otherField || !state.rangeSet)) {
        sweepRange(field, currentValue(*swept, s.field), s.from, s.to);
        // Once set, typed ends survive from frame to frame until another element or field is
        // chosen.
        state.rangeSet = true;
    }
    // The ends in the shown unit; the setup keeps the stored one.
    const ShownUnit unit = shownUnit(known ? field.unit : "", inches);
    const std::string suffix = unit.name.empty() ? "" : " (" + unit.name + ")";
    for (double* end : {&s.from, &s.to}) {
        double shown = *end * unit.perStored;
        // ImGui takes the ID from the part after "###" alone, so the field stays the same widget
        // when its label goes from "From (mm)" to "From (in)".
        const std::string label =
            std::string(end == &s.from ? "From" : "To") + suffix + (end == &s.from ? "###From" : "###To");
        // Written back only on an edit; converting there and back every frame could shift the
        // stored value by rounding.
        if (ImGui::InputDouble(label.c_str(), &shown, 0, 0, "%.4f")) *end = shown / unit.perStored;
    }
    ImGui::InputInt("Steps", &s.steps);
    // Two points are the least that give both ends of a range.
    s.steps = std::clamp(s.steps, 2, 100000);
    // Detectors are chosen by position among the bench's detectors: the table's order.
    std::vector<const lf::Element*> detectors;
    for (const lf::Element& e : scene.elements)
        if (e.type == lf::ElemType::Detector) detectors.push_back(&e);
    // Brings the position back into the list after detectors were removed. With none left it is 0,
    // and the label below tests for the empty list before indexing.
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
    // A pick is a row number of the old table and means nothing in a new one.
    if (state.job.take(state.result)) state.picked = -1;
    if (!state.error.empty()) ImGui::TextColored(ImVec4(0.92f, 0.25f, 0.2f, 1), "%s", state.error.c_str());
    if (state.result.rows() == 0) return out;

    if (state.result.cancelled) ImGui::TextDisabled("Cancelled: the plot shows the points traced.");
    // The plot follows the figure and detector chosen now, over the last run.
    state.resultSetup.figure = s.figure;
    state.resultSetup.detector = s.detector;
    // After the point and the field come each detector's figures in turn.
    const std::vector<std::string> figureNames = lf::detectorFigureNames();
    PlotColumns columns;
    // With 8 figures per detector, figure 3 of detector 1 would be column 2 + 1 * 8 + 3 = 13. This
    // relies on the table listing figures in the order of detectorFigureNames.
    columns.figure = 2 + size_t(s.detector) * figureNames.size() + size_t(s.figure);
    lf::FieldInfo sweptField;
    // The unit belongs to the field that was swept, which may differ from the one now chosen in
    // the combo.
    if (lf::findField(state.resultSetup.field, sweptField)) columns.fieldUnit = shownUnit(sweptField.unit, inches);
    columns.figureUnit = shownUnit(figureUnit(figureNames[size_t(s.figure)]), inches);
    // The detector is chosen from the present bench, so its column can lie beyond those of the
    // table; it is checked before plot reads it.
    if (columns.figure < state.result.columns.size()) plot(state, columns, look);
    else ImGui::TextDisabled("The bench has no detector to read.");
    // Worked out after the plot, so that a click on it enables the button in the same frame.
    const bool havePoint = state.picked >= 0 && size_t(state.picked) < state.result.rows();
    ImGui::BeginDisabled(!havePoint || running);
    if (ImGui::Button("Apply point to bench") && havePoint) {
        out.apply = true;
        out.elementId = state.resultSetup.elementId;
        out.field = state.resultSetup.field;
        // Handed back in the stored unit, unlike the text beside the button, so the caller must
        // not convert it from inches.
        out.value = state.result.at(size_t(state.picked), 1);
    }
    ImGui::EndDisabled();
    if (havePoint) {
        ImGui::SameLine();
        const double shown = state.result.at(size_t(state.picked), 1) * columns.fieldUnit.perStored;
        ImGui::Text("%s = %s %s", state.result.columns[1].c_str(), lf::fmtShort(shown, 6).c_str(),
                    columns.fieldUnit.name.c_str());
    }
    return out;
}
