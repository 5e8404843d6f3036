#include "core/check/bench_check.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <tuple>
#include <utility>

#include "core/base/length_text.h"
#include "core/model/board_grid.h"
#include "core/model/geometry.h"
#include "core/trace/bench_surfaces.h"
#include "core/trace/emission.h"
#include "core/trace/ray.h"
#include "core/trace/ray_step.h"
#include "core/trace/surfaces.h"

namespace lf {

namespace {

// The probe walks at most this many runs: enough for any bench a person
// builds by hand, and a bound on the check's time for generated ones.
constexpr int64_t kMaxProbeRuns = 200000;
// A ray passes beside an element when it crosses the element's plane within
// this far past its edge: twice the element's half size and 5 mm more.
constexpr double kBesideShare = 2, kBesideExtraMm = 5;
// Shares below these are rounding, not faults; a beam partly met counts when
// it loses this share of its source's power too.
constexpr double kBesideMinShare = 0.01, kBesideMinSourceShare = 0.01;
// Rays of one beam this close to parallel form a beam; wider fans (a point
// source, an overfilled collimator) spill past elements by design.
constexpr double kBeamSpreadCos = 0.9998;  // about 1.1 degrees
constexpr double kBackMinShare = 0.001;
constexpr double kLeavesShare = 0.5;
// Boxes that only touch do not overlap.
constexpr double kOverlapMm = 0.05;
// A face within this of square to a beam sends its reflection back within
// twice the angle, 1 degree: over a 100 mm path that strays under 2 mm, about
// a laser's exit aperture, so the light goes back into the source. The tilts
// used to stop that are a few degrees.
constexpr double kSquareOnDeg = 0.5;
// A face is flat when its normal turns less than this (rad) out to its rim.
constexpr double kFlatFaceTilt = 1e-3;

struct SourceTally {
    double emitted = 0, left = 0;
    // What a fan (a point or area source) sends past every element from the
    // start: the fan is wider than the optics by design, so this counts as
    // leaving only when the source lights nothing at all.
    double spill = 0;
    bool metAny = false;

    double leaving() const { return left + (metAny ? 0 : spill); }
};

bool isFan(const Element& e) { return e.srcKind == SourceKind::Point || e.srcKind == SourceKind::DiffuseArea; }

struct BackTally {
    double power = 0;
    Vec2 at;
};

// One beam (the rays of one source and wavelength that took one path) at
// one element.
struct Passing {
    int source = 0;
    double met = 0, beside = 0;
    Vec2 at;  // where the strongest ray passed beside
    double strongest = 0;
    Vec2 dir;              // the first ray's direction
    bool parallel = true;  // every ray so far close to it

