/*
 * Draws the property rows for one bench element, picking the set of rows by the element's type.
 * elementProperties is the way in: it passes the element by reference to one row function, whose
 * widgets write into the element's own fields while they are drawn, so there is no apply step.
 * Values that are not stored, such as a mirror's focal length or an extinction in decibels, are
 * worked out each frame and converted back only when their row reports an edit. The detector rows
 * also read the trace results, and the grating's angle table uses a wavelength held in the panel's
 * tools, not in the element.
 */
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>

#include "core/analysis/detector.h"
#include "core/base/length_text.h"
#include "core/base/optics_laws.h"
#include "core/base/units.h"
#include "core/model/spectrum.h"
#include "ui/panels/coating_rows.h"
#include "ui/panels/length_field.h"
#include "ui/panels/prop_rows.h"
#include "ui/panels/property_blocks.h"

namespace {

// Shared by the polarizer's transmission axis and the wave plate's fast axis, so that both rows
// state the same zero direction.
constexpr const char* kAxisTooltip = "0° = in the plane of the bench, 90° = vertical.";

// A named set of reflecting bands. Only the first `count` entries of `bands` belong to the preset;
// in a single-band preset the second is filler and must not reach the element.
struct DichroicPreset {
    const char* name;
    int count;
    // Limits in nanometres. The array has room for two bands, so a preset with three needs a
    // larger bound as well as a higher count.
    lf::Band bands[2];
};

// The count must match the number of bands written beside it, because bandEditor copies exactly
// that many. The limits stay within the 200 to 2000 nm that the drag fields there accept. The
// notch is 532 nm with 10 nm on either side.
constexpr DichroicPreset kDichroicPresets[] = {
    {"Reflect blue (400-490 nm)", 1, {{400, 490}}},
    {"Reflect green (500-570 nm)", 1, {{500, 570}}},
    {"Reflect red (600-700 nm)", 1, {{600, 700}}},
    {"Long-pass 550 nm (reflects below)", 1, {{200, 550}}},
    {"Short-pass 650 nm (reflects above)", 1, {{650, 2000}}},
    {"Notch: reflect 532 nm", 1, {{522, 542}}},
    {"Dual band: blue + red", 2, {{400, 480}, {620, 700}}},
};

// Limits what "Add range" can build up. Choosing a preset replaces the list and does not test this
// number.
constexpr size_t kMaxBands = 12;
// The preview strip spans the visible range and a little beyond.
constexpr double kStripFromNm = 350, kStripSpanNm = 450;
// Factor on each colour channel outside the bands: a full channel of 1.0 is drawn at 0.22, dim but
// still recognisable as its hue.
constexpr float kOutOfBandShade = 0.22f;

// Wrap position 0 breaks lines at the edge of the window's content. The text goes through "%s", so
// a percent sign in a note is printed and not read as a format.
void wrappedNote(const char* text) {
    ImGui::PushTextWrapPos(0);
    ImGui::TextDisabled("%s", text);
    ImGui::PopTextWrapPos();
}

// An int-backed combo for a bool: item 0 is false, item 1 true.
void boolCombo(const RowStyle& rows, const char* label, const char* id, bool& v, const char* items) {
    // `items` lists the entries with a null after each; the string literal's own terminator
    // supplies the second null that ends the list.
    rowLabel(rows, label);
    int item = v ? 1 : 0;
    if (ImGui::Combo(id, &item, items)) v = item == 1;
}

void mirrorRows(const RowStyle& rows, lf::Element& e) {
    section("Mirror");
    rowLabel(rows, "Surface");
    enumCombo("##surface", &e.mShape, "Flat\0Spherical\0Parabolic\0Hyperbolic\0Custom conic\0");
    if (e.mShape != lf::MirrorShape::Flat) {
        rowLabel(rows, "Curvature");
        // Written out instead of using boolCombo because the order is reversed here: item 0,
        // "Concave", stands for true.
        int item = e.concave ? 0 : 1;
        if (ImGui::Combo("##curvature", &item, "Concave\0Convex\0")) e.concave = item == 0;
        propL(rows, "Radius of curvature", &e.roc, lf::Field::Roc, "Radius at the vertex.");
        // Focal length is not stored; it is a second view of roc. A radius of 200 mm shows 100 mm,
        // and entering 150 mm stores a radius of 300 mm. The limits are half those of roc, so the
        // doubled value stays within roc's own range.
        double focal = e.roc / 2;
        if (propL(rows, "Focal length", &focal, lf::rangeOf(lf::Field::Roc).min / 2,
                  lf::rangeOf(lf::Field::Roc).max / 2, "Paraxial focal length = R / 2."))
            e.roc = 2 * focal;
        // The hyperbola has its own upper limit so that its conic constant cannot be dragged into
        // the range of another curve, while a custom conic gets the field's full range. Spherical
        // and parabolic mirrors show no such row.
        if (e.mShape == lf::MirrorShape::Hyperbolic)
            propD(rows, "Conic constant", &e.conic, 0.01f, lf::rangeOf(lf::Field::Conic).min, lf::kHyperbolicConicMax,
                  "%.3f", "k < -1 for a hyperbola.");
        else if (e.mShape == lf::MirrorShape::CustomConic)
            propD(rows, "Conic constant", &e.conic, 0.01f, lf::Field::Conic, "%.3f",
                  "0 sphere, -1 parabola, < -1 hyperbola, between -1 and 0 ellipse.");
    }
    propL(rows, "Diameter", &e.size, lf::Field::Size);
    propPct(rows, "Reflectivity", &e.reflectivity);
    wrappedNote("The bright edge is the reflecting face; the back of the substrate absorbs.");
}

void gratingRows(const PropertyContext& ctx, lf::Element& e) {
    const RowStyle& rows = ctx.rows;
    section("Diffraction grating");
    boolCombo(rows, "Type", "##type", e.gratingReflective, "Transmission\0Reflection\0");
    propD(rows, "Groove density", &e.linesPerMm, 1, lf::Field::LinesPerMm, "%.0f lines/mm");
    propL(rows, "Width", &e.size, lf::Field::Size);
    propI(rows, "Highest order", &e.maxOrder, lf::Field::MaxOrder,
          "Orders -N ... +N are traced (plus the zero order).");

    section("Efficiency per order");
    const char* labels[] = {"Zero order", "1st (each side)", "2nd (each side)", "3rd (each side)"};
    // There are labels for four rows only, so orders above the third get no efficiency row. With
    // maxOrder 2 the rows are zero order, 1st and 2nd.
    for (int m = 0; m <= std::min(e.maxOrder, 3); ++m) propPct(rows, labels[m], &e.eff[m]);

    section("Diffraction angles");
    // This wavelength belongs to the panel's tools. Changing it recalculates the table below and
    // leaves the grating as it is.
    propD(rows, "At wavelength", &ctx.tools.gratingWavelength, 0.5f, lf::Field::Wavelength, "%.1f nm");
    // Lines per millimetre become a period in micrometres: 600 lines/mm gives 1000 / 600 = 1.667
    // µm.
    ImGui::TextDisabled("Normal incidence, period %.3f µm", 1000 / e.linesPerMm);
    for (int m = 1; m <= e.maxOrder; ++m) {
        char label[32];
        std::snprintf(label, sizeof label, "Order ±%d", m);
        const double s = lf::gratingSineStep(m, ctx.tools.gratingWavelength, e.linesPerMm);  // at normal incidence
        // An order exists only while its sine stays below 1; the test also keeps asin within its
        // domain. With 600 lines/mm at 500 nm the sine grows by 0.3 per order, so order 1 leaves
        // at 17.46°, order 3 at 64.16°, and order 4, at 1.2, does not propagate.
        if (s < 1) infoRow(rows, label, "%.2f°", lf::degrees(std::asin(s)));
        else infoRow(rows, label, "%s", "does not propagate");
    }
}

void beamSplitterRows(const RowStyle& rows, lf::Element& e) {
    section("Beam splitter");
    boolCombo(rows, "Style", "##style", e.cube, "Plate\0Cube\0");
    boolCombo(rows, "Type", "##type", e.polarizing, "Non-polarizing\0Polarizing (PBS)\0");
    propL(rows, e.cube ? "Diagonal" : "Width", &e.size, lf::Field::Size);
    // The second face is offered for a plate only; for a cube the size above is labelled as its
    // diagonal instead.
    if (!e.cube) coatingRow(rows, "Second face", &e.backCoat, &e.backCoatR);
    // A polarizing splitter divides light by polarization, so the fixed split below is not
    // offered. splitR and splitLoss keep their values while hidden.
    if (e.polarizing) {
        wrappedNote("Reflects s (vertical) and transmits p (in the bench plane).");
        return;
    }
    propPct(rows, "Reflected", &e.splitR);
    propPct(rows, "Absorbed", &e.splitLoss);
    // Derived from the two rows above, not editable: 0.5 reflected and 0.1 absorbed show 40.0 %.
    // The floor prevents a negative figure if the two add up to more than 1.
    infoRow(rows, "Transmitted", "%.1f %%", std::max(0.0, 100 * (1 - e.splitR - e.splitLoss)));
}

// In-band wavelengths stand full height and bright, the rest low and dim.
void bandStrip(const lf::Element& e, float uiScale, ImFont* fontSmall) {
    ImDrawList* dl = ImGui::GetWindowDrawList();
    const ImVec2 p = ImGui::GetCursorScreenPos();
    const float w = ImGui::GetContentRegionAvail().x;
    const float h = 22 * uiScale;
    for (int l = 0; l < static_cast<int>(w); ++l) {
        // Each one-pixel column takes the wavelength at its left edge. On a strip 450 pixels wide,
        // column 100 stands for 350 + 450 * 100 / 450 = 450 nm. Both band limits count as inside,
        // and overlapping bands simply merge.
        const double nm = kStripFromNm + kStripSpanNm * l / w;
        const bool inBand =
            std::any_of(e.bands.begin(), e.bands.end(), [nm](const lf::Band& b) { return b.lo <= nm && nm <= b.hi; });
        float rgb[3];
        lf::wavelengthToRGB(nm, rgb);
        const float shade = inBand ? 1.0f : kOutOfBandShade;
        const ImU32 col = ImGui::ColorConvertFloat4ToU32(ImVec4(rgb[0] * shade, rgb[1] * shade, rgb[2] * shade, 1));
        // Columns outside the bands start 35 % down: 7.7 pixels lower on a strip 22 pixels high.
        const float top = inBand ? p.y : p.y + 0.35f * h;
        dl->AddRectFilled(ImVec2(p.x + l, top), ImVec2(p.x + l + 1, p.y + h), col);
    }
    // Drawing into the draw list does not advance the layout. This reserves the strip's area so
    // that the axis and the rows after it land underneath.
    ImGui::Dummy(ImVec2(w, h));
    axisUnderPlot(fontSmall, w, kStripFromNm, kStripFromNm + kStripSpanNm, "nm");
}

void bandEditor(lf::Element& e, float uiScale) {
    const double lo = 200, hi = 2000;
    // Index of the band whose "x" was clicked, or -1. The removal waits until the loop ends, so
    // that the remaining rows are still drawn from an unchanged list.
    int erase = -1;
    for (size_t i = 0; i < e.bands.size(); ++i) {
        // The widgets have the same names in each row, so the band's index has to tell them apart.
        ImGui::PushID(static_cast<int>(i));
        // Keeps 40 scaled pixels for the "x" button and the gaps, and halves the rest: 300 pixels
        // at scale 1 give two fields of 130.
        const float w = (ImGui::GetContentRegionAvail().x - 40 * uiScale) * 0.5f;
        ImGui::SetNextItemWidth(w);
        ImGui::DragScalar("##lo", ImGuiDataType_Double, &e.bands[i].lo, 1, &lo, &hi, "%.0f nm",
                          ImGuiSliderFlags_AlwaysClamp);
        ImGui::SameLine(0, 4);
        ImGui::SetNextItemWidth(w);
        ImGui::DragScalar("##hi", ImGuiDataType_Double, &e.bands[i].hi, 1, &lo, &hi, "%.0f nm",
                          ImGuiSliderFlags_AlwaysClamp);
        ImGui::SameLine(0, 4);
        if (ImGui::Button("x", ImVec2(-FLT_MIN, 0))) erase = static_cast<int>(i);
        ImGui::PopID();
    }
    if (erase >= 0) e.bands.erase(e.bands.begin() + erase);

    // At the cap the button can still be pressed but adds nothing.
    if (ImGui::Button("Add range") && e.bands.size() < kMaxBands) e.bands.push_back(lf::Band{600, 700});
    ImGui::SameLine();
    ImGui::SetNextItemWidth(-FLT_MIN);
    // EndCombo may be called only when BeginCombo returned true, hence the early return.
    if (!ImGui::BeginCombo("##dp", "Presets...")) return;
    for (const DichroicPreset& preset : kDichroicPresets)
        if (ImGui::Selectable(preset.name)) e.bands.assign(preset.bands, preset.bands + preset.count);
    ImGui::EndCombo();
}

void dichroicRows(const PropertyContext& ctx, lf::Element& e) {
    const RowStyle& rows = ctx.rows;
    section("Dichroic mirror");
    propL(rows, "Width", &e.size, lf::Field::Size);
    propPct(rows, "Reflectance in band", &e.bandR);
    propPct(rows, "Transmittance outside", &e.passT);
    section("Reflective ranges");
    // Drawn before the editor, so a change made there appears in the strip on the next frame.
    bandStrip(e, ctx.look.uiScale, ctx.look.fontSmall);
    bandEditor(e, ctx.look.uiScale);
}

void detectorRows(const PropertyContext& ctx, lf::Element& e) {
    const RowStyle& rows = ctx.rows;
    section("Detector");
    propL(rows, "Active width", &e.size, lf::Field::Size);
    propI(rows, "Pixels", &e.pixels, lf::Field::Pixels);
    propD(rows, "Responsivity", &e.responsivity, 0.005f, lf::Field::Responsivity, "%.3f A/W");
    propB(rows, "Show window", &e.showWindow);
    // Looked up with find, which adds no entry: a detector without trace results just lacks the
    // two figures.
    const auto stats = ctx.trace.analysis.detStats.find(e.id);
    if (stats != ctx.trace.analysis.detStats.end()) {
        infoRow(rows, "Power received", "%s", lf::fmtPower(stats->second.power).c_str());
        infoRow(rows, "Rays", "%d", stats->second.rays);
    }
    wrappedNote("Only the green face is sensitive; aim it at the incoming light.");
}

void apertureRows(const RowStyle& rows, lf::Element& e) {
    section("Aperture / slit");
    rowLabel(rows, "Shape");
    enumCombo("##apShape", &e.apShape, "Iris (round)\0Slit\0");
    // Finer than the default length row: four decimals in inches and a smallest drag step of 0.01
    // mm instead of 0.05, since openings can be very small.
    propL(rows, "Opening", &e.opening, lf::Field::Opening, nullptr, 4, 2, 0.01);
    propL(rows, "Outer size", &e.size, lf::Field::Size);
}

// The extinction ratio is edited in decibels.
void polarizerRows(const RowStyle& rows, lf::Element& e) {
    section("Linear polarizer");
    propD(rows, "Transmission axis", &e.axisDeg, 0.25f, lf::Field::AxisDeg, "%.1f°", kAxisTooltip);
    propPct(rows, "Transmission", &e.polT, "Transmission for light polarized along the axis.");
    // The stored value is the leaking fraction, so 0.0001 shows as 40 dB. Zero has no finite
    // logarithm and is shown as 80 dB, the top of the range. It stays zero until this row is
    // edited; 80 dB entered here stores 1e-8.
    double dB = e.extinction > 0 ? -10 * std::log10(e.extinction) : 80;
    if (propD(rows, "Extinction", &dB, 0.1f, 0, 80, "%.0f dB",
              "Power leaking through for light polarized across the axis.\n40 dB = 1/10 000."))
        e.extinction = std::pow(10, -dB / 10);
    propL(rows, "Diameter", &e.size, lf::Field::Size);
}

void wavePlateRows(const RowStyle& rows, lf::Element& e) {
    section("Wave plate");
    rowLabel(rows, "Retardance");
    // The buttons set common retardances in waves; the drag field beside them edits the same
    // value.
    if (ImGui::Button("λ/4")) e.retardWaves = 0.25;
    ImGui::SameLine();
    if (ImGui::Button("λ/2")) e.retardWaves = 0.5;
    ImGui::SameLine();
    ImGui::SetNextItemWidth(-FLT_MIN);
    const double lo = 0, hi = 100;
    ImGui::DragScalar("##ret", ImGuiDataType_Double, &e.retardWaves, 0.005f, &lo, &hi, "%.3f waves",
                      ImGuiSliderFlags_AlwaysClamp);
    propD(rows, "Fast axis", &e.axisDeg, 0.25f, lf::Field::AxisDeg, "%.1f°", kAxisTooltip);
    propD(rows, "Design wavelength", &e.designWl, 0.5f, lf::Field::DesignWl, "%.1f nm",
          "Wavelength at which the retardance is exact (zero-order plate).");
    propL(rows, "Diameter", &e.size, lf::Field::Size);
}

void beamBlockRows(const RowStyle& rows, lf::Element& e) {
    section("Beam block");
    propL(rows, "Width", &e.size, lf::Field::Size);
}

}  // namespace

void elementProperties(const PropertyContext& ctx, lf::Element& e) {
    const RowStyle& rows = ctx.rows;
    // There is no default label, so a type added to ElemType needs a case here or its panel stays
    // empty.
    switch (e.type) {
        case lf::ElemType::Mirror: mirrorRows(rows, e); break;
        case lf::ElemType::Lens: lensProperties(ctx, e); break;
        case lf::ElemType::Grating: gratingRows(ctx, e); break;
        case lf::ElemType::BeamSplitter: beamSplitterRows(rows, e); break;
        case lf::ElemType::Dichroic: dichroicRows(ctx, e); break;
        case lf::ElemType::Detector: detectorRows(ctx, e); break;
        case lf::ElemType::Aperture: apertureRows(rows, e); break;
        case lf::ElemType::Polarizer: polarizerRows(rows, e); break;
        case lf::ElemType::WavePlate: wavePlateRows(rows, e); break;
        case lf::ElemType::BeamBlock: beamBlockRows(rows, e); break;
        case lf::ElemType::Source: break;  // the source panel draws its own rows
    }
}
