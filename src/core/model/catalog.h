#pragma once
#include <string>
#include <vector>

#include "core/model/scene.h"

namespace lf {

struct Glass {
    std::string name;
    double nd = 1.5;
    double vd = 60;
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
double glassIndex(const Element& e, double wavelengthNm);
const std::vector<Preset>& presets();
// The sanitized element of the entry at a palette position, or of an id.
Element makePreset(int index);
Element makePreset(PresetId id);

}  // namespace lf
