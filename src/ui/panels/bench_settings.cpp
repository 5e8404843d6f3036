/*
 * Lays out the board, ray and display settings as rows that edit the caller's scene, trace
 * settings and preferences in place. Ranges, labels and tips of the trace settings come from
 * rangeOf, so they are not repeated here. Only a change of the board's size is reported, gathered
 * from the width and depth rows and from boardHardwareRows; other edits take effect simply by
 * being written.
 */
#include "ui/panels/bench_settings.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

#include "core/base/units.h"
#include "core/model/board_grid.h"
#include "core/model/field_ranges.h"
#include "core/trace/setting_ranges.h"
#include "ui/draw/beam_draw.h"
#include "ui/panels/board_hardware_rows.h"
#include "ui/panels/length_field.h"
#include "ui/panels/prop_rows.h"

namespace {

const char* const kInterferenceTip =
    "Sum light from coherent sources (lasers) as waves at detectors,\n"
    "with polarization and coherence length.\nOff: powers simply add.";
const char* const kSharedScaleTip =
    "All detector windows use the same brightness scale,\n"
    "so a dimmer image really means less light (per unit length of sensor).";
const char* const kUnitsTip =
    "Positions, focal lengths, radii, diameters and other lengths.\n"
    "Any length field also accepts a typed unit, e.g. 25 mm or 1 in.";

const char* const kBeamSizeTip =
    "Draw the 1/e\u00b2 width of each laser beam around its central ray,\n"
    "with a mark across the beam at each waist.";

// The laser beams' envelope and how much it is widened.
void beamSizeRows(const RowStyle& rows, DisplayPrefs& display) {
    propB(rows, "Beam size", &display.showBeamSize, kBeamSizeTip);
    if (!display.showBeamSize) return;
    rowLabel(rows, "Magnification", "Small beams are drawn this many times their width.");
    // A stored magnification that matches no entry shows as the first item, but is itself left
    // alone until the user picks one.
    int index = 0;
    for (int i = 0; i < int(std::size(kBeamMagnifications)); ++i)
        if (kBeamMagnifications[i] == display.beamMagnification) index = i;
    // The items must stand in the order of kBeamMagnifications, since the chosen index is looked
    // up there.
    if (ImGui::Combo("##mag", &index, "\u00d71\0\u00d710\0\u00d7100\0"))
        display.beamMagnification = kBeamMagnifications[index];
}

// A slider with its value printed to its right.
void valueSlider(const char* id, float* v, float lo, float hi, const char* format) {
    char text[32];
    std::snprintf(text, sizeof text, format, *v);
    // Room for a sample text is kept free on the right, and the slider takes the rest but never
    // less than 40 px, so a narrow window cannot squeeze it away.
    const float room = ImGui::CalcTextSize("0.00 px").x + ImGui::GetStyle().ItemSpacing.x;
    ImGui::SetNextItemWidth(std::max(40.0f, ImGui::GetContentRegionAvail().x - room));
    // The empty format stops the slider from printing the value on itself as well.
    ImGui::SliderFloat(id, v, lo, hi, "");
    ImGui::SameLine();
    ImGui::TextUnformatted(text);
}

}  // namespace

bool benchSettingsPanel(lf::Scene& scene, lf::TraceSettings& settings, DisplayPrefs& display, const RowStyle& rows) {
    bool resized = false;
    section("Breadboard");
    const char* widthTip = scene.hardware.metric ? "Breadboard width in 25 mm steps." : "Breadboard width in inches.";
    const char* depthTip = scene.hardware.metric ? "Breadboard depth in 25 mm steps." : "Breadboard depth in inches.";
    // Width and depth are whole numbers of steps, an inch or 25 mm each depending on the hardware,
    // which is why both grids share the same limits.
    if (propI(rows, "Width", &scene.boardWidth, lf::kBoardMinInches, lf::kBoardMaxInches, widthTip)) resized = true;
    if (propI(rows, "Depth", &scene.boardDepth, lf::kBoardMinInches, lf::kBoardMaxInches, depthTip)) resized = true;
    infoRow(rows, "Size", "%.1f x %.1f mm", lf::boardWidthMm(scene), lf::boardDepthMm(scene));
    const std::string pitch = lf::holePitchText(scene.hardware);
    // The total is the number of holes along one side times the number along the other.
    infoRow(
        rows, "Holes", "%d  (%s, %s pitch)",
        lf::holeCount(scene.hardware, lf::boardWidthMm(scene)) * lf::holeCount(scene.hardware, lf::boardDepthMm(scene)),
        scene.hardware.metric ? "M6" : "1/4 in", pitch.c_str());
    propB(rows, "Show holes", &display.showHoles);
    // Switching between inches and 25 mm steps can resize the board while its width and depth keep
    // their numbers, so this result counts as well.
    if (boardHardwareRows(scene, display, rows)) resized = true;

    section("Rays");
    propB(rows, "Show rays", &display.showRays);
    beamSizeRows(rows, display);
    propB(rows, "Interference", &display.interference, kInterferenceTip);
    // The values stand beside their sliders, where the handle never covers them.
    rowLabel(rows, "Brightness");
    valueSlider("##ra", &display.brightness, 0.1f, 1.0f, "%.2f");
    rowLabel(rows, "Line width");
    valueSlider("##rw", &display.lineWidth, 0.5f, 3.0f, "%.1f px");
    const lf::SettingRange& most = lf::rangeOf(lf::Setting::MaxInteractions);
    propI(rows, most.label, &settings.maxInteractions, int(most.min), int(most.max), most.tip);

    // Shown as a percentage, stored as a fraction of the starting power.
    const lf::SettingRange& drop = lf::rangeOf(lf::Setting::DropThreshold);
    rowLabel(rows, drop.label, drop.tip);
    // Several rows name their widget "##v"; the pushed label is what tells them apart.
    ImGui::PushID(drop.label);
    // A fraction of 0.001 is edited as 0.1 %, with the limits scaled alike. The result is written
    // back only on an edit, so converting back and forth cannot shift the stored value from frame
    // to frame.
    double percent = settings.dropThreshold * 100;
    const double minPercent = drop.min * 100, maxPercent = drop.max * 100;
    if (ImGui::DragScalar("##v", ImGuiDataType_Double, &percent, 0.01f, &minPercent, &maxPercent, "%.3f %%",
                          ImGuiSliderFlags_AlwaysClamp))
        settings.dropThreshold = percent / 100;
    ImGui::PopID();
    const lf::SettingRange& beyond = lf::rangeOf(lf::Setting::BeyondBoard);
    propL(rows, beyond.label, &settings.beyondBoard, beyond.min, beyond.max, beyond.tip, 2, 0, 1);

    section("Display");
    propB(rows, "Element labels", &display.showLabels);
    propB(rows, "Shared detector scale", &display.sharedDetectorScale, kSharedScaleTip);
    rowLabel(rows, "Units", kUnitsTip);
    ImGui::PushID("Units");
    // Item 0 is inches and item 1 millimetres, the same order as in the combo's text.
    int unit = display.inches ? 0 : 1;
    if (ImGui::Combo("##v", &unit, "Inches\0Millimetres\0")) display.inches = unit == 0;
    ImGui::PopID();
    return resized;
}
