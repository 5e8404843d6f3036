#pragma once
// Typical errors of the mounts on a breadboard: what the sensitivity table
// weighs its rows by and the tolerance window starts from.
#include <string>

#include "core/model/scene.h"

namespace lf {

constexpr double kKinematicTilt_mrad = 0.1;  // a kinematic mount, set by hand
constexpr double kFixedTilt_mrad = 1;        // a fixed mount, as machined
constexpr double kPostPlacement_mm = 0.2;    // a post clamped on the board

// The tilt its mount typically leaves an element with: a kinematic mount's,
// else a fixed one's.
double typicalTilt_mrad(const Element& e);

// How an element is moved: turned about its origin, or shifted along or
// across its axis.
enum class Motion { Angle, Along, Across };

// "angle", "along", "across".
const char* motionName(Motion motion);
// "mrad" for a turn, "mm" for a shift.
const char* motionUnit(Motion motion);

// Turns the element by `amount` mrad, or shifts it by `amount` mm, through
// its fields as the file reader would set them.
void moveElement(Scene& scene, Element& e, Motion motion, double amount);

}  // namespace lf
