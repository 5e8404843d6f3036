/*
 * Draws the tree node that moves a lens along its beam to bring the waist to a target. The target
 * and last message live in ctx.tools.waistPlacing between frames and start afresh for another
 * lens. While the node is open, each frame checks the lens against the traced beams, lets
 * targetRows edit the target and shows the present miss. The button asks placeForWaist for a
 * position and writes it to the lens only on success.
 */
#include "ui/panels/waist_placement.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <string>
#include <vector>

#include "core/beams/mode_matching.h"
#include "ui/panels/beam_figures.h"
#include "ui/panels/length_field.h"
#include "ui/panels/prop_rows.h"

namespace {

const char* const kDistanceItem = "Distance past the lens";

// Falls back to the distance wording for id 0 and for an element the scene does not have.
std::string targetName(const lf::Scene& scene, const lf::WaistTarget& target) {
    const lf::Element* e = target.elementId ? scene.find(target.elementId) : nullptr;
    return e ? e->name : kDistanceItem;
}

// Element id 0 stands for a plain distance, and only then is the Distance row shown.
void targetRows(const lf::Scene& scene, const PropertyContext& ctx, const std::vector<int>& after,
                lf::WaistTarget& target) {
    const RowStyle& rows = ctx.rows;
    rowLabel(rows, "At");
    if (ImGui::BeginCombo("##at", targetName(scene, target).c_str())) {
        if (ImGui::Selectable(kDistanceItem, target.elementId == 0)) target.elementId = 0;
        for (int id : after) {
            const lf::Element* e = scene.find(id);
            if (!e) continue;
            // The id keeps elements of the same name apart.
            const std::string label = e->name + "##" + std::to_string(id);
            if (ImGui::Selectable(label.c_str(), id == target.elementId)) target.elementId = id;
        }
        ImGui::EndCombo();
    }
    if (target.elementId == 0) propL(rows, "Distance", &target.distance, 0, 100000, nullptr, 3, 2, 0.25);
}

}  // namespace

void waistPlacementNode(const lf::Scene& scene, const PropertyContext& ctx, lf::Element& lens) {
    if (!ImGui::TreeNodeEx("Place for a waist at\u2026", ImGuiTreeNodeFlags_SpanAvailWidth)) return;
    WaistPlacing& placing = ctx.tools.waistPlacing;
    if (placing.lensId != lens.id) placing = WaistPlacing{{}, lens.id, ""};
    const lf::BeamTrace& beams = ctx.trace.analysis.beams;
    const std::vector<int> after = lf::elementsAfter(beams, lens.id);
    int branch = 0, stop = 0;
    // Leaves early, so it needs its own TreePop to match the open node.
    if (!lf::findOnBeam(beams, lens.id, branch, stop)) {
        ImGui::TextDisabled("The lens is not on a laser beam.");
        ImGui::TreePop();
        return;
    }
    lf::WaistTarget& target = placing.target;
    // A chosen element that is no longer after the lens on the beam gives way to the distance.
    if (target.elementId != 0 && std::find(after.begin(), after.end(), target.elementId) == after.end())
        target.elementId = 0;
    targetRows(scene, ctx, after, target);

    // Where the waist lies now, seen from the target.
    double radiusT = 0, radiusS = 0;
    const double miss = lf::waistMiss(beams, lens.id, target, &radiusT, &radiusS);
    const RowStyle& rows = ctx.rows;
    // The sign gives the side and the text the size: -3 reads as 3 before the target. Without a
    // finite miss the row is left out.
    if (std::isfinite(miss))
        infoRow(rows, "Waist now", "%s %s the target", beamLength(std::fabs(miss), rows.inches).c_str(),
                miss >= 0 ? "past" : "before");

    // A locked lens still shows its figures, but the button is greyed out.
    ImGui::BeginDisabled(lens.locked);
    if (ImGui::Button("Move the lens", ImVec2(-FLT_MIN, 0))) {
        const lf::WaistPlacement p = lf::placeForWaist(scene, ctx.trace.settings, lens.id, target);
        if (p.ok) {
            lens.x = p.position.x;
            lens.y = p.position.y;
            placing.message = "Moved " + beamLength(p.shift, rows.inches) + " along the beam: waist radius " +
                              beamLength(p.waistRadiusT, rows.inches) + " in the bench plane, " +
                              beamLength(p.waistRadiusS, rows.inches) + " across.";
        } else {
            placing.message = p.message;
        }
    }
    ImGui::EndDisabled();
    if (!placing.message.empty()) {
        ImGui::PushTextWrapPos(0);
        ImGui::TextDisabled("%s", placing.message.c_str());
        ImGui::PopTextWrapPos();
    }
    ImGui::TreePop();
}
