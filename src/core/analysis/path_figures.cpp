#include "core/analysis/path_figures.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <tuple>

#include "core/base/units.h"
#include "core/model/polarization.h"
#include "core/trace/emission.h"
#include "core/trace/ray_step.h"

namespace lf {

namespace {

// Relative frequency step of the differences that give the group delay and
// its dispersion: small beside the curvature of any glass or grating, large
// beside the rounding of a metre of optical path.
constexpr double kFreqStep = 1e-3;
// Rays one search steps at most: trees that split without end are bounded by
// the trace's own limits long before this.
constexpr int64_t kMaxSearchSteps = 200000;

const double kNaN = std::numeric_limits<double>::quiet_NaN();

// The chief ray where it reaches the detector at one wavelength.
struct Arrival {
    bool found = false;
    double pos = 0, opl = 0, oplSlope = 0, length = 0;
    std::vector<PathStop> stops;
};

// An element met on the way, linked to the one before it.
struct Node {
    int parent = -1;
    PathStop stop;
};

struct Pending {
    Ray ray;
    int node = -1;
    double length = 0;  // mm along the ray to its start
};

// Emits ray `rayIndex` of the source at one wavelength and follows its tree,
// with the tracer's own step, until the ray of key `rayKey` reaches the detector.
Arrival follow(const BenchSurfaces& bench, const TraceSettings& settings, const Surface& src, int rayIndex,
               double wavelength, int detectorId, uint64_t rayKey) {
    Arrival out;
    const Element& e = *src.element;
    std::vector<Proto> protos;
    makeProtos(e, protos);
    if (rayIndex < 0 || size_t(rayIndex) >= protos.size()) return out;
    const Proto& p = protos[size_t(rayIndex)];

    // The drop threshold is relative to the starting power, so unit power walks as the trace does.
    RayOrigin origin;
    origin.source = e.id;
    origin.rayIndex = rayIndex;
    origin.group = p.group;
    origin.coherency = sourceCoherency(e);
    origin.unitTrace = hasUnitTrace(origin.coherency);
    origin.startPower = 1;
    Ray ray;
    ray.pos = src.origin + p.pos.x * src.u + p.pos.y * src.v;
    const Vec2 d = p.dir.x * src.u + p.dir.y * src.v;
    const double len = length(d);
    ray.dir = len > 0 ? Vec2{d.x / len, d.y / len} : Vec2{1, 0};
    ray.wavelength = wavelength;
    ray.power = 1;
    ray.opl = p.opl;
    ray.lastElement = e.id;
    const uint64_t id = uint64_t(int64_t(e.id));
    ray.rayKey = mixKey(id, uint64_t(rayIndex), kEmitKeyStep);
    ray.pathKey = mixKey(id * 7919, uint64_t(int64_t(p.group)), kEmitKeyStep);

    std::vector<Node> nodes;
    std::vector<Pending> stack{{ray, -1, 0}};
    std::vector<Ray> children;
    TraceLog log;
    Hit hit;
    for (int64_t steps = 0; !stack.empty() && steps < kMaxSearchSteps; ++steps) {
        const Pending at = stack.back();
        stack.pop_back();
        children.clear();
        log.clear();
        RayRun seen;
        const RayStep step =
            stepRay(bench, settings, at.ray, origin, hit, children, log, [&](const RayRun& run) { seen = run; });
        if (!seen.met) continue;
        const double reach = at.length + seen.t;
        nodes.push_back({at.node, {seen.met->id, reach, at.ray.opl + at.ray.index * seen.t}});
        const int node = int(nodes.size()) - 1;
        if (step.account == Account::OnDetectors) {
            const DetHit& h = log.hits.back();
            if (seen.met->id != detectorId || h.rayKey != rayKey) continue;
            out.found = true;
            out.pos = h.pos;
            out.opl = h.opl;
            out.oplSlope = h.oplSlope;
            out.length = reach;
            for (int n = node; n >= 0; n = nodes[size_t(n)].parent) out.stops.push_back(nodes[size_t(n)].stop);
            std::reverse(out.stops.begin(), out.stops.end());
            // A lens's second surface belongs to the stop at its first.
            out.stops.erase(std::unique(out.stops.begin(), out.stops.end(),
                                        [](const PathStop& a, const PathStop& b) { return a.elementId == b.elementId; }),
                            out.stops.end());
            return out;
        }
        // Children run from where they start: past an ideal lens, its exit plane.
        for (const Ray& c : children) stack.push_back({c, node, reach + length(c.pos - seen.end)});
    }
    return out;
}

// One beam among the hits, and the hit nearest the middle of its fan.
struct Beam {
    double power = 0;
    const DetHit* chief = nullptr;
};

}  // namespace

std::vector<DetectorPath> detectorPaths(const Scene& scene, const BenchSurfaces& bench, const TraceSettings& settings,
                                        int detectorId, const std::vector<DetHit>& hits) {
    std::map<int, double> middles;  // by source: the middle of its fan
    std::map<std::tuple<int, int64_t, uint64_t>, Beam> beams;
    std::vector<Proto> protos;
    for (const DetHit& h : hits) {
        auto mid = middles.find(h.source);
        if (mid == middles.end()) {
            const Element* src = scene.find(h.source);
            protos.clear();
            if (src) makeProtos(*src, protos);
            mid = middles.emplace(h.source, 0.5 * (double(protos.size()) - 1)).first;
        }
        Beam& b = beams[{h.source, std::llround(h.wavelength * 1000), h.pathKey}];
        b.power += h.power;
        if (!b.chief || std::fabs(h.rayIndex - mid->second) < std::fabs(b.chief->rayIndex - mid->second)) b.chief = &h;
    }
    std::vector<const Beam*> order;
    for (const auto& kv : beams) order.push_back(&kv.second);
    std::stable_sort(order.begin(), order.end(), [](const Beam* a, const Beam* b) { return a->power > b->power; });
    if (order.size() > kMaxPaths) order.resize(kMaxPaths);

    std::vector<DetectorPath> out;
    for (const Beam* b : order) {
        const DetHit& h = *b->chief;
        const auto src = std::find_if(bench.surfaces.begin(), bench.surfaces.end(),
                                      [&](const Surface& s) { return s.id == h.source; });
        if (src == bench.surfaces.end()) continue;
        const Arrival a0 = follow(bench, settings, *src, h.rayIndex, h.wavelength, detectorId, h.rayKey);
        if (!a0.found) continue;
        DetectorPath p;
        p.sourceId = h.source;
        p.wavelength = h.wavelength;
        p.power_mW = b->power;
        p.length_mm = a0.length;
        p.opl_mm = a0.opl;
        p.stops = a0.stops;
        p.groupDelay_ps = p.gdd_fs2 = kNaN;
        // The phase at the chief ray's point of arrival, from a frequency step
        // either side: phi = omega L / c, with L the optical path carried
        // along the wavefront to that point.
        const Arrival up = follow(bench, settings, *src, h.rayIndex, h.wavelength / (1 + kFreqStep), detectorId,
                                  h.rayKey);
        const Arrival down = follow(bench, settings, *src, h.rayIndex, h.wavelength / (1 - kFreqStep), detectorId,
                                    h.rayKey);
        if (up.found && down.found) {
            const double L0 = a0.opl;
            const double Lp = up.opl + up.oplSlope * (a0.pos - up.pos);
            const double Lm = down.opl + down.oplSlope * (a0.pos - down.pos);
            const double e = kFreqStep;
            const double omega0 = 2 * kPi * kLightMmPerFs / (h.wavelength * 1e-6);  // rad per fs
            const double delay_fs = ((Lp - Lm) / (2 * e) + (Lp + Lm) / 2) / kLightMmPerFs;
            p.groupDelay_ps = delay_fs * 1e-3;
            p.gdd_fs2 = ((Lp - 2 * L0 + Lm) + e * (Lp - Lm)) / (kLightMmPerFs * e * e * omega0);
        }
        out.push_back(std::move(p));
    }
    return out;
}

bool armDifference(const std::vector<DetectorPath>& paths, double& opl_mm, double& delay_fs) {
    if (paths.empty()) return false;
    const DetectorPath& a = paths.front();
    for (size_t i = 1; i < paths.size(); ++i) {
        const DetectorPath& b = paths[i];
        if (b.sourceId != a.sourceId || std::fabs(b.wavelength - a.wavelength) > 5e-4) continue;
        opl_mm = std::fabs(a.opl_mm - b.opl_mm);
        delay_fs = std::fabs(a.groupDelay_ps - b.groupDelay_ps) * 1e3;
        return true;
    }
    return false;
}

}  // namespace lf
