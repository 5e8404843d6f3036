/*
 * Shows the results of the trace next to the scene's elements, one tab for each view. The power,
 * detector, beam and path tabs read the analysis held in the TraceCache, while the element table
 * reads the scene directly, so the two can differ until the next trace. Clicking a name sets the
 * caller's selectedId, which is also what highlights rows, and the detector tab's checkboxes write
 * to the scene. An export button only sets the return value, and the caller acts on it after the
 * panel is drawn.
 */
#include <algorithm>
#include <string>

#include "ui/panels/readouts.h"

#include "core/base/length_text.h"
#include "core/beams/beam_tails.h"
#include "core/base/units.h"
#include "core/model/geometry.h"
#include "ui/draw/colors.h"
#include "ui/panels/beam_table.h"
#include "ui/panels/path_table.h"
#include "ui/panels/length_field.h"
#include "ui/panels/prop_rows.h"

namespace {

// Stacked power bar: what left the bench shows as the background.

double share(double amount, double emitted) { return emitted > 0 ? 100 * amount / emitted : 0; }

// The percentage is of the emitted power, and 0 when nothing is emitted: 2 of 5 reads 40.0 %.
void powerRow(const RowStyle& rows, const char* label, double amount, double emitted) {
    infoRow(rows, label, "%s  (%.1f %%)", lf::fmtPower(amount).c_str(), share(amount, emitted));
}

// Divides by r.emitted, so call it only when that is above zero.
void powerBar(const lf::TraceResult& r, float s) {
    const ImVec2 o = ImGui::GetCursorScreenPos() + ImVec2(0, 4);
    const float w = ImGui::GetContentRegionAvail().x;
    const float h = 10 * s;
    // The clamp keeps a sum slightly above the emitted power from running past the bar's end.
    auto widthOf = [&](double amount) { return float(std::clamp(amount / r.emitted, 0.0, 1.0)) * w; };
    ImDrawList* dl = ImGui::GetWindowDrawList();
    dl->AddRectFilled(o, o + ImVec2(w, h), colors::kFrame, 3);
    // The layers overlap, so the order matters: this one spans detectors and absorbed together,
    // and the next covers its detector part. With 10 emitted, 6 on detectors, 3 absorbed and a
    // width of 200, it is 180 wide and the next 120, which leaves 60 for absorbed and 20 of
    // background.
    dl->AddRectFilled(o, o + ImVec2(widthOf(r.onDetectors + r.absorbed), h), colors::kBarAbsorbed, 3);
    dl->AddRectFilled(o, o + ImVec2(widthOf(r.onDetectors), h), colors::kAccent, 3);
    // Draw list shapes take no layout space. This reserves the bar's height with 4 pixels above
    // and 4 below it.
    ImGui::Dummy(ImVec2(w, h + 8));
}

}  // namespace

