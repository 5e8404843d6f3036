/*
 * Edits the hole grid, beam height and mount settings of the board, and the mount of one element.
 * boardHardwareRows writes straight into the scene's hardware, has it sanitized after the last
 * row, and compares the board's size with the one it measured at the start. mountRows offers the
 * mount kinds and shows the body's dimensions only for a custom one.
 */
#include "ui/panels/board_hardware_rows.h"

#include <imgui.h>

#include "core/hardware/mounts.h"
#include "core/model/board_grid.h"
#include "core/model/field_ranges.h"
#include "ui/panels/length_field.h"
#include "ui/panels/prop_rows.h"

namespace {

const char* const kGridTip =
    "Imperial: 1/4-20 holes on 1 in centres, sides in whole inches.\n"
    "Metric: M6 holes on 25 mm centres, sides in 25 mm steps.\n"
    "Custom pitch: either thread, holes on the pitch you give.";
const char* const kBlockTip =
    "Mount bodies stop the light that meets them, so the detectors\n"
    "show what the hardware would really let through.";
const char* const kBeamHeightTip = "Height of the optical axis above the board; posts are cut to it.";

}  // namespace

bool boardHardwareRows(lf::Scene& scene, DisplayPrefs& display, const RowStyle& rows) {
    lf::BoardHardware& hw = scene.hardware;
    // Taken before any row can edit the hardware, so that the comparison at the end sees the
    // effect of them all.
    const double widthBefore = lf::boardWidthMm(scene), depthBefore = lf::boardDepthMm(scene);
    rowLabel(rows, "Hole grid", kGridTip);
    ImGui::PushID("Hole grid");
    // A pitch above 0 means a custom grid, whatever the thread; only at 0 does `metric` choose
    // between the two standard grids.
    int grid = hw.pitch_mm > 0 ? 2 : hw.metric ? 1 : 0;
    if (ImGui::Combo("##v", &grid, "Imperial (1 in, 1/4-20)\0Metric (25 mm, M6)\0Custom pitch\0")) {
        if (grid < 2) {
            hw.metric = grid == 1;
            hw.pitch_mm = 0;
        } else {
            // Custom starts from the pitch now in force, so the holes stay put until the user
            // edits it.
            hw.pitch_mm = lf::holePitch(hw);
        }
    }
    ImGui::PopID();
    if (hw.pitch_mm > 0) {
        propB(rows, "Metric threads", &hw.metric, "M6 holes and sides in 25 mm steps; else 1/4-20 and inches.");
        propL(rows, "Pitch", &hw.pitch_mm, lf::kPitchMinMm, lf::kPitchMaxMm, "Distance between hole centres.");
    }
    // The row edits a copy, and the field is written only on an edit; merely showing the panel
    // does not store the height that beamHeight returned.
    double height = lf::beamHeight(hw);
    if (propL(rows, "Beam height", &height, lf::kBeamHeightMinMm, lf::kBeamHeightMaxMm, kBeamHeightTip))
        hw.beamHeight_mm = height;
    propB(rows, "Show mounts", &display.showMounts, "Mount footprints, with a cross on each post centre.");
    propB(rows, "Mounts block light", &hw.mountsBlockLight, kBlockTip);
    // Must come after the rows and before the size comparison, so that the result describes the
    // values that are kept.
    lf::sanitizeHardware(hw);
    return lf::boardWidthMm(scene) != widthBefore || lf::boardDepthMm(scene) != depthBefore;
}

void mountRows(lf::Element& e, const RowStyle& rows) {
    section("Mount");
    rowLabel(rows, "Mount", "The hardware that holds the element; Default follows its kind and size.");
    ImGui::PushID("Mount");
    int kind = int(e.mount);
    const char* preview = e.mount == lf::MountKind::Default ? "Default" : lf::mountName(e.mount);
    if (ImGui::BeginCombo("##v", preview)) {
        for (int k = 0; k < lf::kMountKinds; ++k) {
            std::string label = lf::mountName(lf::MountKind(k));
            // The first item also names the mount that Default stands for with this element, in
            // parentheses.
            if (k == 0) label += std::string(" (") + lf::mountName(lf::defaultMount(e)) + ")";
            if (ImGui::Selectable(label.c_str(), k == kind)) e.mount = lf::MountKind(k);
        }
        ImGui::EndCombo();
    }
    ImGui::PopID();
    // The dimensions below are offered for a custom mount only; for other kinds the stored values
    // stay untouched.
    if (e.mount != lf::MountKind::Custom) return;
    auto ranged = [&rows](const char* label, double* v, lf::Field field, const char* tip) {
        propL(rows, label, v, lf::rangeOf(field).min, lf::rangeOf(field).max, tip);
    };
    ranged("Mount width", &e.mountWidth, lf::Field::MountWidth, "Across the element's axis.");
    ranged("Mount depth", &e.mountDepth, lf::Field::MountDepth, "Along the element's axis.");
    ranged("Mount offset", &e.mountOffset, lf::Field::MountOffset,
           "Centre of the body along the axis; the post stands under it.");
}
