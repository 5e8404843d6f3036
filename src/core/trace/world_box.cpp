/*
 * Bounds a trace with an axis-aligned rectangle and measures how far a ray inside it can run.
 */
#include "core/trace/world_box.h"

#include <algorithm>
#include <cmath>

#include "core/model/board_grid.h"

namespace lf {

WorldBox worldBox(const Scene& scene, const TraceSettings& settings, const std::vector<Surface>& surfaces) {
    const double m = settings.beyondBoard;
    WorldBox box{-m, -m, boardWidthMm(scene) + m, boardDepthMm(scene) + m};
    for (const Surface& s : surfaces) {
        box.x0 = std::min(box.x0, s.origin.x - 60);
        box.y0 = std::min(box.y0, s.origin.y - 60);
        box.x1 = std::max(box.x1, s.origin.x + 60);
        box.y1 = std::max(box.y1, s.origin.y + 60);
    }
    return box;
}

double distanceToBox(const WorldBox& box, Vec2 pos, Vec2 dir) {
    double o = INFINITY;
    // An axis without motion is skipped, which avoids dividing by zero. With x1 = 100, pos.x = 40
    // and dir.x = 0.5 the x side lies 120 away, and the nearer of the two axes wins.
    if (dir.x != 0) o = std::min(o, ((dir.x > 0 ? box.x1 : box.x0) - pos.x) / dir.x);
    if (dir.y != 0) o = std::min(o, ((dir.y > 0 ? box.y1 : box.y0) - pos.y) / dir.y);
    return o;
}

}  // namespace lf
