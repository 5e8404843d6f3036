/*
 * Draws the editor for the selected element and changes that element in place, frame by frame.
 * propertiesPanel draws the common rows first, then the lens and placement tools, the rows of the
 * element's kind and the mount rows, and only then runs sanitize, so the rows may leave values
 * that it still has to bring into range. Duplicate and Delete are returned to the caller as a
 * request, while a flip is done here. The reference and distance for placing by measurement live
 * in ctx.tools and so outlast a change of selection.
 */
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <string>

#include "ui/panels/properties.h"

#include "core/base/length_text.h"
#include "core/base/units.h"
#include "core/model/geometry.h"
#include "ui/draw/colors.h"
#include "ui/panels/board_hardware_rows.h"
#include "ui/panels/length_field.h"
#include "ui/panels/prop_rows.h"
#include "ui/panels/property_blocks.h"
#include "ui/panels/waist_placement.h"

namespace {

constexpr const char* kPistonTooltip =
    "Moves the element along its own axis by tiny amounts, like a micrometer screw.\n"
    "Moving a mirror by half a wavelength shifts interference fringes by one whole fringe.\n"
    "Drag (hold Alt for finer steps) or Ctrl+click to type.";

void nameRow(const RowStyle& rows, lf::Element& e) {
    char name[128];
    // The buffer holds 127 bytes and the terminator. It is refilled from the element each frame,
    // and e.name is written only when InputText reports an edit.
    std::snprintf(name, sizeof name, "%s", e.name.c_str());
    rowLabel(rows, "Name");
    if (ImGui::InputText("##name", name, sizeof name)) e.name = name;
}

void positionRows(const RowStyle& rows, lf::Element& e) {
    section("Position");
    // Locking greys out the position and angle only. The Locked box comes after EndDisabled, or a
    // locked element could not be unlocked here.
    ImGui::BeginDisabled(e.locked);
    propL(rows, "X", &e.x, -100000, 100000, "Distance from the left edge of the breadboard.", 3, 2, 0.25);
    propL(rows, "Y", &e.y, -100000, 100000, "Distance from the bottom edge of the breadboard.", 3, 2, 0.25);
    // sanitize brings the angle back into (-180, 180] after the frame's edits.
    propD(rows, "Angle", &e.angle, 0.25f, -3600, 3600, "%.2f°",
          "Direction of the optical axis, counter-clockwise from +X.");
    ImGui::EndDisabled();
    propB(rows, "Locked", &e.locked, "Locked elements cannot be moved or rotated with the mouse.");
}

void pistonRow(const RowStyle& rows, lf::Element& e, float uiScale) {
    rowLabel(rows, "Fine axial offset", kPistonTooltip);
    // Replaces the full width set by rowLabel and leaves 62 scaled pixels on the right for the
    // spacing and the Zero button.
    ImGui::SetNextItemWidth(-62 * uiScale);
    const double lo = -10000, hi = 10000;
    // ImGui rounds a dragged value to its display format, so this also sets the finest step:
    // 0.0001 µm below 10 µm in size, 0.01 µm from there on. 2.5 shows as +2.5000 and 12.5 as
    // +12.50.
    const char* format = std::fabs(e.piston_um) < 10 ? "%+.4f µm" : "%+.2f µm";
    ImGui::DragScalar("##piston", ImGuiDataType_Double, &e.piston_um, 0.002f, &lo, &hi, format,
                      ImGuiSliderFlags_AlwaysClamp);
    ImGui::SameLine();
    if (ImGui::Button("Zero", ImVec2(-FLT_MIN, 0))) e.piston_um = 0;
}

// Changing which point x/y describe must leave the lens where it is.
void lensAnchorRow(const RowStyle& rows, lf::Element& e) {
    rowLabel(rows, "Position refers to",
             "Which point of the lens the X / Y position describes.\n"
             "Use a nodal point to place the lens exactly one focal length from something.");
    // Must be read before e.anchor changes, while x/y still have their old meaning. The piston
    // offset is taken out because it is stored apart from x/y; left in, it would be added to the
    // position at each change of anchor.
    const lf::Vec2 centre = lf::elementOrigin(e) - lf::pistonOffset(e);
    lf::LensAnchor anchor = e.anchor;
    // enumCombo casts the item's index to the enum, so the items must stay in the order of
    // LensAnchor's values.
    if (!enumCombo("##anchor", &anchor, "Lens centre\0Front nodal point\0Rear nodal point\0") || anchor == e.anchor)
        return;
    e.anchor = anchor;
    lf::Vec2 p = centre;
    if (anchor == lf::LensAnchor::FrontNodal || anchor == lf::LensAnchor::RearNodal) {
        const lf::LensInfo info = lf::lensInfo(e, lf::kDLineNm);
        const double d = anchor == lf::LensAnchor::FrontNodal ? info.frontNodal : info.rearNodal;
        // The nodal distance is signed and runs along the lens axis. With the centre at (100, 50),
        // angle 0 and d = -2, x/y become (98, 50) and the lens stays put. For the lens centre p is
        // left as it is.
        p = centre + d * lf::dirFromDeg(e.angle);
    }
    e.x = p.x;
    e.y = p.y;
}

void placeByMeasurement(const lf::Scene& scene, PlaceBy& placeBy, const RowStyle& rows, lf::Element& e) {
    const lf::Element* ref = scene.find(placeBy.refId);
    // The kept reference may be the very element now selected, which cannot be measured from
    // itself, so the combo then asks for a choice.
    if (ref && ref->id == e.id) ref = nullptr;
    rowLabel(rows, "From");
    if (ImGui::BeginCombo("##ref", ref ? ref->name.c_str() : "Choose element...")) {
        for (const lf::Element& other : scene.elements) {
            if (other.id == e.id) continue;
            // The id keeps elements of the same name apart.
            const std::string label = other.name + "##" + std::to_string(other.id);
            if (ImGui::Selectable(label.c_str(), other.id == placeBy.refId)) placeBy.refId = other.id;
        }
        ImGui::EndCombo();
    }
    // Looked up again because the combo may just have changed refId. Without a usable reference
    // the rows below are not drawn.
    ref = scene.find(placeBy.refId);
    if (!ref || ref->id == e.id) return;

    // From the reference to this element, between their stored x/y: from (100, 100) to (100, 150)
    // reads 50 mm at 90°.
    const lf::Vec2 offset{e.x - ref->x, e.y - ref->y};
    infoRow(rows, "Currently", "%s at %.1f°", lf::fmtLen(lf::length(offset), rows.inches).c_str(),
            lf::degrees(std::atan2(offset.y, offset.x)));
    propL(rows, "Distance", &placeBy.distance, 0, 100000, nullptr, 3, 2, 0.25);
    propB(rows, "Along its axis", &placeBy.alongAxis, "Measure along the optical axis of the reference element.");
    if (!placeBy.alongAxis)
        propD(rows, "Direction", &placeBy.direction, 0.25f, -360, 360, "%.2f°", "0° = +X, counter-clockwise.");
    const double theta = placeBy.alongAxis ? ref->angle : placeBy.direction;

    ImGui::BeginDisabled(e.locked);
    if (ImGui::Button("Move here", ImVec2(ImGui::GetContentRegionAvail().x * 0.5f - 3, 0))) {
        // Distance and direction take effect only on this click. From a reference at (100, 100),
        // 50 mm along 0° gives (150, 100).
        const lf::Vec2 p = lf::Vec2{ref->x, ref->y} + placeBy.distance * lf::dirFromDeg(theta);
        e.x = p.x;
        e.y = p.y;
    }
    ImGui::SameLine(0, 6);
    // The angle from this element towards the reference, the reverse of "Currently": from (150,
    // 100) to (100, 100) it is 180°.
    if (ImGui::Button("Aim at it", ImVec2(-FLT_MIN, 0))) e.angle = lf::degrees(std::atan2(ref->y - e.y, ref->x - e.x));
    ImGui::EndDisabled();
}

}  // namespace

