#pragma once
#include <string>
#include <vector>

#include "core/model/scene.h"

namespace lf {

struct Glass {
    std::string name;
    double nd = 1.5;
    double vd = 60;
    // The maker's dispersion formula n² = 1 + Σ B·λ²/(λ² − C), λ in µm;
    // no terms for "Custom", which keeps the two-term fit through nd and vd.
    double B[3] = {0, 0, 0};
    double C[3] = {0, 0, 0};  // µm²
};

// The palette's entries, in palette order.
enum class PresetId {
    Point,
    DiffuseArea,
    Laser,
    Collimated,
    FlatMirror,
    ConcaveMirror,
    ConvexMirror,
    ParabolicMirror,
    HyperbolicMirror,
    Biconvex,
    Biconcave,
    PlanoConvex,
    PlanoConcave,
    Meniscus,
    GratingT,
    GratingR,
    BeamSplitter,
    Dichroic,
    Detector,
    Aperture,
    BeamBlock,
    Polarizer,
    QuarterWave,
    HalfWave,
    PbsCube,
};

struct Preset {
    PresetId id;
    std::string label;
    std::string group;
    Element (*make)();  // as built, before sanitize
};

const std::vector<Glass>& glassCatalog();
// The two-term fit through the element's nd and vd.
double glassIndex(const Element& e, double wavelengthNm);
// The lens's index as every optic uses it: its catalogue row's formula, or
// the two-term fit for "Custom" (and for a row whose nd and vd the element
// does not carry, which sanitize repairs).
double lensIndex(const Element& e, double wavelengthNm);
const std::vector<Preset>& presets();
// The sanitized element of the entry at a palette position, or of an id.
Element makePreset(int index);
Element makePreset(PresetId id);

}  // namespace lf
