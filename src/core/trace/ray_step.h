#pragma once
// One ray step, the same for every walk of the bench (the tracer, the
// Gaussian beam walk, the bench check): the ray runs to the nearest element
// it meets, and that element makes the next rays. Inline, since the tracer
// takes a step for every ray it follows.
#include <algorithm>
#include <vector>

#include "core/trace/bench_surfaces.h"
#include "core/trace/ray.h"
#include "core/trace/surfaces.h"
#include "core/trace/trace.h"
#include "core/trace/world_box.h"

namespace lf {

// A ray's straight run as a step found it: to the element met (`met`, `t`
// the hit's distance, `end` the hit point), or, when it meets none, to the
// side of the tracing area it heads for.
struct RayRun {
    const Surface* met = nullptr;
    double t = 0;
    Vec2 end;

    // A ray that meets nothing has no end when it stands still or lies
    // outside the area already.
    bool hasEnd() const { return met || (0 < t && t < 1e29); }
};

// Whether a ray is no longer followed: past the interaction limit, or too weak.
inline bool raySpent(const Ray& ray, const RayOrigin& origin, const TraceSettings& settings) {
    return ray.interactions > settings.maxInteractions || ray.power < origin.startPower * settings.dropThreshold;
}

// The rest of a step once the hit search has run for the ray (`met`, and
// `hit` when met): `seeRun` sees the run, and the element met makes the next
// rays onto `next`, its detector hits and extra runs into `log`. Returns the
// power the ray hands to one budget figure: all of it when leaving or
// detected, what its children do not carry when absorbed.
template <typename SeeRun>
inline RayStep finishStep(const BenchSurfaces& bench, const Ray& ray, const RayOrigin& origin, bool met, const Hit& hit,
                          std::vector<Ray>& next, TraceLog& log, SeeRun&& seeRun) {
    if (!met) {
        const double t = distanceToBox(bench.box, ray.pos, ray.dir);
        seeRun(RayRun{nullptr, t, ray.pos + t * ray.dir});
        return {ray.power, Account::LeftBench, 0, 0, ray.ghost};
    }
    const Surface& s = bench.surfaces[size_t(hit.surface)];
    const Vec2 H = ray.pos + hit.t * ray.dir;
    seeRun(RayRun{&s, hit.t, H});
    Interaction io(ray, origin, H, ray.opl + ray.index * hit.t, s.id, s.u, s.v, next, log);
    interact(s, hit, io);
    if (io.detected()) return {ray.power, Account::OnDetectors, 0, 0, ray.ghost};
    return {std::max(0.0, ray.power - io.childPower()), Account::Absorbed, 0, 0, ray.ghost};
}

// One ray step: a ray still followed runs to the nearest element it meets
// (filling `hit`) and the step finishes as above; a spent ray hands all its
// power to the absorbed figure.
template <typename SeeRun>
inline RayStep stepRay(const BenchSurfaces& bench, const TraceSettings& settings, const Ray& ray,
                       const RayOrigin& origin, Hit& hit, std::vector<Ray>& next, TraceLog& log, SeeRun&& seeRun) {
    if (raySpent(ray, origin, settings)) return {ray.power, Account::Absorbed, 0, 0, ray.ghost};
    const bool met = bench.grid.nearest(bench.surfaces, ray, hit);
    return finishStep(bench, ray, origin, met, hit, next, log, seeRun);
}

}  // namespace lf
