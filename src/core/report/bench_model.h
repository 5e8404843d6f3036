#pragma once
// The bench as solids for a 3-D model: the board as a slab with its holes,
// and for each element its post holder, post, mount body and optic standing
// at beam height, plus the central beam paths as thin tubes. Millimetres; x
// and y as on the bench, z up from the board's top face. Writers of 3-D
// files (STEP) take it as it stands.
#include <string>
#include <vector>

#include "core/base/vec2.h"
#include "core/model/scene.h"
#include "core/trace/trace.h"

namespace lf {

struct Point3 {
    double x = 0, y = 0, z = 0;
};

// A straight extrusion of a closed outline between two heights.
struct ModelPrism {
    std::vector<Vec2> outline;  // counter-clockwise
    double z0 = 0, z1 = 0;
};

// A round rod from `base` along the unit `axis`.
struct ModelCylinder {
    Point3 base, axis{0, 0, 1};
    double radius = 0, length = 0;
};

struct ModelSolid {
    std::string name;  // "post", "post holder", "mount", "optic", "beam 1", ...
    bool prism = false;
    ModelPrism outline;
    ModelCylinder rod;
};

// One element, or the beam path: its solids under its name.
struct ModelPart {
    std::string name;
    std::vector<ModelSolid> solids;
};

struct BenchModel {
    double width = 0, depth = 0, thickness = 0;  // the board; its top face at z = 0
    std::vector<Vec2> holes;
    double holeRadius = 0;
    std::vector<ModelPart> parts;  // the elements in scene order, then "Beam path" when a beam runs
};

// The bench's solids; hardware that does not fit stands at its best try.
BenchModel benchModel(const Scene& scene, const TraceSettings& settings);

}  // namespace lf
