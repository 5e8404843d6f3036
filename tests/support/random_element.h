/*
 * Draws every field of an Element from one generator passed by reference, so the same seed gives
 * the same elements again on the same standard library. The scalar helpers decide how often
 * extreme values turn up, and randomElement spreads them over the fields through short lambdas.
 * Each draw advances the shared generator, so adding, removing or moving one changes the values
 * that follow it.
 */
#pragma once
// Randomised elements for the sweeps over sanitize and the layout format:
// ordinary values mixed with the hostile ones a file or a slip can produce.
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <type_traits>

#include "core/model/scene.h"

namespace lf::testing {

// One draw in ten comes from the special values, one from a very wide range and one from -1 to 1;
// the other seven lie between -50 and 2500. With eleven specials, a given one such as NaN turns up
// about once in 110 draws.
inline double randomDouble(std::mt19937& rng) {
    static const double kSpecial[] = {0.0,
                                      -0.0,
                                      1e300,
                                      -1e300,
                                      std::numeric_limits<double>::infinity(),
                                      -std::numeric_limits<double>::infinity(),
                                      std::numeric_limits<double>::quiet_NaN(),
                                      std::numeric_limits<double>::denorm_min(),
                                      1.0 / 3.0,
                                      -180.0,
                                      180.0};
    std::uniform_int_distribution<int> pick(0, 9);
    switch (pick(rng)) {
        case 0: return kSpecial[std::uniform_int_distribution<size_t>(0, std::size(kSpecial) - 1)(rng)];
        case 1: return std::uniform_real_distribution<double>(-1e7, 1e7)(rng);
        case 2: return std::uniform_real_distribution<double>(-1, 1)(rng);
        default: return std::uniform_real_distribution<double>(-50, 2500)(rng);
    }
}

// One draw in five spans the whole int32_t range; the rest stay within -5 to 5000, where zero and
// small negatives still occur.
inline int32_t randomInt(std::mt19937& rng) {
    std::uniform_int_distribution<int> pick(0, 4);
    switch (pick(rng)) {
        case 0:
            return std::uniform_int_distribution<int32_t>(std::numeric_limits<int32_t>::min(),
                                                          std::numeric_limits<int32_t>::max())(rng);
        default: return std::uniform_int_distribution<int32_t>(-5, 5000)(rng);
    }
}

inline bool randomBool(std::mt19937& rng) { return std::uniform_int_distribution<int>(0, 1)(rng) != 0; }

// A random element of a valid kind (types outside 0..10 only come from files,
// which turn them into beam blocks).
inline Element randomElement(std::mt19937& rng) {
    Element e;
    auto d = [&] { return randomDouble(rng); };
    auto i = [&] { return randomInt(rng); };
    // Starts at -1, so small(9) gives -1 to 9.
    auto small = [&](int hi) { return std::uniform_int_distribution<int32_t>(-1, hi)(rng); };
    // Any value from one below the first to one past the last of an enumeration.
    auto kind = [&](auto& field, int hi) { field = static_cast<std::remove_reference_t<decltype(field)>>(small(hi)); };
    auto b = [&] { return randomBool(rng); };
    e.type = static_cast<ElemType>(std::uniform_int_distribution<int32_t>(0, 10)(rng));
    // Kind 0 keeps the name a new Element has. The others try an ordinary name, one with line
    // breaks, and one with a control byte, a byte that is not valid UTF-8, an equals sign and
    // brackets.
    const int nameKind = std::uniform_int_distribution<int>(0, 3)(rng);
    if (nameKind == 1) e.name = "Lens 1";
    if (nameKind == 2) e.name = "two\nlines\r here";
    if (nameKind == 3) e.name = std::string("odd \x01\xff bytes = [end]");
    // The comma operator evaluates left to right, so the draws happen in the order written.
    e.x = d(), e.y = d(), e.angle = d(), e.size = d(), e.locked = b(), e.piston_um = d();
    kind(e.srcKind, 4), kind(e.specKind, 7), e.wavelength = d();
    const int nLines = std::uniform_int_distribution<int>(0, 4)(rng);
    for (int k = 0; k < nLines; ++k) e.lines.push_back(d());
    e.bbMin = d(), e.bbMax = d(), e.bbSamples = i(), e.colorTemp = d(), e.power_mW = d(), e.rays = i();
    e.spreadDeg = d(), e.divergence_mrad = d(), kind(e.polKind, 4), e.polAngle = d(), e.coherent = b();
    e.coherenceLen = d();
    kind(e.mShape, 5), e.concave = b(), e.roc = d(), e.conic = d(), e.reflectivity = d();
    kind(e.lShape, 5), e.r1 = d(), e.r2 = d(), e.thickness = d(), e.material = small(9), e.nd = d();
    e.vd = d(), kind(e.lModel, 2), e.manualNodal = b(), e.nodal1 = d(), e.nodal2 = d();
    kind(e.anchor, 3), e.surfT = d();
    e.linesPerMm = d(), e.gratingReflective = b(), e.maxOrder = i();
    for (double& v : e.eff) v = d();
    e.splitR = d(), e.splitLoss = d(), e.cube = b(), e.polarizing = b();
    // Cleared first so that exactly 0 to 3 bands remain, whatever a new Element starts with; the
    // lines above are appended instead.
    e.bands.clear();
    const int nBands = std::uniform_int_distribution<int>(0, 3)(rng);
    // Braces fix the order of the two draws, but nothing sorts them, so the second value of a band
    // may be below the first or either may be NaN.
    for (int k = 0; k < nBands; ++k) e.bands.push_back(Band{d(), d()});
    e.bandR = d(), e.passT = d();
    e.pixels = i(), e.showWindow = b(), e.responsivity = d();
    e.opening = d();
    e.axisDeg = d(), e.polT = d(), e.extinction = d(), e.retardWaves = d(), e.designWl = d();
    return e;
}

}  // namespace lf::testing