ReadoutsExport readoutsPanel(lf::Scene& scene, int& selectedId, const TraceCache& trace, const RowStyle& rows,
                             float uiScale) {
    ReadoutsExport exportParts = ReadoutsExport::None;
    // The tabs belong to this bar, so beamTab and pathTab have to be called before EndTabBar. Only
    // the open tab's body runs in a frame.
    if (ImGui::BeginTabBar("rt")) {
        const lf::TraceResult& r = trace.analysis.trace;
        if (ImGui::BeginTabItem("Power")) {
            infoRow(rows, "Emitted", "%s", lf::fmtPower(r.emitted).c_str());
            powerRow(rows, "On detectors (ray sum)", r.onDetectors, r.emitted);
            // Worked out only while this tab is open, and shown only where the estimate reports a
            // difference.
            const lf::TailEstimate tails = lf::tailEstimate(trace.analysis.beams);
            if (tails.differs()) infoRow(rows, "Laser beams", "%s", lf::tailText(tails).c_str());
            powerRow(rows, "Absorbed / lost", r.absorbed, r.emitted);
            powerRow(rows, "Leaves the bench", r.leftBench, r.emitted);
            // Light glass faces reflected, wherever it ended: part of the rows above.
            if (r.ghosts > 0) powerRow(rows, "Ghosts", r.ghosts, r.emitted);
            // With nothing emitted there is no whole to divide, so the bar is left out.
            if (r.emitted > 0) powerBar(r, uiScale);
            ImGui::Separator();
            infoRow(rows, "Source rays", "%d", r.sourceRays);
            infoRow(rows, "Ray segments", "%d%s", int(r.segments.size()), r.limitReached ? "  (limit reached)" : "");
            infoRow(rows, "Elements", "%d", int(scene.elements.size()));
            ImGui::EndTabItem();
        }

        if (ImGui::BeginTabItem("Detectors")) {
            const ImGuiTableFlags flags =
                ImGuiTableFlags_RowBg | ImGuiTableFlags_BordersInnerV | ImGuiTableFlags_SizingStretchProp;
            if (ImGui::BeginTable("dt", 4, flags)) {
                ImGui::TableSetupColumn("Detector", ImGuiTableColumnFlags_WidthStretch, 3.0f);
                ImGui::TableSetupColumn("Power", ImGuiTableColumnFlags_WidthStretch, 2.0f);
                ImGui::TableSetupColumn("Spot RMS", ImGuiTableColumnFlags_WidthStretch, 2.0f);
                ImGui::TableSetupColumn("Window", ImGuiTableColumnFlags_WidthStretch, 1.2f);
                ImGui::TableHeadersRow();
                const lf::DetStats notTraced;  // a detector added since the last trace
                // Not const, because the Window checkbox edits the element itself.
                for (lf::Element& e : scene.elements) {
                    if (e.type != lf::ElemType::Detector) continue;
                    const auto found = trace.analysis.detStats.find(e.id);
                    const lf::DetStats& st = found != trace.analysis.detStats.end() ? found->second : notTraced;
                    // Detectors may share a name, and each checkbox is called "##w", so the
                    // element's id keeps the rows apart.
                    ImGui::PushID(e.id);
                    ImGui::TableNextRow();
                    ImGui::TableNextColumn();
                    // The name fills its own cell only. Spanning the row, as in the element table,
                    // would put it under the checkbox and compete for its clicks.
                    if (nameCell(e.name, e.id == selectedId)) selectedId = e.id;
                    ImGui::TableNextColumn();
                    ImGui::TextUnformatted(lf::fmtPower(st.power).c_str());
                    ImGui::TableNextColumn();
                    ImGui::TextUnformatted(lf::fmtLength(st.rmsWidth, rows.inches).c_str());
                    ImGui::TableNextColumn();
                    ImGui::Checkbox("##w", &e.showWindow);
                    ImGui::PopID();
                }
                ImGui::EndTable();
            }
            ImGui::EndTabItem();
        }

        if (ImGui::BeginTabItem("Elements")) {
            // At most one of the two buttons is clicked in a frame, so one return value is enough.
            if (ImGui::SmallButton("Export parts list...")) exportParts = ReadoutsExport::PartsList;
            ImGui::SameLine();
            if (ImGui::SmallButton("Export bill of materials...")) exportParts = ReadoutsExport::BillOfMaterials;
            const ImGuiTableFlags flags = ImGuiTableFlags_RowBg | ImGuiTableFlags_BordersInnerV |
                                          ImGuiTableFlags_SizingStretchProp | ImGuiTableFlags_ScrollY;
            if (ImGui::BeginTable("et", 4, flags)) {
                // Keeps the header row in view while the table scrolls. ImGui wants this set
                // before the first row.
                ImGui::TableSetupScrollFreeze(0, 1);
                ImGui::TableSetupColumn("Name", ImGuiTableColumnFlags_WidthStretch, 3.2f);
                ImGui::TableSetupColumn(rows.inches ? "X (in)" : "X (mm)", ImGuiTableColumnFlags_WidthStretch, 1.5f);
                ImGui::TableSetupColumn(rows.inches ? "Y (in)" : "Y (mm)", ImGuiTableColumnFlags_WidthStretch, 1.5f);
                ImGui::TableSetupColumn("Angle", ImGuiTableColumnFlags_WidthStretch, 1.4f);
                ImGui::TableHeadersRow();
                for (const lf::Element& e : scene.elements) {
                    ImGui::PushID(e.id);
                    ImGui::TableNextRow();
                    ImGui::TableNextColumn();
                    // The other cells hold plain text, so the whole row can act as the click
                    // target.
                    if (nameCell(e.name, e.id == selectedId, ImGuiSelectableFlags_SpanAllColumns)) selectedId = e.id;
                    // Asks about the selectable just drawn, so it must come before the next cell's
                    // text. As that item spans the row, hovering over any column brings up the
                    // description.
                    if (ImGui::IsItemHovered(ImGuiHoveredFlags_DelayNormal))
                        ImGui::SetTooltip("%s", lf::describe(e).c_str());
                    ImGui::TableNextColumn();
                    // Positions are stored in millimetres and converted for display only: 25.4
                    // reads 1.000 in inches. The inch form has three decimals because an inch is
                    // the coarser unit.
                    if (rows.inches) ImGui::Text("%.3f", e.x / lf::kMmPerInch);
                    else ImGui::Text("%.1f", e.x);
                    ImGui::TableNextColumn();
                    if (rows.inches) ImGui::Text("%.3f", e.y / lf::kMmPerInch);
                    else ImGui::Text("%.1f", e.y);
                    ImGui::TableNextColumn();
                    ImGui::Text("%.1f°", e.angle);
                    ImGui::PopID();
                }
                ImGui::EndTable();
            }
            ImGui::EndTabItem();
        }
        beamTab(scene, selectedId, trace.analysis.beams, rows);
        pathTab(scene, selectedId, trace.analysis.detStats, rows);
        ImGui::EndTabBar();
    }
    return exportParts;
}
