/*
 * Shows Gaussian beam figures as property rows, for the beams arriving at a detector and for the
 * beam a laser emits. Detector figures come in pairs, one for each plane, read from the trace's
 * arrivals; laser figures come from the traced beams where the laser has one. Lengths pass through
 * beamLength(), which fits the decimals to the size of the value.
 */
#include "ui/panels/beam_figures.h"

#include <cmath>
#include <string>

#include "core/base/length_text.h"
#include "core/base/units.h"
#include "ui/panels/length_field.h"
#include "ui/panels/prop_rows.h"

namespace {

const char* const kPlanesTip = "In the plane of the bench / across it.";
const char* const kWaistPosTip =
    "Distance from the exit to the beam's waist along the beam; negative when the waist lies behind the exit.\n"
    "The beam diameter is the size at the exit.";

void pairRow(const RowStyle& rows, const char* label, double t, double s) {
    infoRow(rows, label, "%s  /  %s", beamLength(t, rows.inches).c_str(), beamLength(s, rows.inches).c_str());
    if (ImGui::IsItemHovered(ImGuiHoveredFlags_DelayNormal)) ImGui::SetTooltip("%s", kPlanesTip);
}

}  // namespace

std::string beamLength(double mm, bool inches) {
    if (!std::isfinite(mm)) return "infinite";
    const double shown = std::fabs(inches ? mm / lf::kMmPerInch : mm);
    // Decimals follow the size in the unit shown, and inches get one more. 12.7 mm prints with 3
    // decimals, but as 0.5 in it falls below 1 and prints with 5.
    const int decimals = shown < 1 ? 4 : shown < 100 ? 3 : 1;
    return lf::fmtLenD(mm, inches, decimals + (inches ? 1 : 0), decimals);
}

void detectorBeamRows(const RowStyle& rows, const lf::BeamTrace& beams, int detectorId) {
    const auto it = beams.arrivals.find(detectorId);
    if (it == beams.arrivals.end()) return;
    for (size_t i = 0; i < it->second.size(); ++i) {
        const lf::BeamArrival& a = it->second[i];
        // ImGui hides what follows "##" but counts it in the ID, so two arrivals with the same
        // label open and close separately.
        const std::string title =
            "Laser beam: " + beams.branches[size_t(a.branch)].label + "##beam" + std::to_string(i);
        // NoTreePushOnOpen leaves nothing on the ID stack, so neither the skip nor the rows below
        // need a TreePop.
        if (!ImGui::TreeNodeEx(title.c_str(), ImGuiTreeNodeFlags_DefaultOpen | ImGuiTreeNodeFlags_SpanAvailWidth |
                                                  ImGuiTreeNodeFlags_NoTreePushOnOpen))
            continue;
        const lf::PlaneFigures &t = a.stop.t, &s = a.stop.s;
        pairRow(rows, "1/e\u00b2 radius", t.radius, s.radius);
        pairRow(rows, "Waist radius", t.waistRadius, s.waistRadius);
        pairRow(rows, "Waist ahead", t.waistDistance, s.waistDistance);
        pairRow(rows, "Rayleigh range", t.rayleighRange, s.rayleighRange);
        pairRow(rows, "Wavefront radius", t.wavefrontRadius, s.wavefrontRadius);
    }
}

void laserBeamRows(const RowStyle& rows, const TraceCache& trace, lf::Element& laser) {
    section("Gaussian beam");
    propL(rows, "Waist position", &laser.waistPos, lf::Field::WaistPos, kWaistPosTip);
    // Worked out after the waist row, so it sees an edit made this frame. It stands when the trace
    // holds no beam for this laser.
    lf::LaserBeam beam = lf::laserBeam(laser, laser.wavelength);
    for (const lf::LaserBeamOf& l : trace.analysis.beams.lasers) {
        if (l.laserId != laser.id) continue;
        beam = l.beam;  // the first wavelength the laser is traced at
        break;
    }
    infoRow(rows, "M\u00b2", "%.3g", beam.m2);
    infoRow(rows, "Waist radius", "%s", beamLength(beam.waistRadius, rows.inches).c_str());
    infoRow(rows, "Rayleigh range", "%s", beamLength(beam.rayleighRange, rows.inches).c_str());
    // Wraps the notes at the window's edge; the push must be matched by the pop below, whichever
    // notes are shown.
    ImGui::PushTextWrapPos(0);
    if (beam.diffractionLimited)
        ImGui::TextDisabled("The divergence is the diffraction limit: %.3f mrad at M\u00b2 = 1.", beam.divergence_mrad);
    if (beam.waistMoved)
        ImGui::TextDisabled("The waist cannot lie that far from the exit of this beam; it is taken at %s.",
                            beamLength(beam.waistPos, rows.inches).c_str());
    ImGui::PopTextWrapPos();
}
