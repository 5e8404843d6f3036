/*
 * Supplies the typical tilt of an element's mount and moves an element by a small turn or shift.
 * Moves are written as text through applyField, in the units of the angle, x and y fields.
 */
#include "core/align/mount_errors.h"

#include <cmath>

#include "core/hardware/mounts.h"
#include "core/model/archive.h"
#include "core/model/element_fields.h"

namespace lf {

const char* motionName(Motion motion) {
    switch (motion) {
        case Motion::Angle: return "angle";
        case Motion::Along: return "along";
        case Motion::Across: return "across";
    }
    return "";
}

double typicalTilt_mrad(const Element& e) {
    const MountKind mount = e.mount == MountKind::Default ? defaultMount(e) : e.mount;
    return mount == MountKind::Kinematic ? kKinematicTilt_mrad : kFixedTilt_mrad;
}

const char* motionUnit(Motion motion) { return motion == Motion::Angle ? "mrad" : "mm"; }

void moveElement(Scene& scene, Element& e, Motion motion, double amount) {
    // Taken once, before any field changes, so both parts of a shift use the same direction. At 0
    // degrees along is +x and across is +y; at 90 degrees along is +y and across is -x.
    const double rad = e.angle * M_PI / 180;
    switch (motion) {
        case Motion::Angle: applyField(scene, e, "angle", formatDoubleExact(e.angle + amount * 0.18 / M_PI)); return;
        case Motion::Along:
            applyField(scene, e, "x", formatDoubleExact(e.x + amount * std::cos(rad)));
            applyField(scene, e, "y", formatDoubleExact(e.y + amount * std::sin(rad)));
            return;
        case Motion::Across:
            applyField(scene, e, "x", formatDoubleExact(e.x - amount * std::sin(rad)));
            applyField(scene, e, "y", formatDoubleExact(e.y + amount * std::cos(rad)));
            return;
    }
}

}  // namespace lf