    void addDirection(Vec2 d) {
        if (dir.x == 0 && dir.y == 0) dir = d;
        else if (dot(dir, d) < kBeamSpreadCos) parallel = false;
    }
};

// A beam's key: element id, path key and wavelength.
using BeamKey = std::tuple<int, uint64_t, double>;

// Light a flat face square to a beam sends straight back, per element.
struct SquareTally {
    double power = 0;
    double strongest = 0;
    Vec2 at;
    int source = 0;
    int face = 0;  // the hit kind of the strongest return
};

struct Probe {
    std::map<int, SourceTally> sources;
    std::map<int, BackTally> back;
    std::map<BeamKey, Passing> passing;
    std::map<int, SquareTally> square;
};

// Whether the face a ray met is flat: plane elements, flat mirrors and the
// nearly flat faces of a glass window. A curved face sends back only the ray
// on its axis, and spreads the rest.
bool flatFace(const Surface& s, const Hit& hit) {
    if (hit.kind == kFlatFace) return true;
    if (hit.kind == kMirrorFace) return s.c1 == 0;
    if (hit.kind == kLensFront) return std::fabs(s.c1) * s.h < kFlatFaceTilt;
    if (hit.kind == kLensRear) return std::fabs(s.c2) * s.h < kFlatFaceTilt;
    return false;  // a lens's rim or an ideal lens's plane
}

// Whether the ray met the side of the element that absorbs.
bool metBack(const Surface& s, const Hit& hit) {
    switch (s.type) {
        case ElemType::Mirror: return dot(hit.d, hit.normal) <= 0;
        case ElemType::Grating: return s.element->gratingReflective && hit.d.x > 0;
        case ElemType::Detector: return hit.d.x >= 0;
        case ElemType::Source:
        case ElemType::Lens:
        case ElemType::BeamSplitter:
        case ElemType::Dichroic:
        case ElemType::Aperture:
        case ElemType::BeamBlock:
        case ElemType::Polarizer:
        case ElemType::WavePlate: return false;
    }
    return false;
}

// One straight run of a traced ray, kept for the second pass.
struct Run {
    Vec2 pos, dir;
    double length = 0;  // to the element met, or unbounded
    double power = 0, wavelength = 0;
    uint64_t pathKey = 0;
    int32_t source = 0, metId = 0, lastElement = 0;
};

// Books a run against an element whose plane it crosses just past the edge.
void bookBeside(const Surface& s, const Run& run, Probe& probe) {
    if (s.id == run.metId || s.id == run.lastElement) return;
    const double margin = kBesideShare * s.h + kBesideExtraMm;
    const Vec2 rel = run.pos - s.origin;
    const Vec2 p{dot(rel, s.u), dot(rel, s.v)};
    const Vec2 d{dot(run.dir, s.u), dot(run.dir, s.v)};
    if (std::fabs(d.x) < 1e-9) return;
    const double t = -p.x / d.x;
    if (!(t > 1e-7 && t < run.length)) return;
    const double y = std::fabs(p.y + t * d.y);
    if (!(s.h < y && y <= s.h + margin)) return;
    Passing& pass = probe.passing[{s.id, run.pathKey, run.wavelength}];
    pass.addDirection(run.dir);
    pass.beside += run.power;
    if (run.power > pass.strongest) {
        pass.strongest = run.power;
        pass.at = run.pos + t * run.dir;
    }
}

// Traces the bench once more, one ray at a time with the tracer's own step
// on the surfaces its trace built, keeping what the budget does not: where
// power goes to the back of an element, passes beside one, or leaves the
// bench, source by source.
Probe probe(const Scene& scene, const BenchSurfaces& bench, const TraceSettings& settings) {
    Probe out;
    const std::vector<Surface>& surfaces = bench.surfaces;
    Emission emission;
    TraceResult booked;
    emission.start(scene, surfaces, booked);

    const int64_t cap = std::min<int64_t>(settings.segmentLimit, kMaxProbeRuns);
    std::vector<Run> runs;
    // The surfaces each beam met, so that a run is tried only against the
    // elements its own beam meets.
    std::map<uint64_t, std::vector<size_t>> metBy;
    TraceLog log;
    std::vector<Ray> stack;
    SourceRay root;
    Hit hit;
    while (!emission.done() && int64_t(runs.size()) < cap) {
        emission.next(root);
        const RayOrigin& origin = root.origin;
        SourceTally& tally = out.sources[origin.source];
        tally.emitted += root.ray.power;
        stack.assign(1, root.ray);
        while (!stack.empty() && int64_t(runs.size()) < cap) {
            const Ray ray = stack.back();
            stack.pop_back();
            const size_t firstChild = stack.size();
            const Surface* metFace = nullptr;
            log.clear();
            stepRay(bench, settings, ray, origin, hit, stack, log, [&](const RayRun& seen) {
                Run run{ray.pos,     ray.dir,       INFINITY, ray.power,      ray.wavelength,
                        ray.pathKey, origin.source, 0,        ray.lastElement};
                if (!seen.met) {
                    const Element* src = scene.find(origin.source);
                    const bool spill = ray.interactions == 0 && src && isFan(*src);
                    (spill ? tally.spill : tally.left) += ray.power;
                    runs.push_back(run);
                    return;
                }
                const Surface& s = *seen.met;
                tally.metAny = true;
                run.length = seen.t;
                run.metId = s.id;
                runs.push_back(run);
                Passing& pass = out.passing[{s.id, ray.pathKey, ray.wavelength}];
                if (pass.met == 0) {
                    std::vector<size_t>& met = metBy[ray.pathKey];
                    if (std::find(met.begin(), met.end(), size_t(hit.surface)) == met.end())
                        met.push_back(size_t(hit.surface));
                }
                pass.source = origin.source;
                pass.addDirection(ray.dir);
                pass.met += ray.power;
                if (flatFace(s, hit) && std::fabs(dot(hit.d, hit.normal)) >= std::cos(radians(kSquareOnDeg)))
                    metFace = &s;
                if (metBack(s, hit)) {
                    BackTally& b = out.back[s.id];
                    if (b.power == 0) b.at = seen.end;
                    b.power += ray.power;
                }
            });
            if (!metFace) continue;
            // What the face sends back: the children that turn against the beam.
            double back = 0;
            for (size_t c = firstChild; c < stack.size(); ++c)
                if (dot(stack[c].dir, ray.dir) < 0) back += stack[c].power;
            if (!(back > 0)) continue;
            SquareTally& sq = out.square[metFace->id];
            sq.power += back;
            if (back > sq.strongest) {
                sq.strongest = back;
                sq.at = ray.pos + hit.t * ray.dir;
                sq.source = origin.source;
                sq.face = hit.kind;
            }
        }
    }
    for (const Run& run : runs) {
        const auto it = metBy.find(run.pathKey);
        if (it == metBy.end()) continue;
        for (size_t i : it->second) bookBeside(surfaces[i], run, out);
    }
    return out;
}

std::string percent(double share) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.0f %%", 100 * share);
    return buf;
}

const char* backName(ElemType type) {
    switch (type) {
        case ElemType::Mirror: return "mirror";
        case ElemType::Grating: return "grating";
        case ElemType::Detector: return "detector";
        // Only the kinds above have an absorbing back (metBack).
        case ElemType::Source:
        case ElemType::Lens:
        case ElemType::BeamSplitter:
        case ElemType::Dichroic:
        case ElemType::Aperture:
        case ElemType::BeamBlock:
        case ElemType::Polarizer:
        case ElemType::WavePlate: return "element";
    }
    return "element";
}

// The box an element takes up on the bench.
struct ElementBox {
    Vec2 centre, u, v;
    double uMin, uMax, half;
};

ElementBox boxOf(const Element& e) {
    ElementBox f;
    f.centre = elementOrigin(e);
    f.u = dirFromDeg(e.angle);
    f.v = {-f.u.y, f.u.x};
    localBounds(e, f.uMin, f.uMax, f.half);
    return f;
}

// The extent of a box along an axis.
std::pair<double, double> extent(const ElementBox& f, Vec2 axis) {
    const double c = dot(f.centre, axis);
    const double a = dot(f.u, axis), b = dot(f.v, axis);
    const double lo = c + std::min(a * f.uMin, a * f.uMax) - std::fabs(b) * f.half;
    const double hi = c + std::max(a * f.uMin, a * f.uMax) + std::fabs(b) * f.half;
    return {lo, hi};
}

// Separating axes of two boxes: they overlap when no face normal parts them.
bool overlap(const ElementBox& a, const ElementBox& b) {
    for (Vec2 axis : {a.u, a.v, b.u, b.v}) {
        const auto ea = extent(a, axis), eb = extent(b, axis);
        if (std::min(ea.second, eb.second) - std::max(ea.first, eb.first) <= kOverlapMm) return false;
    }
    return true;
}

void checkOverlaps(const Scene& scene, std::vector<CheckItem>& out) {
    // Sweep along x: a pair can overlap only when their x extents do.
    struct Box {
        size_t index;
        ElementBox f;
        double x0, x1;
    };
    std::vector<Box> boxes;
    for (size_t i = 0; i < scene.elements.size(); ++i) {
        const ElementBox f = boxOf(scene.elements[i]);
        const auto ex = extent(f, {1, 0});
        boxes.push_back({i, f, ex.first, ex.second});
    }
    std::vector<std::pair<size_t, size_t>> pairs;
    std::sort(boxes.begin(), boxes.end(), [](const Box& a, const Box& b) { return a.x0 < b.x0; });
    for (size_t i = 0; i < boxes.size(); ++i)
        for (size_t j = i + 1; j < boxes.size() && boxes[j].x0 < boxes[i].x1; ++j)
            if (overlap(boxes[i].f, boxes[j].f))
                pairs.emplace_back(std::min(boxes[i].index, boxes[j].index), std::max(boxes[i].index, boxes[j].index));
    std::sort(pairs.begin(), pairs.end());
    for (const auto& [i, j] : pairs) {
        const Element& a = scene.elements[i];
        const Element& b = scene.elements[j];
        CheckItem item{CheckKind::Overlap,
                       a.id,
                       b.id,
                       a.name + ": overlaps " + b.name,
                       0.5 * (Vec2{a.x, a.y} + Vec2{b.x, b.y}),
                       0};
        out.push_back(item);
    }
}

}  // namespace

