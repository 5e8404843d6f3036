/*
 * Draws the property rows of a lens and the optical figures that follow from them. The rows for
 * stock part, shape, glass, coatings and ray model edit the element first, and the focal solver
 * may then rescale its radii. Only after that does lensProperties sanitize the lens and compute
 * its figures once, for the nodal and computed rows to share. Keeping this order makes those
 * figures agree with edits made in the same frame.
 */
#include <algorithm>
#include <cfloat>
#include <cmath>

#include "core/base/length_text.h"
#include "core/model/catalog.h"
#include "core/model/geometry.h"
#include "core/model/stock_parts.h"
#include "ui/panels/coating_rows.h"
#include "ui/panels/length_field.h"
#include "ui/panels/prop_rows.h"
#include "ui/panels/property_blocks.h"

namespace {

// The stock part the lens is, and a button that makes it the nearest one.
void stockRows(const RowStyle& rows, lf::Element& e) {
    // An empty stock name marks a lens that is not a catalogue part.
    infoRow(rows, "Stock part", "%s", e.stock.empty() ? "custom" : e.stock.c_str());
    const lf::StockPart* nearest = lf::nearestStockPart(e);
    // No button is offered when there is no candidate or when the lens already carries its name.
    if (!nearest || nearest->name == e.stock) return;
    rowLabel(rows, "Nearest stock part",
             "Gives the lens the radii, thickness, glass and diameter of this stock part; the file and the bill of "
             "materials then name it.");
    if (ImGui::Button(nearest->name.c_str(), ImVec2(-FLT_MIN, 0))) lf::applyStockPart(e, *nearest);
}

void shapeRows(const RowStyle& rows, lf::Element& e) {
    rowLabel(rows, "Shape");
    enumCombo("##shape", &e.lShape, "Biconvex\0Biconcave\0Plano-convex\0Plano-concave\0Meniscus (convex-concave)\0");
    propL(rows, "Diameter", &e.size, lf::Field::Size);
    // A lens with one flat face has a single radius, r1. r2 is hidden, not cleared.
    if (e.lShape == lf::LensShape::PlanoConvex || e.lShape == lf::LensShape::PlanoConcave) {
        propL(rows, "Radius", &e.r1, lf::Field::R1);
    } else {
        propL(rows, "Front radius R1", &e.r1, lf::Field::R1);
        propL(rows, "Rear radius R2", &e.r2, lf::Field::R2);
    }
    propL(rows, "Centre thickness", &e.thickness, lf::Field::Thickness, nullptr, 4, 2, 0.01);
}

// Only the last catalogue row lets the user enter the index and dispersion.
void glassRows(const RowStyle& rows, lf::Element& e) {
    const std::vector<lf::Glass>& catalog = lf::glassCatalog();
    const int last = static_cast<int>(catalog.size()) - 1;
    rowLabel(rows, "Glass");
    // The clamp protects only the lookup of the name shown; e.material changes only when an entry
    // is picked.
    if (ImGui::BeginCombo("##glass", catalog[std::clamp(e.material, 0, last)].name.c_str())) {
        for (int i = 0; i <= last; ++i)
            if (ImGui::Selectable(catalog[i].name.c_str(), i == e.material)) e.material = i;
        ImGui::EndCombo();
    }
    // For the other glasses both fields stay in view, greyed out.
    ImGui::BeginDisabled(e.material != last);
    propD(rows, "Index nd", &e.nd, 0.001f, lf::Field::Nd, "%.4f");
    propD(rows, "Abbe number Vd", &e.vd, 0.1f, lf::Field::Vd, "%.2f", "Controls dispersion (chromatic aberration).");
    ImGui::EndDisabled();
}

// The solver rescales the radii; the point x/y describe stays put. A length
// typed and entered solves at once, as "Solve" does.
void focalSolverRow(const PropertyContext& ctx, lf::Element& e) {
    const RowStyle& rows = ctx.rows;
    rowLabel(rows, "Set focal length",
             "Rescales the radii so the lens has this focal length.\n"
             "Type a length and press Enter, or click Solve.");
    // A negative width leaves that much room on the right, here 70 scaled pixels for the "Solve"
    // button.
    ImGui::SetNextItemWidth(-70 * ctx.look.uiScale);
    // lenField also returns true while the value is dragged, so the Enter test is what tells a
    // typed length from a drag. A drag only changes the target, and "Solve" then applies it.
    // Leaving the typed text unchanged returns false, so Enter alone does not solve.
    const bool entered =
        lenField(rows, "##tf", &ctx.tools.targetFocal, 1, 1000000, 3, 1, 0.5) &&
        (ImGui::IsKeyPressed(ImGuiKey_Enter, false) || ImGui::IsKeyPressed(ImGuiKey_KeypadEnter, false));
    ImGui::SameLine();
    if (ImGui::Button("Solve", ImVec2(-FLT_MIN, 0)) || entered) {
        const double x = e.x, y = e.y;
        lf::solveLensForFocal(e, ctx.tools.targetFocal);
        e.x = x;
        e.y = y;
    }
    // Computed after the solver, so the row shows the new focal length in the same frame. The
    // solver aims at the d line, the same wavelength as the figures further down.
    const lf::LensInfo now = lf::lensInfo(e, lf::kDLineNm);
    if (std::isfinite(now.efl))
        infoRow(rows, "Focal length now", "%s", lf::fmtLenD(now.efl, rows.inches, 3, 2).c_str());
    else infoRow(rows, "Focal length now", "%s", "afocal");
}

void nodalRows(const PropertyContext& ctx, lf::Element& e, const lf::LensInfo& info) {
    const RowStyle& rows = ctx.rows;
    section("Nodal points");
    const bool wasManual = e.manualNodal;
    propB(rows, "Set manually", &e.manualNodal,
          "Off: nodal points are estimated from the radii, thickness and glass.\n"
          "On: enter them yourself (used for placement and by the ideal ray model).");
    // Runs only in the frame in which the box is ticked, which is why the old state is read before
    // the checkbox. The manual fields then start from the estimate: if that puts N at 1.2 mm, the
    // field opens at 1.2 mm, not at an older entry.
    if (e.manualNodal && !wasManual) {
        e.nodal1 = info.frontNodal;
        e.nodal2 = info.rearNodal;
    }
    if (!e.manualNodal) {
        infoRow(rows, "Front nodal N", "%s from centre", lf::fmtLenD(info.frontNodal, rows.inches, 4, 3).c_str());
        infoRow(rows, "Rear nodal N'", "%s from centre", lf::fmtLenD(info.rearNodal, rows.inches, 4, 3).c_str());
        ImGui::TextDisabled("Estimated (thick-lens formula, in air)");
        return;
    }
    const char* tip = "Along the axis, measured from the lens centre.";
    // The values are signed, because a nodal point may lie on either side of the lens centre.
    propL(rows, "Front nodal N", &e.nodal1, -500, 500, tip, 4, 3, 0.01);
    propL(rows, "Rear nodal N'", &e.nodal2, -500, 500, tip, 4, 3, 0.01);
    if (e.lModel == lf::LensModel::Real) {
        ImGui::PushTextWrapPos(0);
        ImGui::TextDisabled(
            "Manual nodal points drive placement and the ideal ray model. Real-surface tracing always follows the "
            "glass.");
        ImGui::PopTextWrapPos();
    }
}

void computedRows(const PropertyContext& ctx, const lf::Element& e, const lf::LensInfo& info) {
    const RowStyle& rows = ctx.rows;
    section("Computed");
    if (std::isfinite(info.efl)) {
        infoRow(rows, "Focal length (EFL)", "%s", lf::fmtLenD(info.efl, rows.inches, 3, 2).c_str());
        infoRow(rows, "Back focal length", "%s", lf::fmtLenD(info.bfl, rows.inches, 3, 2).c_str());
        infoRow(rows, "Front focal length", "%s", lf::fmtLenD(info.ffl, rows.inches, 3, 2).c_str());
        // The absolute value gives a diverging lens a positive f-number too. A focal length of 100
        // mm over a diameter of 25.4 mm reads f/3.9.
        infoRow(rows, "f-number", "f/%.1f", std::fabs(info.efl) / e.size);
    } else {
        // A lens without a finite focal length has no meaningful back or front focal length or
        // f-number, so one word replaces those rows.
        infoRow(rows, "Focal length (EFL)", "%s", "afocal");
    }
    infoRow(rows, "Edge thickness", "%s", lf::fmtLenD(info.edgeThickness, rows.inches, 4, 2).c_str());
    infoRow(rows, "Index at 587.6 nm", "%.4f", info.index);
}

}  // namespace

