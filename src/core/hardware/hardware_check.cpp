/*
 * Finds collisions in three passes: pairs of overlapping footprints, mounts that stopped light,
 * and footprints past the board edge. The overload taking trace settings first traces the bench
 * with the mounts absorbing, then hands the blocked light to the other overload, which does no
 * tracing itself. Results come grouped by kind, each group in scene order.
 */
#include "core/hardware/hardware_check.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/base/length_text.h"
#include "core/model/board_grid.h"

namespace lf {

namespace {

// Separating axes: the overlap of the two outlines along one axis.
double overlapAlong(const Footprint& a, const Footprint& b, Vec2 axis) {
    auto span = [&](const Footprint& f, double& lo, double& hi) {
        lo = hi = dot(f.corners[0], axis);
        for (const Vec2& c : f.corners) {
            lo = std::min(lo, dot(c, axis));
            hi = std::max(hi, dot(c, axis));
        }
    };
    double aLo, aHi, bLo, bHi;
    span(a, aLo, aHi);
    span(b, bLo, bHi);
    // Negative when the spans are apart: 0..10 and 8..20 give 2, while 0..10 and 12..20 give -2.
    return std::min(aHi, bHi) - std::max(aLo, bLo);
}

std::string nameOf(const Scene& scene, int id) {
    const Element* e = scene.find(id);
    return e ? e->name : std::string("?");
}

std::string percentText(double share) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f %%", share * 100);
    return buf;
}

}  // namespace

// One axis without real overlap proves the outlines apart. Opposite sides are parallel, so two
// neighbouring edges of each rectangle supply every direction to test.
bool footprintsOverlap(const Footprint& a, const Footprint& b) {
    for (const Footprint* f : {&a, &b})
        for (int i = 0; i < 2; ++i) {
            const Vec2 edge = f->corners[size_t(i + 1)] - f->corners[size_t(i)];
            const double len = length(edge);
            // A body without width or depth has an edge with no direction; normalising it would
            // divide by zero.
            if (len <= 0) continue;
            // The axis has unit length so that the overlap comes out in millimetres, comparable
            // with the tolerance.
            if (overlapAlong(a, b, edge * (1 / len)) <= kOverlapToleranceMm) return false;
        }
    return true;
}

bool footprintOffBoard(const Footprint& f, const Scene& scene) {
    // A hundredth of a millimetre absorbs the rounding of a saved position.
    constexpr double eps = 0.01;
    const double w = boardWidthMm(scene), d = boardDepthMm(scene);
    // The board is a rectangle from (0, 0) to (w, d), so testing the corners is enough.
    for (const Vec2& c : f.corners)
        if (c.x < -eps || c.y < -eps || c.x > w + eps || c.y > d + eps) return true;
    return false;
}

std::vector<Collision> findCollisions(const Scene& scene, const std::vector<BlockedLight>& blocked) {
    std::vector<Collision> out;
    const std::vector<Footprint> all = footprints(scene);
    for (size_t i = 0; i < all.size(); ++i)
        for (size_t j = i + 1; j < all.size(); ++j) {
            if (!footprintsOverlap(all[i], all[j])) continue;
            Collision c;
            c.kind = CollisionKind::Overlap;
            c.elementIds = {all[i].elementId, all[j].elementId};
            c.text =
                "Mounts of " + nameOf(scene, all[i].elementId) + " and " + nameOf(scene, all[j].elementId) + " overlap";
            out.push_back(std::move(c));
        }
    // In scene order, whatever order the trace found them in.
    for (const Footprint& f : all)
        for (const BlockedLight& b : blocked) {
            // Written as a negated comparison so that a NaN power is dropped along with zero.
            if (b.elementId != f.elementId || !(b.power_mW > 0)) continue;
            Collision c;
            c.kind = CollisionKind::InBeam;
            c.elementIds = {f.elementId};
            c.powerBlocked_mW = b.power_mW;
            c.sourceId = b.sourceId;
            const Element* source = scene.find(b.sourceId);
            c.text = "Mount of " + nameOf(scene, f.elementId) + " blocks " + fmtPower(b.power_mW) + " of " +
                     nameOf(scene, b.sourceId);
            // The share needs a source with power to divide by: 0.5 mW of 10 mW reads "5.0 %".
            if (source && source->power_mW > 0) c.text += " (" + percentText(b.power_mW / source->power_mW) + ")";
            out.push_back(std::move(c));
        }
    for (const Footprint& f : all) {
        if (!footprintOffBoard(f, scene)) continue;
        Collision c;
        c.kind = CollisionKind::OffBoard;
        c.elementIds = {f.elementId};
        c.text = "Mount of " + nameOf(scene, f.elementId) + " is off the board";
        out.push_back(std::move(c));
    }
    return out;
}

std::vector<Collision> findCollisions(const Scene& scene, const TraceSettings& settings) {
    TraceWorkspace workspace;
    TraceResult result;
    std::vector<BlockedLight> blocked;
    // Called directly rather than through traceBench, so mounts in beams are found even when the
    // bench does not let them block light.
    traceWithMounts(scene, settings, workspace, result, &blocked);
    return findCollisions(scene, blocked);
}

}  // namespace lf