PropertiesAction propertiesPanel(lf::Scene& scene, int selectedId, const PropertyContext& ctx) {
    lf::Element* e = scene.find(selectedId);
    if (!e) {
        ImGui::Dummy(ImVec2(0, 6));
        ImGui::TextDisabled("Nothing selected.");
        ImGui::Dummy(ImVec2(0, 4));
        ImGui::PushTextWrapPos(0);
        ImGui::TextDisabled(
            "Pick an element from the Elements panel and click on the bench to place it, or click an element on the "
            "bench to edit it.");
        ImGui::PopTextWrapPos();
        return PropertiesAction::None;
    }
    const RowStyle& rows = ctx.rows;

    ImGui::PushFont(ctx.look.fontLarge);
    ImGui::TextUnformatted(lf::describe(*e).c_str());
    ImGui::PopFont();
    nameRow(rows, *e);
    positionRows(rows, *e);
    if (e->type != lf::ElemType::Source) pistonRow(rows, *e, ctx.look.uiScale);
    if (e->type == lf::ElemType::Lens) lensAnchorRow(rows, *e);
    if (ImGui::TreeNodeEx("Place by measurement", ImGuiTreeNodeFlags_SpanAvailWidth)) {
        placeByMeasurement(scene, ctx.tools.placeBy, rows, *e);
        ImGui::TreePop();
    }
    if (e->type == lf::ElemType::Lens) waistPlacementNode(scene, ctx, *e);

    // Kind rows reuse labels of the rows above ("Angle", "Type").
    ImGui::PushID("kind");
    if (e->type == lf::ElemType::Source) sourceProperties(ctx, *e);
    else elementProperties(ctx, *e);
    ImGui::PopID();
    mountRows(*e, rows);
    // Runs before the buttons, so a duplicate is made from values already in range.
    lf::sanitize(*e);

    ImGui::Dummy(ImVec2(0, 8));
    ImGui::Separator();
    ImGui::Dummy(ImVec2(0, 2));
    // Three equal buttons with two gaps of 6: a width of 312 gives 100 each.
    const ImVec2 button((ImGui::GetContentRegionAvail().x - 12) / 3, 0);
    const bool duplicate = ImGui::Button("Duplicate", button);
    ImGui::SameLine(0, 6);
    const bool flip = ImGui::Button("Flip 180°", button);
    ImGui::SameLine(0, 6);
    ImGui::PushStyleColor(ImGuiCol_Button, colors::kDeleteButton);
    ImGui::PushStyleColor(ImGuiCol_ButtonHovered, colors::kDeleteButtonHovered);
    const bool remove = ImGui::Button("Delete", button);
    ImGui::PopStyleColor(2);
    // The element may move in memory or go away: the caller acts once the buttons are drawn.
    if (duplicate) return PropertiesAction::Duplicate;
    if (remove) return PropertiesAction::Delete;
    if (flip) {
        // The sanitize above has already run, so the new angle needs its own: 90° becomes 270° and
        // is stored as -90°.
        e->angle += 180;
        lf::sanitize(*e);
    }
    return PropertiesAction::None;
}
