/*
 * Declares the glass list, the index of an element's glass at a wavelength in nm, and presets
 * built into elements by number.
 */
#pragma once
#include <string>
#include <vector>

#include "core/scene.h"

namespace lf {

struct Glass {
    std::string name;
    double nd = 1.5;
    double vd = 60;
};

struct Preset {
    std::string label;
    std::string group;
};

const std::vector<Glass>& glassCatalog();
double glassIndex(const Element& e, double wavelengthNm);
const std::vector<Preset>& presets();
Element makePreset(int index);

}  // namespace lf
