#pragma once
// The hardware under each element seen from above: a mount body placed
// around the optic in its own frame (u along the axis, v across it) and the
// post beneath it.
#include <array>
#include <vector>

#include "core/base/vec2.h"
#include "core/model/scene.h"

namespace lf {

// The label of a mount kind, as the properties panel offers it.
const char* mountName(MountKind kind);
constexpr int kMountKinds = int(MountKind::Custom) + 1;

struct MountBody {
    MountKind kind = MountKind::None;  // never Default
    double width = 0;                  // across the axis, mm
    double back = 0, front = 0;        // body extent behind and in front of the optic's origin, mm
    double boreBack = 0;               // how far behind the origin a through bore's cheeks reach, mm
    double postU = 0;                  // post centre along the axis from the origin, mm
    double height = 0;                 // top of the post to the optic's centre, mm
    bool blocksLight = false;          // the body stands at beam height beside the optic
    bool throughBore = false;          // light passes the optic through the body
    int sizeClass = 1;                 // optic diameter class: 0 half inch, 1 one inch, 2 two inch and up
};

// The kind a Default mount stands for, by element kind.
MountKind defaultMount(const Element& e);
// The element's mount with every dimension, from the one table of them.
MountBody mountBody(const Element& e, bool metric);
// Post diameter of the standard, mm.
double postDiameter(bool metric);

// A blocking edge of a mount body in bench coordinates, with the normal
// pointing out of the body.
struct MountEdge {
    Vec2 a, b, normal;
};

struct Footprint {
    int elementId = 0;
    MountBody body;
    std::array<Vec2, 4> corners;  // the outline, counter-clockwise
    Vec2 post;
    std::vector<MountEdge> edges;  // where the body stops light; empty when it does not
};

// The footprint of one element; false for a mount of kind None.
bool footprintOf(const Element& e, bool metric, Footprint& out);
// Every footprint of the scene, in scene order.
std::vector<Footprint> footprints(const Scene& scene);

}  // namespace lf
