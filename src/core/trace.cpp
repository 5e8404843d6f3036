#include "core/trace.h"

#include <algorithm>
#include <cmath>

#include "core/emission.h"
#include "core/ray.h"
#include "core/surfaces.h"

namespace lf {

namespace {

struct WorldBox {
    double x0, y0, x1, y1;
};

WorldBox worldBox(const Scene& scene, const TraceSettings& settings, const std::vector<Surface>& surfaces) {
    const double m = settings.beyondBoard;
    WorldBox box{-m, -m, scene.boardWidth * 25.4 + m, scene.boardDepth * 25.4 + m};
    for (const Surface& s : surfaces) {
        box.x0 = std::min(box.x0, s.origin.x - 60);
        box.y0 = std::min(box.y0, s.origin.y - 60);
        box.x1 = std::max(box.x1, s.origin.x + 60);
        box.y1 = std::max(box.y1, s.origin.y + 60);
    }
    return box;
}

// Distance along the ray to the side of the box it heads for.
double distanceToBox(const WorldBox& box, Vec2 pos, Vec2 dir) {
    double o = INFINITY;
    if (dir.x != 0) o = std::min(o, ((dir.x > 0 ? box.x1 : box.x0) - pos.x) / dir.x);
    if (dir.y != 0) o = std::min(o, ((dir.y > 0 ? box.y1 : box.y0) - pos.y) / dir.y);
    return o;
}

}  // namespace

TraceResult trace(const Scene& scene, const TraceSettings& settings) {
    TraceResult result;

    std::vector<Surface> surfaces;
    surfaces.reserve(scene.elements.size());
    for (const Element& e : scene.elements) {
        surfaces.push_back(makeSurface(e));
        if (e.type == Detector) result.hits[e.id];
    }
    const WorldBox box = worldBox(scene, settings, surfaces);

    Emission emission;
    emission.start(scene, surfaces, result);

    // Room for a dozen or so runs per emitted ray, so that large benches do
    // not copy their segments over and over while the list grows.
    const int64_t expected = std::min<int64_t>(settings.segmentLimit, 16 * int64_t(result.sourceRays));
    result.segments.reserve(size_t(std::max<int64_t>(0, expected)));

    // Depth first: the newest ray is always traced next, and source rays are
    // made only when every ray before them is done.
    std::vector<Ray> stack;
    Ray ray;
    Hit hit;
    while (!stack.empty() || !emission.done()) {
        if (int64_t(result.segments.size()) >= settings.segmentLimit) {
            result.limitReached = true;
            break;
        }
        if (stack.empty()) {
            emission.next(ray);
        } else {
            ray = stack.back();
            stack.pop_back();
        }

        if (ray.interactions > settings.maxInteractions || ray.power < ray.startPower * settings.dropThreshold) {
            result.absorbed += ray.power;
            continue;
        }

        if (!nearestHit(surfaces, ray, hit)) {
            const double o = distanceToBox(box, ray.pos, ray.dir);
            if (0 < o && o < 1e29) {
                appendSegment(result, ray.pos, ray.pos + o * ray.dir, ray.wavelength, ray.power, ray.brightness);
            }
            result.leftBench += ray.power;
            continue;
        }

        const Surface& s = surfaces[hit.surface];
        const Vec2 H = ray.pos + hit.t * ray.dir;
        appendSegment(result, ray.pos, H, ray.wavelength, ray.power, ray.brightness);
        Interaction io(ray, H, ray.opl + ray.index * hit.t, s.element->id, s.u, s.v, stack, result);
        interact(s, hit, io);
        if (!io.detected()) result.absorbed += std::max(0.0, ray.power - io.childPower());
    }
    return result;
}

}  // namespace lf