const char* checkKindName(CheckKind kind) {
    switch (kind) {
        case CheckKind::BackFace: return "back_face";
        case CheckKind::PartlyMet: return "partly_met";
        case CheckKind::NothingReceived: return "nothing_received";
        case CheckKind::LeavesBench: return "leaves_bench";
        case CheckKind::Overlap: return "overlap";
        case CheckKind::OffBoard: return "off_board";
        case CheckKind::SegmentLimit: return "segment_limit";
        case CheckKind::BeamClipped: return "beam_clipped";
        case CheckKind::MountCollision: return "mount_collision";
        case CheckKind::HardwareMisfit: return "hardware_fit";
        case CheckKind::OffBeam: return "off_beam";
        case CheckKind::StrayLight: return "stray_light";
        case CheckKind::SquareOn: return "square_on";
    }
    return "unknown";
}

std::vector<CheckItem> benchCheck(const Scene& scene, const TraceResult& result, const TraceSettings& settings) {
    BenchSurfaces bench;
    bench.build(scene, settings);
    return benchCheck(scene, bench, result, settings);
}

std::vector<CheckItem> benchCheck(const Scene& scene, const BenchSurfaces& bench, const TraceResult& result,
                                  const TraceSettings& settings) {
    std::vector<CheckItem> out;
    const Probe pr = probe(scene, bench, settings);
    double emittedTotal = 0;
    for (const auto& [id, t] : pr.sources) emittedTotal += t.emitted;

    for (const Element& e : scene.elements) {
        const auto it = pr.back.find(e.id);
        if (it == pr.back.end() || it->second.power <= kBackMinShare * emittedTotal) continue;
        CheckItem item{CheckKind::BackFace,
                       e.id,
                       0,
                       e.name + ": the beam meets the absorbing back of the " + backName(e.type) + " (" +
                           fmtPower(it->second.power) + " lost)",
                       it->second.at,
                       it->second.power};
        out.push_back(item);
    }
    // Beams that partly meet an element, summed by element and source.
    std::map<std::pair<int, int>, Passing> partly;
    for (const auto& [key, beam] : pr.passing) {
        // The element must be the beam's target: most of it meets the element.
        if (!(beam.met >= beam.beside && beam.beside > 0 && beam.parallel)) continue;
        Passing& p = partly[{std::get<0>(key), beam.source}];
        p.met += beam.met;
        p.beside += beam.beside;
        if (beam.strongest > p.strongest) {
            p.strongest = beam.strongest;
            p.at = beam.at;
        }
    }
    std::map<int, size_t> order;
    for (size_t i = 0; i < scene.elements.size(); ++i) order[scene.elements[i].id] = i;
    std::vector<std::pair<std::pair<size_t, size_t>, CheckItem>> partlyItems;
    for (const auto& [key, p] : partly) {
        const double share = p.beside / (p.met + p.beside);
        const auto tally = pr.sources.find(key.second);
        const double emitted = tally == pr.sources.end() ? 0 : tally->second.emitted;
        if (!(share > kBesideMinShare && p.beside > kBesideMinSourceShare * emitted)) continue;
        const auto ei = order.find(key.first), si = order.find(key.second);
        if (ei == order.end() || si == order.end()) continue;
        const Element& e = scene.elements[ei->second];
        const Element& src = scene.elements[si->second];
        CheckItem item{CheckKind::PartlyMet,
                       e.id,
                       src.id,
                       e.name + ": " + percent(share) + " of the beam from " + src.name + " passes beside its edge (" +
                           fmtPower(p.beside) + " lost)",
                       p.at,
                       p.beside};
        partlyItems.push_back({{ei->second, si->second}, item});
    }
    std::sort(partlyItems.begin(), partlyItems.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& entry : partlyItems) out.push_back(entry.second);
    for (const Element& e : scene.elements) {
        if (e.type != ElemType::Detector) continue;
        const auto it = result.hits.find(e.id);
        if (it != result.hits.end() && !it->second.empty()) continue;
        out.push_back({CheckKind::NothingReceived, e.id, 0, e.name + ": receives nothing", {e.x, e.y}, 0});
    }
    for (const Element& e : scene.elements) {
        const auto it = pr.sources.find(e.id);
        if (it == pr.sources.end() || it->second.emitted <= 0) continue;
        const double share = it->second.leaving() / it->second.emitted;
        if (!(share > kLeavesShare)) continue;
        const double lost = share * e.power_mW;
        out.push_back({CheckKind::LeavesBench,
                       e.id,
                       0,
                       e.name + ": " + percent(share) + " of its power (" + fmtPower(lost) + ") leaves the bench",
                       {e.x, e.y},
                       lost});
    }
    checkOverlaps(scene, out);
    for (const Element& e : scene.elements) {
        if (onBoard(scene, {e.x, e.y})) continue;
        out.push_back({CheckKind::OffBoard, e.id, 0, e.name + ": lies off the board", {e.x, e.y}, 0});
    }
    if (result.limitReached) {
        out.push_back({CheckKind::SegmentLimit,
                       0,
                       0,
                       "The trace stopped at the segment limit (" + std::to_string(settings.segmentLimit) +
                           " segments); rays after it are not traced",
                       {boardWidthMm(scene) / 2, boardDepthMm(scene) / 2},
                       0});
    }
    for (const Element& e : scene.elements) {
        const auto it = pr.square.find(e.id);
        if (it == pr.square.end() || it->second.power <= kBackMinShare * emittedTotal) continue;
        const SquareTally& sq = it->second;
        const Element* src = scene.find(sq.source);
        const char* face = sq.face == kLensFront ? "its front face" : sq.face == kLensRear ? "its back face" : "it";
        char within[48];
        std::snprintf(within, sizeof within, " square on (within %.1f\u00b0): ", kSquareOnDeg);
        out.push_back({CheckKind::SquareOn,
                       e.id,
                       0,
                       e.name + ": the beam" + (src ? " from " + src->name : "") + " meets " + face + within +
                           fmtPower(sq.power) + " goes straight back along it",
                       sq.at,
                       sq.power});
    }
    return out;
}

