/*
 * Rebuilds the surfaces first, since the grid and box are worked out from them.
 */
#include "core/trace/bench_surfaces.h"

namespace lf {

void BenchSurfaces::build(const Scene& scene, const TraceSettings& settings) {
    surfaces.clear();
    surfaces.reserve(scene.elements.size());
    // Sources included, so indices match scene.elements.
    for (const Element& e : scene.elements) surfaces.push_back(makeSurface(e));
    grid.build(surfaces);
    box = worldBox(scene, settings, surfaces);
}

}  // namespace lf
