/*
 * Draws the property rows of a light source and writes edits straight into the element. The
 * sections run in order from type to beam, polarization and spectrum, and the later ones read what
 * the earlier ones may have changed in the same frame, so a newly picked type shows its own rows
 * at once. Picking a different type or spectrum can also write starting values into other fields,
 * while picking the current one again leaves them alone. For spectra other than single wavelengths
 * and line lists, the last section ends in a plot of the density over the chosen band.
 */
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <vector>

#include "core/model/scene.h"
#include "core/model/spectrum.h"
#include "ui/draw/colors.h"
#include "ui/panels/beam_figures.h"
#include "ui/panels/length_field.h"
#include "ui/panels/prop_rows.h"
#include "ui/panels/property_blocks.h"

namespace {

struct LaserLine {
    const char* name;
    double nm;
};

// The name serves as label and as ImGui ID within the combo, so two entries must not share one.
constexpr LaserLine kLaserLines[] = {
    {"405 nm diode", 405}, {"450 nm diode", 450},  {"488 nm argon", 488},
    {"532 nm DPSS", 532},  {"589 nm sodium", 589}, {"632.8 nm HeNe", 632.8},
    {"650 nm diode", 650}, {"780 nm diode", 780},  {"1064 nm Nd:YAG", 1064},
};

// Only the first `count` entries of nm are used; the rest are zeros from the initializer. "Sodium
// doublet" has a count of 2, so its three trailing zeros never become lines. A lamp with more than
// five lines needs a larger array.
struct LampPreset {
    const char* name;
    int count;
    double nm[5];
};

constexpr LampPreset kLamps[] = {
    {"Mercury lamp", 5, {404.7, 435.8, 546.1, 577.0, 579.1}},
    {"Sodium doublet", 2, {589.0, 589.6}},
    {"Hydrogen (Balmer)", 4, {410.2, 434.0, 486.1, 656.3}},
    {"Neon (strong lines)", 4, {585.2, 614.3, 640.2, 703.2}},
    {"RGB lasers", 3, {450, 532, 635}},
};

// Limits the "Add line" button only; a lamp preset replaces the whole list and does not consult
// it.
constexpr size_t kMaxLines = 40;
// Applied once, on the switch to a continuous spectrum, and only upwards: 5 samples become 9,
// while 20 stay 20.
constexpr int kMinContinuousSamples = 9;

void typeRows(const RowStyle& rows, lf::Element& e) {
    section("Light source");
    rowLabel(rows, "Type");
    // The combo edits a copy, so that the old kind is still there to compare with. Without the
    // comparison, picking the current type again would overwrite a size the user had set.
    lf::SourceKind kind = e.srcKind;
    if (enumCombo("##type", &kind, "Point\0Diffuse area\0Laser\0Collimated beam\0") && kind != e.srcKind) {
        e.srcKind = kind;
        // Point has no branch and keeps the previous size and divergence. A diffuse area resets
        // the size alone, as it shows no divergence row.
        if (kind == lf::SourceKind::Laser) {
            e.size = 2;
            e.divergence_mrad = 1;
        } else if (kind == lf::SourceKind::Collimated) {
            e.size = 20;
            e.divergence_mrad = 0;
        } else if (kind == lf::SourceKind::DiffuseArea) {
            e.size = 10;
        }
    }
    propD(rows, "Power", &e.power_mW, 0.05f, lf::Field::PowerMw, "%.3f mW");
    propI(rows, "Rays", &e.rays, lf::Field::Rays,
          "Rays drawn per wavelength. More rays give smoother detector profiles.");

    // Each kind shows only the fields that apply to it. Hidden fields keep their values, so they
    // can reappear when the kind is changed back.
    switch (e.srcKind) {
        case lf::SourceKind::Point:
            propD(rows, "Emission angle", &e.spreadDeg, 0.25f, lf::Field::SpreadDeg, "%.1f°",
                  "Full angle of the emitted fan. 360° radiates in every direction.");
            break;
        case lf::SourceKind::DiffuseArea:
            propL(rows, "Emitter size", &e.size, lf::Field::Size);
            // The limits are passed outright here, because the diffuse source has its own maximum
            // for the same member that the point source bounds by Field::SpreadDeg.
            propD(rows, "Emission angle", &e.spreadDeg, 0.25f, 0, lf::kDiffuseSpreadMax, "%.1f°",
                  "Full angle; intensity falls off with the cosine (Lambertian).");
            break;
        case lf::SourceKind::Laser:
        case lf::SourceKind::Collimated:
            propL(rows, "Beam diameter", &e.size, lf::Field::Size,
                  e.srcKind == lf::SourceKind::Laser ? "1/e² diameter of the Gaussian beam." : nullptr);
            propD(rows, "Divergence", &e.divergence_mrad, 0.02f, lf::Field::DivergenceMrad, "%.2f mrad",
                  "Full divergence angle.");
            if (e.srcKind == lf::SourceKind::Laser)
                propB(rows, "Sample the tails", &e.tailRays,
                      "On: the rays reach 1.5 times the 1/e² radius, weighted as the Gaussian beam,\n"
                      "so that apertures and edges clip its tails in the trace itself.");
            break;
    }
}

void polarizationRows(const RowStyle& rows, lf::Element& e) {
    section("Polarization & coherence");
    rowLabel(rows, "Polarization");
    enumCombo("##pol", &e.polKind, "Unpolarized\0Linear\0Right circular\0Left circular\0");
    if (e.polKind == lf::PolKind::Linear)
        propD(rows, "Angle", &e.polAngle, 0.25f, lf::Field::PolAngle, "%.1f°",
              "0° = in the plane of the bench, 90° = vertical (perpendicular to the bench).");
    // The early return hides the coherence rows but leaves e.coherent as it was; code reading that
    // flag cannot take it as cleared for a diffuse source.
    if (e.srcKind == lf::SourceKind::DiffuseArea) {
        ImGui::TextDisabled("A diffuse area source is spatially incoherent.");
        return;
    }
    propB(rows, "Coherent", &e.coherent,
          "On: beams from this source that meet on a detector add as waves (interference fringes).\n"
          "Off: their powers simply add.");
    if (e.coherent)
        propL(rows, "Coherence length", &e.coherenceLen, lf::Field::CoherenceLen,
              "Path differences much longer than this wash the fringes out.\n"
              "HeNe laser: roughly 0.2-0.3 m; diode laser: about 1 mm; LED: a few µm.",
              3, 3, 1);
}

// The band a continuous spectrum starts with; a flat one keeps the current band.
void applyDefaultBand(lf::Element& e) {
    // Every kind is listed and there is no default label, so a compiler that checks enum switches
    // can point out a newly added kind without a band.
    switch (e.specKind) {
        case lf::SpectrumKind::Sunlight:
            e.bbMin = 380;
            e.bbMax = 750;
            break;
        case lf::SpectrumKind::Tungsten:
            e.bbMin = 380;
            e.bbMax = 780;
            break;
        case lf::SpectrumKind::Deuterium:
            e.bbMin = 200;
            e.bbMax = 700;
            break;
        case lf::SpectrumKind::Cfl:
            e.bbMin = 400;
            e.bbMax = 720;
            break;
        case lf::SpectrumKind::Single:
        case lf::SpectrumKind::Lines:
        case lf::SpectrumKind::Flat: break;
    }
}

void laserLinePreset(const RowStyle& rows, lf::Element& e) {
    rowLabel(rows, "Preset");
    // The caption is fixed and no entry is marked as chosen: the combo only writes a wavelength,
    // and the row above shows the current one.
    if (!ImGui::BeginCombo("##lp", "Laser lines...")) return;
    for (const LaserLine& line : kLaserLines) {
        ImGui::PushID(line.name);
        swatch(line.nm);
        ImGui::SameLine();
        if (ImGui::Selectable(line.name)) e.wavelength = line.nm;
        ImGui::PopID();
    }
    ImGui::EndCombo();
}

void lineEditor(const RowStyle& rows, lf::Element& e, float uiScale) {
    const double lo = 200, hi = 2000;
    // The erase waits until the loop is over, since removing an entry inside it would shift the
    // later ones while their rows are being drawn.
    int erase = -1;
    for (size_t i = 0; i < e.lines.size(); ++i) {
        // Every row uses the same labels "##l" and "x"; the index keeps their ImGui IDs apart.
        ImGui::PushID(static_cast<int>(i));
        swatch(e.lines[i]);
        ImGui::SameLine(rows.labelW);
        // A negative width ends the field that far from the right edge, which leaves room for the
        // "x" button.
        ImGui::SetNextItemWidth(-36 * uiScale);
        ImGui::DragScalar("##l", ImGuiDataType_Double, &e.lines[i], 0.5f, &lo, &hi, "%.1f nm",
                          ImGuiSliderFlags_AlwaysClamp);
        ImGui::SameLine();
        if (ImGui::Button("x", ImVec2(-FLT_MIN, 0))) erase = static_cast<int>(i);
        ImGui::PopID();
    }
    if (erase >= 0) e.lines.erase(e.lines.begin() + erase);

    // A new line starts 20 nm above the last one, so 550 is followed by 570; an empty list starts
    // at 550. With the list full the button is still drawn, but a click does nothing.
    if (ImGui::Button("Add line") && e.lines.size() < kMaxLines)
        e.lines.push_back(e.lines.empty() ? 550 : e.lines.back() + 20);
    ImGui::SameLine();
    ImGui::SetNextItemWidth(-FLT_MIN);
    if (!ImGui::BeginCombo("##lamps", "Lamp presets...")) return;
    for (const LampPreset& lamp : kLamps)
        if (ImGui::Selectable(lamp.name)) e.lines.assign(lamp.nm, lamp.nm + lamp.count);
    ImGui::EndCombo();
}

void spectrumPlot(const lf::Element& e, float uiScale, ImFont* fontSmall) {
    ImDrawList* dl = ImGui::GetWindowDrawList();
    const ImVec2 p = ImGui::GetCursorScreenPos();
    const float w = ImGui::GetContentRegionAvail().x;
    const float h = 38 * uiScale;
    dl->AddRectFilled(p, ImVec2(p.x + w, p.y + h), colors::kPlotBackground, 3);

    // Each column shows the highest density of six samples across it, so
    // narrow lines are not lost between columns.
    const int n = std::max(8, static_cast<int>(w));
    const double span = e.bbMax - e.bbMin;
    std::vector<double> density(n);
    // Starting above zero keeps the division by peak below defined when the density is zero across
    // the whole band.
    double peak = 1e-12;
    for (int k = 0; k < n; ++k) {
        double d = 0;
        // The samples sit at the middles of six equal parts of the column. With a band of 380 to
        // 780 nm over 400 columns, column 0 is 1 nm wide and is sampled from about 380.08 to
        // 380.92 nm.
        for (int j = 0; j < 6; ++j) d = std::max(d, lf::spectralDensity(e, e.bbMin + span * ((j + 0.5) / 6 + k) / n));
        density[k] = d;
        peak = std::max(peak, d);
    }
    // Drawing needs a second pass, as every height is relative to the peak of all columns.
    for (int k = 0; k < n; ++k) {
        const double a = density[k] / peak;
        float rgb[3];
        lf::wavelengthToRGB(e.bbMin + (k + 0.5) * span / n, rgb);
        // The square root keeps weak parts visible: a quarter of the peak gets a shade of 0.25 +
        // 0.75 * 0.5 = 0.625, and zero density still gets 0.25.
        const float shade = static_cast<float>(0.25 + 0.75 * std::sqrt(a));
        const ImU32 col = ImGui::ColorConvertFloat4ToU32(ImVec4(rgb[0] * shade, rgb[1] * shade, rgb[2] * shade, 1));
        // At the peak the bar's top is 2 pixels below the frame's top; at zero density a one pixel
        // strip remains, so the colours of the band show throughout.
        dl->AddRectFilled(ImVec2(p.x + k, static_cast<float>(p.y + h - 2 - a * (h - 4))),
                          ImVec2(p.x + k + 1, p.y + h - 1), col);
    }
    dl->AddRect(p, ImVec2(p.x + w, p.y + h), colors::kFrame, 3, 0, 1);
    // Draw list calls do not move the layout cursor; the Dummy claims the plot's area so that the
    // axis lands beneath it.
    ImGui::Dummy(ImVec2(w, h));

    axisUnderPlot(fontSmall, w, e.bbMin, e.bbMax, "nm");
}

void spectrumRows(const PropertyContext& ctx, lf::Element& e) {
    const RowStyle& rows = ctx.rows;
    section("Spectrum");
    rowLabel(rows, "Spectrum");
    lf::SpectrumKind kind = e.specKind;
    if (enumCombo("##spectrum", &kind,
                  "Single wavelength\0Spectral lines\0Broadband (flat)\0Sunlight\0Tungsten lamp\0Deuterium lamp\0"
                  "Compact fluorescent (CFL)\0") &&
        kind != e.specKind) {
        e.specKind = kind;
        // A flat spectrum passes through here too: it keeps its band but still gets the minimum
        // sample count.
        if (lf::continuousSpectrum(e)) {
            applyDefaultBand(e);
            e.bbSamples = std::max(e.bbSamples, kMinContinuousSamples);
        }
    }

    if (e.specKind == lf::SpectrumKind::Single) {
        propD(rows, "Wavelength", &e.wavelength, 0.5f, lf::Field::Wavelength, "%.1f nm");
        laserLinePreset(rows, e);
    } else if (e.specKind == lf::SpectrumKind::Lines) {
        lineEditor(rows, e, ctx.look.uiScale);
    } else {
        if (e.specKind == lf::SpectrumKind::Tungsten)
            propD(rows, "Filament temp.", &e.colorTemp, 5, lf::Field::ColorTemp, "%.0f K",
                  "Colour temperature of the black-body spectrum. 2856 K is a standard incandescent lamp.");
        propD(rows, "From", &e.bbMin, 1, lf::Field::BbMin, "%.0f nm");
        propD(rows, "To", &e.bbMax, 1, lf::Field::BbMax, "%.0f nm");
        propI(rows, "Ray samples", &e.bbSamples, lf::Field::BbSamples,
              "Wavelengths at which rays are traced and drawn.\n"
              "Detectors fill in the spectrum between them, so a handful is enough.");
        // Runs after the rows and before the plot, so that the plot draws this frame's edits as
        // sanitized, not as typed.
        lf::sanitize(e);
        spectrumPlot(e, ctx.look.uiScale, ctx.look.fontSmall);
    }
}

}  // namespace

void sourceProperties(const PropertyContext& ctx, lf::Element& e) {
    typeRows(ctx.rows, e);
    if (e.srcKind == lf::SourceKind::Laser) laserBeamRows(ctx.rows, ctx.trace, e);
    polarizationRows(ctx.rows, e);
    spectrumRows(ctx, e);
}
