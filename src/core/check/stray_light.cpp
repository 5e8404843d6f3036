#include "core/check/stray_light.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <tuple>

#include "core/base/length_text.h"
#include "core/base/units.h"
#include "core/model/board_grid.h"
#include "core/trace/emission.h"
#include "core/trace/ray_step.h"

namespace lf {

namespace {

// Rays stepped at most, as the trace's own segment limit bounds it.
constexpr int64_t kMaxStrayRuns = 2000000;

// One beam's stray power at one place: off the board (element -1) or on an element.
struct Stray {
    double power = 0;
    double strongest = 0;
    Vec2 at, dir;
};

// Where a ray from p along d leaves the board; p itself when it starts outside.
Vec2 boardExit(Vec2 p, Vec2 d, double width, double depth) {
    if (p.x < 0 || p.x > width || p.y < 0 || p.y > depth) return p;
    double t = INFINITY;
    if (d.x > 0) t = std::min(t, (width - p.x) / d.x);
    if (d.x < 0) t = std::min(t, -p.x / d.x);
    if (d.y > 0) t = std::min(t, (depth - p.y) / d.y);
    if (d.y < 0) t = std::min(t, -p.y / d.y);
    return std::isfinite(t) ? p + t * d : p;
}

bool madeToTakeLight(ElemType type) { return type == ElemType::BeamBlock || type == ElemType::Detector; }

}  // namespace

void addStrayLight(std::vector<CheckItem>& items, const Scene& scene, const BenchSurfaces& bench,
                   const TraceSettings& settings, double threshold_mW) {
    const double width = boardWidthMm(scene), depth = boardDepthMm(scene);
    std::map<std::tuple<int, uint64_t, int>, Stray> strays;  // (source, path, element or -1)
    Emission emission;
    TraceResult booked;
    emission.start(scene, bench.surfaces, booked);
    std::vector<Ray> stack, children;
    TraceLog log;
    SourceRay root;
    Hit hit;
    const int64_t cap = std::min<int64_t>(settings.segmentLimit, kMaxStrayRuns);
    int64_t runs = 0;
    while (!emission.done() && runs < cap) {
        emission.next(root);
        stack.assign(1, root.ray);
        while (!stack.empty() && runs < cap) {
            const Ray ray = stack.back();
            stack.pop_back();
            children.clear();
            log.clear();
            RayRun seen;
            const RayStep step = stepRay(bench, settings, ray, root.origin, hit, children, log,
                                         [&](const RayRun& run) { seen = run; });
            ++runs;
            for (const Ray& c : children) stack.push_back(c);
            const bool leaves = step.account == Account::LeftBench;
            // A beam ends where an element lets nothing out; spent rays are too weak to count.
            const bool ends = step.account == Account::Absorbed && seen.met && children.empty() &&
                              !raySpent(ray, root.origin, settings) && !madeToTakeLight(seen.met->type);
            if (!leaves && !ends) continue;
            Stray& s = strays[{root.origin.source, ray.pathKey, leaves ? -1 : seen.met->id}];
            s.power += ray.power;
            if (ray.power > s.strongest) {
                s.strongest = ray.power;
                s.at = leaves ? boardExit(ray.pos, ray.dir, width, depth) : seen.end;
                s.dir = ray.dir;
            }
        }
    }
    std::vector<CheckItem> found;
    for (const auto& [key, s] : strays) {
        if (!(s.power > threshold_mW)) continue;
        const auto [sourceId, path, elementId] = key;
        const Element* src = scene.find(sourceId);
        const std::string from = src ? src->name : "a source";
        CheckItem item;
        item.kind = CheckKind::StrayLight;
        item.at = s.at;
        item.lost_mW = s.power;
        char buf[256];
        if (elementId < 0) {
            double heading = degrees(std::atan2(s.dir.y, s.dir.x));
            if (heading <= -180) heading += 360;
            std::snprintf(buf, sizeof buf, "%s: %s of stray light leaves the board at (%.1f, %.1f) mm heading %.0f\u00b0",
                          from.c_str(), fmtPower(s.power).c_str(), s.at.x, s.at.y, heading);
            item.elementId = sourceId;
        } else {
            const Element* e = scene.find(elementId);
            std::snprintf(buf, sizeof buf, "%s: %s of stray light from %s ends on it", e ? e->name.c_str() : "?",
                          fmtPower(s.power).c_str(), from.c_str());
            item.elementId = elementId;
            item.otherId = sourceId;
        }
        item.text = buf;
        found.push_back(std::move(item));
    }
    std::stable_sort(found.begin(), found.end(),
                     [](const CheckItem& a, const CheckItem& b) { return a.lost_mW > b.lost_mW; });
    items.insert(items.end(), found.begin(), found.end());
}

}  // namespace lf
