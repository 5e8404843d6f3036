#include "core/check/stray_light.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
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
    int last = 0;  // the element that sent it off the board, 0 for the source itself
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

// Light returning into a laser: a run that crosses the laser's exit face
// against its beam, within the beam's width.
bool entersLaser(const Surface& laser, Vec2 pos, Vec2 dir, double runLength) {
    const Vec2 p = pos - laser.origin;
    const double du = dot(dir, laser.u);
    if (!(du < 0)) return false;
    const double t = -dot(p, laser.u) / du;
    if (!(t > 1e-7 && t <= runLength)) return false;
    // The beam's own edge rays come back to the edge itself, up to rounding.
    return std::fabs(dot(p, laser.v) + t * dot(dir, laser.v)) <= laser.h + 1e-9;
}

// A ray waiting to be stepped, with the last element that turned it back
// (and the face it did it at) and the last it met at all (0 while none has).
struct Pending {
    Ray ray;
    int from = 0;
    int fromFace = 0;
    int last = 0;
};

// Light back into one laser by one path: its power and the element and face that sent it back.
struct Return {
    double power = 0;
    int via = 0;
    int viaFace = 0;
    Vec2 at;
};

// A glass face is worth naming: a lens's ghosts come off either one.
std::string faceName(int kind) {
    return kind == kLensFront ? " front face" : kind == kLensRear ? " back face" : "";
}

}  // namespace

void addStrayLight(std::vector<CheckItem>& items, const Scene& scene, const BenchSurfaces& bench,
                   const TraceSettings& settings, double threshold_mW) {
    const double width = boardWidthMm(scene), depth = boardDepthMm(scene);
    std::map<std::tuple<int, uint64_t, int>, Stray> strays;  // (source, path, element or -1)
    std::map<std::tuple<int, int, uint64_t>, Return> returns;  // (laser, source, path)
    std::vector<const Surface*> lasers;
    for (const Surface& s : bench.surfaces)
        if (s.type == ElemType::Source && s.element->srcKind == SourceKind::Laser) lasers.push_back(&s);
    Emission emission;
    TraceResult booked;
    emission.start(scene, bench.surfaces, booked);
    std::vector<Pending> stack;
    std::vector<Ray> children;
    TraceLog log;
    SourceRay root;
    Hit hit;
    const int64_t cap = std::min<int64_t>(settings.segmentLimit, kMaxStrayRuns);
    int64_t runs = 0;
    while (!emission.done() && runs < cap) {
        emission.next(root);
        stack.assign(1, Pending{root.ray, 0, 0});
        while (!stack.empty() && runs < cap) {
            const Pending at = stack.back();
            const Ray& ray = at.ray;
            stack.pop_back();
            children.clear();
            log.clear();
            RayRun seen;
            const RayStep step = stepRay(bench, settings, ray, root.origin, hit, children, log,
                                         [&](const RayRun& run) { seen = run; });
            ++runs;
            if (ray.interactions > 0 && seen.hasEnd()) {
                for (const Surface* l : lasers) {
                    if (!entersLaser(*l, ray.pos, ray.dir, seen.t)) continue;
                    Return& r = returns[{l->id, root.origin.source, ray.pathKey}];
                    r.power += ray.power;
                    r.via = at.from;
                    r.viaFace = at.fromFace;
                    r.at = l->origin;
                }
            }
            for (const Ray& c : children) {
                const bool turnedBack = seen.met && dot(c.dir, ray.dir) < -0.5;
                stack.push_back({c, turnedBack ? seen.met->id : at.from, turnedBack ? hit.kind : at.fromFace,
                                 seen.met ? seen.met->id : at.last});
            }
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
                s.last = at.last;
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
        char buf[320];
        if (elementId < 0) {
            double heading = degrees(std::atan2(s.dir.y, s.dir.x));
            if (heading < -179.5) heading += 360;  // printed as 180, not -180
            // Named by the element that sent it off, where a mark of it as expected belongs.
            const Element* last = s.last != sourceId ? scene.find(s.last) : nullptr;
            const std::string by = last ? last->name : from;
            const std::string of = last ? " from " + from : "";
            std::snprintf(buf, sizeof buf, "%s: %s of stray light%s leaves the board at (%.1f, %.1f) mm heading %.0f\u00b0",
                          by.c_str(), fmtPower(s.power).c_str(), of.c_str(), s.at.x, s.at.y, heading);
            item.elementId = last ? last->id : sourceId;
            item.otherId = last ? sourceId : 0;
            item.dir = s.dir;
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
    for (const auto& [key, r] : returns) {
        const auto [laserId, sourceId, path] = key;
        const Element* laser = scene.find(laserId);
        const Element* src = scene.find(sourceId);
        // A return a thousandth of the laser's power is worth an isolator already.
        if (!laser || !src || !(r.power > 1e-3 * src->power_mW)) continue;
        const Element* via = scene.find(r.via);
        CheckItem item;
        item.kind = CheckKind::StrayLight;
        item.elementId = laserId;
        item.otherId = r.via;
        item.at = r.at;
        item.lost_mW = r.power;
        item.text = fmtPower(r.power) + " returns into " + laser->name + (via ? " via " + via->name + faceName(r.viaFace) : "") +
                    ": an isolator or a tilt may be needed";
        found.push_back(std::move(item));
    }
    std::stable_sort(found.begin(), found.end(),
                     [](const CheckItem& a, const CheckItem& b) { return a.lost_mW > b.lost_mW; });
    items.insert(items.end(), found.begin(), found.end());
}

}  // namespace lf
