/*
 * Draws the settings of a random tolerance run, starts it on a worker and turns its table into a
 * yield, percentiles and histograms. tolerancePanel edits TolerancePanelState in place each frame;
 * its Run button calls startRun, which checks the fields and rules and hands the job its own
 * copies. When the job gives up its table, finishRun summarizes it or reports a cancel, and
 * results draws that summary until the next Run clears it. The detector and figures are noted as a
 * run starts, so changing the controls afterwards does not change which results are shown.
 */
#include "ui/panels/tolerance_panel.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "core/align/detector_reading.h"
#include "core/align/tolerance.h"
#include "core/analysis/detector_figures.h"
#include "ui/panels/detector_combo.h"
#include "core/base/length_text.h"
#include "ui/draw/colors.h"
#include "ui/draw/plot_axes.h"

namespace {

// Bars across the histogram, whatever the number of runs.
constexpr int kBins = 24;
constexpr int kMaxRuns = 100000;

// Kinds new to the window start at their typical mounts; the others keep what was typed.
void meetKinds(const lf::Scene& scene, std::vector<lf::KindTolerance>& kinds) {
    // Rows are matched by type alone, so each kind gets one row and a second visit to the same
    // bench adds nothing.
    for (const lf::KindTolerance& row : lf::typicalKindTolerances(scene))
        if (std::none_of(kinds.begin(), kinds.end(), [&](const lf::KindTolerance& k) { return k.type == row.type; }))
            kinds.push_back(row);
}

// The list keeps a kind after its last element is deleted, so both the table and the runs filter
// by this test.
bool onBench(const lf::Scene& scene, lf::ElemType type) {
    return std::any_of(scene.elements.begin(), scene.elements.end(),
                       [&](const lf::Element& e) { return e.type == type; });
}

// The kinds on the bench, as the runs will use them.
std::vector<lf::KindTolerance> benchKinds(const lf::Scene& scene, const std::vector<lf::KindTolerance>& kinds) {
    std::vector<lf::KindTolerance> out;
    for (const lf::KindTolerance& k : kinds)
        if (onBench(scene, k.type)) out.push_back(k);
    return out;
}

// Edits the list's own rows, passing over kinds that are not on the bench; their numbers stay for
// when such an element returns.
void kindTable(const lf::Scene& scene, std::vector<lf::KindTolerance>& kinds) {
    constexpr ImGuiTableFlags kFlags = ImGuiTableFlags_RowBg | ImGuiTableFlags_BordersInnerV |
                                       ImGuiTableFlags_SizingStretchProp;
    // ImGui wants EndTable only after a BeginTable that returned true, hence the plain return.
    if (!ImGui::BeginTable("kinds", 3, kFlags)) return;
    ImGui::TableSetupColumn("Kind");
    ImGui::TableSetupColumn("Angle (mrad)");
    ImGui::TableSetupColumn("Placement (mm)");
    ImGui::TableHeadersRow();
    for (lf::KindTolerance& k : kinds) {
        if (!onBench(scene, k.type)) continue;
        // The inputs of every row share the labels "##angle" and "##placement"; the kind's id
        // keeps them apart, or typing in one row would clash with another.
        ImGui::PushID(int(k.type));
        ImGui::TableNextRow();
        ImGui::TableNextColumn();
        ImGui::TextUnformatted(lf::typeName(k.type));
        ImGui::TableNextColumn();
        ImGui::SetNextItemWidth(-FLT_MIN);
        ImGui::InputDouble("##angle", &k.tilt_mrad, 0, 0, "%.3g");
        ImGui::TableNextColumn();
        ImGui::SetNextItemWidth(-FLT_MIN);
        ImGui::InputDouble("##placement", &k.placement_mm, 0, 0, "%.3g");
        // Negative entries become 0, so -2 reads as no tolerance. The finite test catches
        // infinity, which max alone would let through.
        k.tilt_mrad = std::isfinite(k.tilt_mrad) ? std::max(0.0, k.tilt_mrad) : 0;
        k.placement_mm = std::isfinite(k.placement_mm) ? std::max(0.0, k.placement_mm) : 0;
        ImGui::PopID();
    }
    ImGui::EndTable();
}

// A box for each figure the runs read, in the order of the table's columns.
void figureBoxes(std::vector<std::string>& chosen) {
    ImGui::TextUnformatted("Figures");
    // The list is rebuilt in table order instead of edited, so the order of ticking does not
    // matter, and a name that is no swept figure drops out.
    std::vector<std::string> kept;
    const ImGuiStyle& style = ImGui::GetStyle();
    const float right = ImGui::GetCursorScreenPos().x + ImGui::GetContentRegionAvail().x;
    bool first = true;
    for (const lf::DetectorFigure& f : lf::kDetectorFigures) {
        if (!f.swept) continue;
        bool on = std::find(chosen.begin(), chosen.end(), f.name) != chosen.end();
        const std::string word = lf::figureWord(f);
        // Wrapped to the window, so a narrow one still shows every box.
        const float width = ImGui::GetFrameHeight() + style.ItemInnerSpacing.x + ImGui::CalcTextSize(word.c_str()).x;
        // The last item's right edge plus the gap and this box's width must fit; otherwise the box
        // starts a new line. The first box has no box before it to join.
        if (!first && ImGui::GetItemRectMax().x + style.ItemSpacing.x + width <= right) ImGui::SameLine();
        first = false;
        ImGui::Checkbox(word.c_str(), &on);
        if (on) kept.emplace_back(f.name);
    }
    chosen = std::move(kept);
}

// Splits the text at ";" and parses each part. "a>1; b>2" gives "a>1" and " b>2": the first ends
// at 3, the second at the text's size, 8, and start then becomes 9 and ends the loop. Parts of
// nothing but spaces are skipped, so a trailing ";" is accepted and an empty text gives no rules.
// On failure `rules` still holds the parts parsed before the bad one.
bool parseRules(const std::string& text, std::vector<lf::PassRule>& rules, std::string* error) {
    rules.clear();
    size_t start = 0;
    while (start <= text.size()) {
        // With no further ";" find gives npos, the largest size_t, and min brings it back to the
        // end of the text.
        const size_t end = std::min(text.find(';', start), text.size());
        const std::string part = text.substr(start, end - start);
        if (part.find_first_not_of(' ') != std::string::npos) {
            lf::PassRule rule;
            if (!lf::parsePassRule(part, rule, error)) return false;
            rules.push_back(rule);
        }
        start = end + 1;
    }
    return true;
}

// Returns with a message and no job started when nothing varies or a rule does not hold up. The
// old summary is dropped first, so results of an earlier run never stand beside that message.
void startRun(const lf::Scene& scene, TolerancePanelState& state, const lf::SweepOptions& options) {
    state.message.clear();
    state.summarized = false;
    const std::vector<lf::ToleranceField> fields = lf::kindToleranceFields(scene, benchKinds(scene, state.kinds));
    if (fields.empty()) {
        state.message = "Every tolerance is 0: nothing would vary.";
        return;
    }
    std::vector<lf::PassRule> rules;
    lf::ToleranceSummary unused;
    // The rules checked against the run's columns before a single run is traced.
    const lf::SweepTable columns = lf::runTolerance(scene, fields, 0, 1, lf::Shard{}, options);
    if (!parseRules(state.passRules, rules, &state.message) ||
        !lf::summarizeTolerance(columns, rules, unused, &state.message))
        return;
    const uint64_t runs = uint64_t(state.runs), seed = uint64_t(state.seed);
    // Everything but the progress is captured by value, so the bench can be edited while the
    // worker traces the scene as it was at Run.
    state.job.start([scene, fields, runs, seed, options](lf::SweepProgress& progress) {
        return lf::runTolerance(scene, fields, runs, seed, lf::Shard{}, options, &progress);
    },
                    runs);
    // results reads these instead of the controls, which can be changed again once the run has
    // ended.
    state.detectorRun = state.detectorId;
    state.figuresRun = state.figures;
    state.runsAsked = runs;
}

// A run ended: its summary, or, cancelled, only how far it got.
void finishRun(TolerancePanelState& state) {
    const lf::SweepTable& t = state.result;
    // A cancelled table still has rows for runs not traced, so rows are counted by a finite value
    // in column 1. `summarized` stays false from startRun, which keeps results hidden.
    if (t.cancelled) {
        uint64_t traced = 0;
        for (size_t r = 0; r < t.rows(); ++r) traced += std::isfinite(t.at(r, 1)) ? 1 : 0;
        state.message = "Cancelled after " + std::to_string(traced) + " of " + std::to_string(state.runsAsked) +
                        " runs: no spread or yield is shown for a part of the runs.";
        return;
    }
    // The rules are parsed again because startRun keeps its own only for the check. A failure
    // leaves the reason in the message and no summary.
    std::vector<lf::PassRule> rules;
    state.summarized = parseRules(state.passRules, rules, &state.message) &&
                       lf::summarizeTolerance(t, rules, state.summary, &state.message);
}

// An empty unit adds no trailing space.
std::string withUnit(double v, const char* unit) { return lf::fmtShort(v, 4) + (*unit ? std::string(" ") + unit : ""); }

// The runs' values of one column over labelled axes: the value with its
// unit across, the number of runs up.
void histogram(const lf::SweepTable& t, size_t column, const lf::DetectorFigure& fig, const PanelLook& look) {
    std::vector<double> values;
    // Runs that read nothing hold a value that is not finite; one of these would spoil the minimum
    // and maximum below.
    for (size_t r = 0; r < t.rows(); ++r)
        if (std::isfinite(t.at(r, column))) values.push_back(t.at(r, column));
    if (values.empty()) {
        ImGui::TextDisabled("No run gave this figure.");
        return;
    }
    const auto [lo, hi] = std::minmax_element(values.begin(), values.end());
    const AxisRange xAxis = axisRange(*lo, *hi);
    std::vector<int> counts(kBins, 0);
    for (double v : values) {
        // Equal values leave an axis without width, so they all go to the middle: 0.5 * 24 = 12,
        // bin 12. A value at the axis's upper end gives 1 * 24 = 24, which the clamp brings back
        // to bin 23, the last.
        const double f = xAxis.flat ? 0.5 : axisFraction(xAxis, v);
        counts[size_t(std::clamp(int(f * kBins), 0, kBins - 1))]++;
    }
    const int most = *std::max_element(counts.begin(), counts.end());
    const AxisRange yAxis = axisRange(0, most);

    const float s = look.uiScale;
    const ImVec2 size(std::max(ImGui::GetContentRegionAvail().x, 40.0f), 120 * s);
    const ImVec2 p0 = ImGui::GetCursorScreenPos();
    // The button draws nothing; it claims the area in the layout so that the next item comes
    // below. The position is read before it, since it moves the cursor.
    ImGui::InvisibleButton("##histogram", size);
    ImDrawList* dl = ImGui::GetWindowDrawList();
    const ImVec2 p1(p0.x + size.x, p0.y + size.y);
    const float pad = 6 * s;
    dl->AddRectFilled(p0, p1, colors::kPlotArea, 3);
    drawValueAxis(dl, ImVec2(p0.x, p0.y + pad), p1, yAxis, "runs", look.fontSmall);
    const float barW = size.x / kBins;
    for (int b = 0; b < kBins; ++b) {
        if (counts[size_t(b)] == 0) continue;
        const float top = p1.y - float(axisFraction(yAxis, counts[size_t(b)])) * (size.y - pad);
        // Each bar is drawn one pixel in from both sides, leaving a gap of two between neighbours.
        dl->AddRectFilled(ImVec2(p0.x + b * barW + 1, top), ImVec2(p0.x + (b + 1) * barW - 1, p1.y), colors::kAccent);
    }
    dl->AddRect(p0, p1, colors::kFrame, 3);
    // The axis text is drawn straight to the draw list, which takes no layout space; the dummy
    // reserves the height it reports.
    ImGui::Dummy(ImVec2(size.x, drawBottomAxis(dl, p0.x, p1.x, p1.y, xAxis, fig.unit, look.fontSmall)));
}

void results(TolerancePanelState& state, const lf::Scene& scene, const PanelLook& look) {
    const lf::Element* det = scene.find(state.detectorRun);
    const std::string detName = det ? det->name : std::string();
    if (state.summary.hasRules) {
        char line[128];
        std::snprintf(line, sizeof line, "Yield: %.1f %% (%llu of %llu runs pass)", 100 * state.summary.yield(),
                      static_cast<unsigned long long>(state.summary.passed),
                      static_cast<unsigned long long>(state.summary.runs));
        ImGui::TextUnformatted(line);
    } else {
        ImGui::TextDisabled("Yield: give a pass rule to count the runs that pass.");
    }
    for (const std::string& name : state.figuresRun) {
        const lf::DetectorFigure* fig = lf::findDetectorFigure(name);
        // Columns are named detector, dot, figure, as in "Detector 1.power_mW". A figure is
        // skipped when its detector is gone from the bench or no column has that name.
        const std::string column = detName + "." + name;
        const auto it = std::find(state.result.columns.begin(), state.result.columns.end(), column);
        if (!fig || !det || it == state.result.columns.end()) continue;
        // The summary has no entry for the table's first column, so its index is one lower: table
        // column 3 is summary entry 2.
        const lf::ColumnSummary& c = state.summary.columns[size_t(it - state.result.columns.begin()) - 1];
        ImGui::PushID(name.c_str());
        ImGui::SeparatorText(column.c_str());
        // With no value at all there is no mean or spread to show, only the count of empty runs
        // below.
        if (c.count > 0) {
            ImGui::Text("mean %s   sd %s", withUnit(c.mean, fig->unit).c_str(), withUnit(c.stdDev, fig->unit).c_str());
            ImGui::Text("5 %% %s   50 %% %s   95 %% %s", withUnit(c.p5, fig->unit).c_str(),
                        withUnit(c.p50, fig->unit).c_str(), withUnit(c.p95, fig->unit).c_str());
        }
        if (c.count < state.summary.runs)
            ImGui::TextDisabled("%llu of %llu runs read nothing here.",
                                static_cast<unsigned long long>(state.summary.runs - c.count),
                                static_cast<unsigned long long>(state.summary.runs));
        histogram(state.result, size_t(it - state.result.columns.begin()), *fig, look);
        ImGui::PopID();
    }
}

}  // namespace

