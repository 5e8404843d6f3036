/*
 * Computes refractive indices for lens materials and builds the elements of the palette. lensIndex
 * looks up a row of glassCatalog and evaluates its dispersion formula; where the row does not suit
 * the element, it falls back on glassIndex, which needs only the element's nd and vd. Both
 * makePreset overloads pick a row of presets, call its builder and pass the result through
 * sanitize. The two tables are built on first use and then shared read-only, and their row order
 * matters, because material numbers and palette positions index into them.
 */
#include "core/model/catalog.h"

#include <algorithm>
#include <cmath>

namespace lf {

// Element::material indexes these rows, so moving one changes what a stored number means. "Custom"
// must stay last, because lensIndex sends the last row to the two-term fit.
const std::vector<Glass>& glassCatalog() {
    // nd at 587.56 nm and Abbe number vd from the makers' datasheets; the last row keeps the element's own.
    // Sellmeier terms: the Schott datasheets (N-BK7, N-SF11, N-SF10, N-LAK22), Malitson 1965 (fused
    // silica) and 1963 (CaF2), and the one-term fits of Sultanova et al. 2009 (PMMA, polycarbonate).
    static const std::vector<Glass> catalog = {
        {"N-BK7", 1.5168, 64.17, {1.03961212, 0.231792344, 1.01046945}, {0.00600069867, 0.0200179144, 103.560653}},
        {"Fused silica", 1.4585, 67.82, {0.6961663, 0.4079426, 0.8974794},
         {0.0684043 * 0.0684043, 0.1162414 * 0.1162414, 9.896161 * 9.896161}},
        {"N-SF11", 1.78472, 25.68, {1.73759695, 0.313747346, 1.89878101}, {0.013188707, 0.0623068142, 155.23629}},
        {"N-SF10", 1.72828, 28.53, {1.62153902, 0.256287842, 1.64447552}, {0.0122241457, 0.0595736775, 147.468793}},
        {"N-LAK22", 1.65113, 55.89, {1.14229781, 0.535138441, 1.04088385}, {0.00585778594, 0.0198546147, 100.834017}},
        {"CaF2", 1.43384, 94.99, {0.5675888, 0.4710914, 3.8484723},
         {0.050263605 * 0.050263605, 0.1003909 * 0.1003909, 34.649040 * 34.649040}},
        {"PMMA (acrylic)", 1.4918, 57.4, {1.1819, 0, 0}, {0.011313, 0, 0}},
        {"Polycarbonate", 1.5855, 29.9, {1.4182, 0, 0}, {0.021304, 0, 0}},
        {"Custom", 1.5, 60},
    };
    return catalog;
}

double glassIndex(const Element& e, double wavelengthNm) {
    // Two-term Cauchy fit n = A + B/λ² through nd at the d line and the F−C dispersion (nd − 1)/vd.
    constexpr double kInvF2MinusInvC2 = 1.909653939522257e-6;  // 1/486.13² − 1/656.27²
    constexpr double kD2 = 345226.75359999994;                 // 587.56²
    // For nd 1.5 and vd 60, B is 0.5 / 60 / 1.909654e-6, about 4364 nm², and A about 1.4874, so
    // the index is 1.5 at 587.56 nm and about 1.5146 at 400 nm. The floor of 1 under vd keeps a
    // zero Abbe number from dividing by zero.
    const double B = (e.nd - 1) / std::max(1.0, e.vd) / kInvF2MinusInvC2;
    const double A = e.nd - B / kD2;
    const double lambda = std::max(wavelengthNm, 150.0);
    return A + B / (lambda * lambda);
}

double lensIndex(const Element& e, double wavelengthNm) {
    const std::vector<Glass>& catalog = glassCatalog();
    // With nine rows, material 7 goes on to its formula and 8, "Custom", takes the fit. The sign
    // needs its own test: size_t(-1) + 1 wraps to 0 and would pass the size check.
    if (e.material < 0 || size_t(e.material) + 1 >= catalog.size()) return glassIndex(e, wavelengthNm);
    const Glass& g = catalog[size_t(e.material)];
    // The comparison is exact, so it holds only while the element carries the row's own numbers;
    // after any edit the fit follows the element's values instead.
    if (e.nd != g.nd || e.vd != g.vd) return glassIndex(e, wavelengthNm);
    // Below 150 nm every glass here is opaque; its index is held there, as the fit's is.
    const double um = std::max(wavelengthNm, 150.0) * 1e-3;
    // For N-BK7 at 587.56 nm, x is 0.3452 µm² and the three terms add about 1.0580, 0.2461 and
    // -0.0034 to 1, giving n² = 2.3007 and an index of 1.5168.
    const double x = um * um;
    // Just below a pole a term turns strongly negative: N-SF11 at 249 nm sums far below 0, and the
    // last line then returns the fit.
    double n2 = 1;
    for (int i = 0; i < 3; ++i)
        if (g.B[i] != 0) n2 += g.B[i] * x / (x - g.C[i]);
    // Past a pole of the formula (in the deep ultraviolet) it means nothing; keep the index real.
    return n2 > 1 ? std::sqrt(n2) : glassIndex(e, wavelengthNm);
}

namespace {

Element source(SourceKind kind, double size, int32_t rays) {
    Element e;
    e.type = ElemType::Source;
    e.srcKind = kind;
    e.size = size;
    e.rays = rays;
    return e;
}

// The type is not set here, so the mirror rows rely on the type a default Element has.
Element mirror(MirrorShape shape, bool concave) {
    Element e;
    e.mShape = shape;
    e.concave = concave;
    e.roc = 200;
    return e;
}

Element lens(LensShape shape, double r1, double r2, double thickness) {
    Element e;
    e.type = ElemType::Lens;
    e.lShape = shape;
    e.r1 = r1;
    e.r2 = r2;
    e.thickness = thickness;
    return e;
}

// The angle is in degrees and gives the way the surface faces: at 135 a splitter turns a beam
// running along +x towards +y.
Element ofType(ElemType type, double angle = 0) {
    Element e;
    e.type = type;
    e.angle = angle;
    return e;
}

}  // namespace

// Preset::make is a plain function pointer, so the builders cannot capture anything. Moving a row
// changes what makePreset(int) returns for a position but not what makePreset(PresetId) finds.
const std::vector<Preset>& presets() {
    static const std::vector<Preset> table = {
        {PresetId::Point, "Point", "Light sources",
         [] {
             Element e = source(SourceKind::Point, 5, 21);
             e.spreadDeg = 20;
             return e;
         }},
        {PresetId::DiffuseArea, "Diffuse area", "Light sources",
         [] {
             Element e = source(SourceKind::DiffuseArea, 10, 45);
             e.spreadDeg = 40;
             return e;
         }},
        {PresetId::Laser, "Laser", "Light sources",
         [] {
             Element e = source(SourceKind::Laser, 2, 5);
             e.wavelength = 632.8;
             e.power_mW = 5;
             e.coherent = true;
             e.coherenceLen = 300;
             e.polKind = PolKind::Linear;
             e.polAngle = 0;
             return e;
         }},
        {PresetId::Collimated, "Collimated", "Light sources",
         [] {
             Element e = source(SourceKind::Collimated, 20, 15);
             e.specKind = SpectrumKind::Flat;
             e.divergence_mrad = 0;
             return e;
         }},
        {PresetId::FlatMirror, "Flat", "Mirrors", [] { return mirror(MirrorShape::Flat, true); }},
        {PresetId::ConcaveMirror, "Concave", "Mirrors", [] { return mirror(MirrorShape::Spherical, true); }},
        {PresetId::ConvexMirror, "Convex", "Mirrors", [] { return mirror(MirrorShape::Spherical, false); }},
        {PresetId::ParabolicMirror, "Parabolic", "Mirrors", [] { return mirror(MirrorShape::Parabolic, true); }},
        {PresetId::HyperbolicMirror, "Hyperbolic", "Mirrors",
         [] {
             Element e = mirror(MirrorShape::Hyperbolic, true);
             e.conic = -2;
             return e;
         }},
        {PresetId::Biconvex, "Biconvex", "Lenses", [] { return lens(LensShape::Biconvex, 102.4, 102.4, 4); }},
        {PresetId::Biconcave, "Biconcave", "Lenses", [] { return lens(LensShape::Biconcave, 104, 104, 2.5); }},
        {PresetId::PlanoConvex, "Plano-convex", "Lenses", [] { return lens(LensShape::PlanoConvex, 51.7, 100, 4); }},
        {PresetId::PlanoConcave, "Plano-concave", "Lenses",
         [] { return lens(LensShape::PlanoConcave, 51.7, 100, 2.5); }},
        {PresetId::Meniscus, "Meniscus", "Lenses", [] { return lens(LensShape::Meniscus, 40, 90, 4); }},
        {PresetId::GratingT, "Grating (T)", "Gratings & splitters", [] { return ofType(ElemType::Grating); }},
        {PresetId::GratingR, "Grating (R)", "Gratings & splitters",
         [] {
             Element e = ofType(ElemType::Grating);
             e.gratingReflective = true;
             e.eff[0] = 0.1;
             e.eff[1] = 0.3;
             return e;
         }},
        {PresetId::BeamSplitter, "Beam splitter", "Gratings & splitters",
         [] { return ofType(ElemType::BeamSplitter, 135); }},
        {PresetId::Dichroic, "Dichroic", "Gratings & splitters", [] { return ofType(ElemType::Dichroic, 135); }},
        {PresetId::Detector, "Detector", "Detection & stops", [] { return ofType(ElemType::Detector, 180); }},
        {PresetId::Aperture, "Aperture / slit", "Detection & stops",
         [] {
             Element e = ofType(ElemType::Aperture);
             e.opening = 5;
             return e;
         }},
        {PresetId::BeamBlock, "Beam block", "Detection & stops",
         [] {
             Element e = ofType(ElemType::BeamBlock);
             e.size = 20;
             return e;
         }},
        {PresetId::Polarizer, "Polarizer", "Polarization", [] { return ofType(ElemType::Polarizer); }},
        {PresetId::QuarterWave, "\xCE\xBB/4 plate", "Polarization",
         [] {
             Element e = ofType(ElemType::WavePlate);
             e.axisDeg = 45;
             return e;
         }},
        {PresetId::HalfWave, "\xCE\xBB/2 plate", "Polarization",
         [] {
             Element e = ofType(ElemType::WavePlate);
             e.retardWaves = 0.5;
             // A half-wave plate turns linear polarization by twice the angle to its axis, so 22.5
             // takes light polarized at 0, like the laser preset's, to 45.
             e.axisDeg = 22.5;
             return e;
         }},
        {PresetId::PbsCube, "PBS cube", "Polarization",
         [] {
             Element e = ofType(ElemType::BeamSplitter, 135);
             e.cube = true;
             e.polarizing = true;
             return e;
         }},
    };
    return table;
}

Element makePreset(int index) {
    // A position past the palette gives its last entry, as it always has.
    const std::vector<Preset>& table = presets();
    // A negative index gives the last entry too: with 25 rows, -1 and 25 both yield the PBS cube
    // at 24.
    const size_t i = index >= 0 && size_t(index) < table.size() ? size_t(index) : table.size() - 1;
    Element e = table[i].make();
    sanitize(e);
    return e;
}

Element makePreset(PresetId id) {
    const std::vector<Preset>& table = presets();
    // The id must have a row, as the iterator is used without an end check; a new PresetId
    // therefore needs its row in presets().
    const auto it = std::find_if(table.begin(), table.end(), [id](const Preset& p) { return p.id == id; });
    Element e = it->make();
    sanitize(e);
    return e;
}

}  // namespace lf
