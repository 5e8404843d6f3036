#pragma once
#include <vector>

#include "core/model/scene.h"
#include "core/trace/surface_grid.h"
#include "core/trace/surfaces.h"
#include "core/trace/trace.h"
#include "core/trace/world_box.h"

namespace lf {

// The bench as every walk of it sees it (the tracer, the Gaussian beam walk,
// the bench check): the elements' surfaces, the grid that searches them and
// the area rays run in. A trace builds it once and the walks after it take it
// from the workspace. The surfaces point into the scene they were built from.
struct BenchSurfaces {
    std::vector<Surface> surfaces;
    SurfaceGrid grid;
    WorldBox box{0, 0, 0, 0};

    void build(const Scene& scene, const TraceSettings& settings);
};

}  // namespace lf