// Draws the whole lens panel; elementProperties calls it for lenses. `e` is edited in place and
// sanitized on the way, so it may change even in a frame without input.
void lensProperties(const PropertyContext& ctx, lf::Element& e) {
    const RowStyle& rows = ctx.rows;
    section("Lens");
    stockRows(rows, e);
    shapeRows(rows, e);
    glassRows(rows, e);
    propPct(rows, "Surface transmission", &e.surfT, "Transmission of each of the two surfaces.");
    // Coatings are offered for the real-surface model only; switching to the ideal model hides
    // their rows and leaves the settings alone.
    if (e.lModel == lf::LensModel::Real) {
        coatingRow(rows, "Front coating", &e.frontCoat, &e.frontCoatR);
        coatingRow(rows, "Back coating", &e.backCoat, &e.backCoatR);
    }
    rowLabel(rows, "Ray model",
             "Real: rays refract at the actual glass surfaces, including aberrations.\n"
             "Ideal: an aberration-free lens acting at its nodal planes.");
    enumCombo("##model", &e.lModel, "Real surfaces (Snell)\0Ideal (paraxial)\0");
    focalSolverRow(ctx, e);

    // Must come after the rows that change radii, thickness and glass, and before lensInfo, so
    // that the figures describe the lens as limited and not raw input.
    lf::sanitize(e);
    const lf::LensInfo info = lf::lensInfo(e, lf::kDLineNm);
    nodalRows(ctx, e, info);
    computedRows(ctx, e, info);
}