void addBeamClips(std::vector<CheckItem>& items, const std::vector<BeamClip>& clips) {
    for (const BeamClip& c : clips) {
        CheckItem item;
        item.kind = CheckKind::BeamClipped;
        item.elementId = c.elementId;
        item.text = c.text;
        item.at = c.at;
        item.lost_mW = c.lost_mW;
        items.push_back(std::move(item));
    }
}

void addCollisions(std::vector<CheckItem>& items, const Scene& scene, const std::vector<Collision>& collisions) {
    for (const Collision& c : collisions) {
        CheckItem item;
        item.kind = CheckKind::MountCollision;
        item.elementId = c.elementIds.empty() ? 0 : c.elementIds.front();
        item.otherId = c.elementIds.size() > 1 ? c.elementIds[1] : 0;
        item.text = c.text;
        if (const Element* e = scene.find(item.elementId)) item.at = {e->x, e->y};
        item.lost_mW = c.powerBlocked_mW;
        items.push_back(std::move(item));
    }
}

void addHardwareMisfits(std::vector<CheckItem>& items, const Scene& scene) {
    for (const HardwareMisfit& m : hardwareMisfits(scene)) {
        CheckItem item;
        item.kind = CheckKind::HardwareMisfit;
        item.elementId = m.elementId;
        item.text = m.text;
        item.at = m.at;
        items.push_back(std::move(item));
    }
}

std::string offBeamText(const Element& e, double off) {
    if (!std::isfinite(off)) return e.name + ": no beam reaches it any more";
    char buf[64];
    std::snprintf(buf, sizeof buf, ": %.2f mm off the beam it was on", off);
    return e.name + buf;
}

void addOffBeam(std::vector<CheckItem>& items, const Scene& scene, const std::vector<BeamAxis>& axes,
                const std::set<int>& ids) {
    for (const Element& e : scene.elements) {
        if (!ids.count(e.id)) continue;
        double off = 0;
        axisPast(axes, e, off);
        if (off <= kOnAxisMm) continue;
        CheckItem item;
        item.kind = CheckKind::OffBeam;
        item.elementId = e.id;
        item.text = offBeamText(e, off);
        item.at = {e.x, e.y};
        items.push_back(std::move(item));
    }
}

}  // namespace lf