void tolerancePanel(const lf::Scene& scene, TolerancePanelState& state, const lf::SweepOptions& options,
                    const PanelLook& look) {
    // Read once, so the whole frame agrees on it. A job that ends during the frame is still drawn
    // as running, and its results appear in the next one.
    const bool running = state.job.running();
    meetKinds(scene, state.kinds);

    ImGui::BeginDisabled(running);
    kindTable(scene, state.kinds);
    detectorCombo(scene, state.detectorId);
    figureBoxes(state.figures);
    char rules[256];
    // The buffer shows at most 255 characters; passRules itself is written only when the text is
    // edited.
    std::snprintf(rules, sizeof rules, "%s", state.passRules.c_str());
    const lf::Element* detector = scene.find(state.detectorId);
    const std::string hint = (detector ? detector->name : std::string("Detector 1")) + ".power_mW>0.9; ...";
    if (ImGui::InputTextWithHint("Pass rule", hint.c_str(), rules, sizeof rules))
        state.passRules = rules;
    ImGui::InputInt("Runs", &state.runs);
    state.runs = std::clamp(state.runs, 1, kMaxRuns);
    ImGui::InputInt("Seed", &state.seed);
    // A negative seed would turn into a huge number when startRun casts it to uint64_t.
    state.seed = std::max(state.seed, 0);
    ImGui::EndDisabled();

    if (running) {
        ImGui::ProgressBar(float(state.job.progress()));
        if (ImGui::Button("Cancel")) state.job.cancel();
    } else {
        // The chosen id can outlive its detector, so it is looked up again before Run is offered.
        const bool detector = scene.find(state.detectorId) != nullptr;
        ImGui::BeginDisabled(!detector);
        if (ImGui::Button("Run") && detector) startRun(scene, state, options);
        ImGui::EndDisabled();
        if (!detector) ImGui::TextDisabled("The bench has no detector to read.");
    }
    // Comes after the controls, so a finished table is summarized and its message or results shown
    // in the same frame.
    if (state.job.take(state.result)) finishRun(state);
    if (!state.message.empty()) ImGui::TextWrapped("%s", state.message.c_str());
    if (state.summarized && !running) results(state, scene, look);
}
