/*
 * Draws the "Bench & rays" panel, where the user sets the breadboard's size, how rays are traced
 * and how things are shown. There is no apply step: the rows are handed App's own scene, settings
 * and display members and change them in place. The ray threshold and the unit choice are shown in
 * another form than they are stored, so they go through a local value and are written back only on
 * an edit.
 */
#include "app/app.h"
#include "core/units.h"
#include "ui/length_field.h"
#include "ui/prop_rows.h"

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

}  // namespace

void App::drawSimulation() {
    if (dock.begin("Bench & rays")) {
        gLabelW = 138 * uiScale;

        section("Breadboard");
        // Only an actual change of size sets fitPending.
        if (propI("Width", &scene.boardWidth, 2, 120, "Breadboard width in inches.")) fitPending = true;
        if (propI("Depth", &scene.boardDepth, 2, 120, "Breadboard depth in inches.")) fitPending = true;
        infoRow("Size", "%.1f x %.1f mm", scene.boardWidth * lf::kMmPerInch, scene.boardDepth * lf::kMmPerInch);
        // At one hole per inch the count is width times depth: 24 by 18 inches gives 432.
        infoRow("Holes", "%d  (1/4 in, 1 in pitch)", scene.boardWidth * scene.boardDepth);
        propB("Show holes", &showHoles);

        section("Rays");
        propB("Show rays", &showRays);
        propB("Interference", &interference, kInterferenceTip);
        rowLabel("Brightness");
        ImGui::SliderFloat("##ra", &brightness, 0.1f, 1.0f, "%.2f");
        rowLabel("Line width");
        ImGui::SliderFloat("##rw", &lineWidth, 0.5f, 3.0f, "%.1f px");
        propI("Max. interactions", &settings.maxInteractions, 2, 200, "A ray is dropped after this many surfaces.");

        // Shown as a percentage, stored as a fraction of the starting power.
        rowLabel("Drop rays below",
                 "Rays weaker than this share of their starting power are not traced further.");
        // The widget's own label, "##v", is used again for the unit choice, so the pushed row name
        // keeps their ImGui ids apart.
        ImGui::PushID("Drop rays below");
        // A stored 0.01 shows as 1 %, and the limits of 0.001 and 20 % store as 0.00001 and 0.2.
        double percent = settings.dropThreshold * 100;
        const double minPercent = 0.001, maxPercent = 20;
        if (ImGui::DragScalar("##v", ImGuiDataType_Double, &percent, 0.01f, &minPercent, &maxPercent, "%.3f %%",
                              ImGuiSliderFlags_AlwaysClamp))
            settings.dropThreshold = percent / 100;
        ImGui::PopID();
        propL("Draw beyond board", &settings.beyondBoard, 0, 2000, nullptr, 2, 0, 1);

        section("Display");
        propB("Element labels", &showLabels);
        propB("Shared detector scale", &sharedDetectorScale, kSharedScaleTip);
        rowLabel("Units", kUnitsTip);
        ImGui::PushID("Units");
        // The index follows the order of the combo's items, with inches first.
        int unit = inches ? 0 : 1;
        if (ImGui::Combo("##v", &unit, "Inches\0Millimetres\0")) inches = unit == 0;
        ImGui::PopID();
    }
    ImGui::End();
}
