#pragma once
#include <vector>

#include "core/base/vec2.h"
#include "core/model/scene.h"
#include "core/trace/surfaces.h"
#include "core/trace/trace.h"

namespace lf {

// The box rays may run to: the board and its margin, widened to hold every element.
struct WorldBox {
    double x0, y0, x1, y1;
};

WorldBox worldBox(const Scene& scene, const TraceSettings& settings, const std::vector<Surface>& surfaces);
// Distance along the ray to the side of the box it heads for.
double distanceToBox(const WorldBox& box, Vec2 pos, Vec2 dir);

}  // namespace lf
