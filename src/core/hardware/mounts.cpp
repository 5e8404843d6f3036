#include "core/hardware/mounts.h"

#include <algorithm>
#include <cmath>

#include "core/model/geometry.h"

namespace lf {

namespace {

struct MountRow {
    double width, back, front, postU, height;
    double bore;  // how far behind the optic a through bore reaches (its front plate)
};

// Mount bodies by optic class (1/2, 1, 2 in): typical outside sizes of stock
// mounts seen from above, mm, with the post position and the height from the
// top of the post to the optic's centre, and the depth of the front plate
// that a transmitting optic's bore runs through.
constexpr MountRow kPostOnly[3] = {{0, 0, 0, 0, 10, 0}, {0, 0, 0, 0, 19, 0}, {0, 0, 0, 0, 32, 0}};
constexpr MountRow kFixed[3] = {{25.4, 5, 5, 0, 15.2, 5}, {38.1, 6.4, 6.4, 0, 20.3, 6.4}, {66, 7.9, 7.9, 0, 38.1, 7.9}};
constexpr MountRow kKinematic[3] = {
    {25.4, 17, 0, -6, 12.7, 9.5}, {41.9, 24, 0, -8, 19.1, 12.7}, {76.2, 30, 0, -10, 38.1, 15.9}};
constexpr MountRow kLensTube[3] = {
    {22.9, 12.7, 12.7, 0, 15.2, 12.7}, {38.1, 19.1, 19.1, 0, 25.4, 19.1}, {66, 25.4, 25.4, 0, 38.1, 25.4}};
constexpr MountRow kDetectorHead[3] = {
    {25.4, 20, 0, -10, 15.2, 20}, {38.1, 25, 0, -12.5, 20.3, 25}, {63.5, 30, 0, -15, 35, 30}};
constexpr MountRow kHousing[3] = {
    {25.4, 40, 0, -20, 12.7, 40}, {38.1, 60, 0, -30, 19.1, 60}, {63.5, 60, 0, -30, 31.8, 60}};
// A custom body stands this high above its post.
constexpr double kCustomHeight = 20;

const MountRow* rowsOf(MountKind kind) {
    switch (kind) {
        case MountKind::PostOnly: return kPostOnly;
        case MountKind::Fixed: return kFixed;
        case MountKind::Kinematic: return kKinematic;
        case MountKind::LensTube: return kLensTube;
        case MountKind::DetectorHead: return kDetectorHead;
        case MountKind::Housing: return kHousing;
        case MountKind::Default:
        case MountKind::None:
        case MountKind::Custom: return nullptr;
    }
    return nullptr;
}

// Optics up to 5 % over a nominal diameter still take its mount.
int sizeClassOf(double size) {
    if (size <= 12.7 * 1.05) return 0;
    if (size <= 25.4 * 1.05) return 1;
    return 2;
}

bool transmits(const Element& e) {
    switch (e.type) {
        case ElemType::Lens:
        case ElemType::BeamSplitter:
        case ElemType::Dichroic:
        case ElemType::Polarizer:
        case ElemType::WavePlate:
        case ElemType::Aperture: return true;
        case ElemType::Grating: return !e.gratingReflective;
        case ElemType::Source:
        case ElemType::Mirror:
        case ElemType::Detector:
        case ElemType::BeamBlock: return false;
    }
    return false;
}

Vec2 toBench(Vec2 origin, Vec2 u, Vec2 v, double a, double b) { return origin + u * a + v * b; }

// The blocking outline of the body in local (u, v) pairs, outward normals included.
void addLocalEdge(std::vector<MountEdge>& out, Vec2 origin, Vec2 u, Vec2 v, Vec2 p, Vec2 q, Vec2 n) {
    // Slivers under a tenth of a millimetre stop no measurable light.
    if (length(q - p) < 0.1) return;
    out.push_back({toBench(origin, u, v, p.x, p.y), toBench(origin, u, v, q.x, q.y), u * n.x + v * n.y});
}

std::vector<MountEdge> bodyEdges(const MountBody& m, double h, Vec2 origin, Vec2 u, Vec2 v) {
    std::vector<MountEdge> out;
    if (!m.blocksLight) return out;
    const double w = m.width / 2, f = m.front;
    double b = -m.back;
    if (m.throughBore) {
        b = -m.boreBack;
        // Two cheeks beside a bore as wide as the optic.
        if (w <= h) return out;
        for (double s : {1.0, -1.0}) {
            addLocalEdge(out, origin, u, v, {b, s * w}, {f, s * w}, {0, s});
            addLocalEdge(out, origin, u, v, {b, s * h}, {f, s * h}, {0, -s});
            addLocalEdge(out, origin, u, v, {b, s * h}, {b, s * w}, {-1, 0});
            addLocalEdge(out, origin, u, v, {f, s * h}, {f, s * w}, {1, 0});
        }
        return out;
    }
    // A closed body behind the optic; the optic looks out through its front.
    addLocalEdge(out, origin, u, v, {b, -w}, {b, w}, {-1, 0});
    addLocalEdge(out, origin, u, v, {b, w}, {f, w}, {0, 1});
    addLocalEdge(out, origin, u, v, {b, -w}, {f, -w}, {0, -1});
    if (f < 0) {
        addLocalEdge(out, origin, u, v, {f, -w}, {f, w}, {1, 0});
        return out;
    }
    const double hh = std::min(h, w);
    addLocalEdge(out, origin, u, v, {f, hh}, {f, w}, {1, 0});
    addLocalEdge(out, origin, u, v, {f, -w}, {f, -hh}, {1, 0});
    addLocalEdge(out, origin, u, v, {0, hh}, {f, hh}, {0, -1});
    addLocalEdge(out, origin, u, v, {0, -hh}, {f, -hh}, {0, 1});
    return out;
}

}  // namespace

const char* mountName(MountKind kind) {
    switch (kind) {
        case MountKind::Default: return "Default";
        case MountKind::None: return "None";
        case MountKind::PostOnly: return "Post only";
        case MountKind::Fixed: return "Fixed mount";
        case MountKind::Kinematic: return "Kinematic mount";
        case MountKind::LensTube: return "Lens tube";
        case MountKind::DetectorHead: return "Detector head";
        case MountKind::Housing: return "Source housing";
        case MountKind::Custom: return "Custom rectangle";
    }
    return "Mount";
}

MountKind defaultMount(const Element& e) {
    switch (e.type) {
        case ElemType::Source:
            // A point source is a bare emitter on a post; a housing would shade its back half.
            return e.srcKind == SourceKind::Point ? MountKind::PostOnly : MountKind::Housing;
        case ElemType::Mirror: return MountKind::Kinematic;
        case ElemType::Grating: return e.gratingReflective ? MountKind::Kinematic : MountKind::Fixed;
        // Light crosses a splitter at a slant; a thin mount keeps the deep bore
        // of a kinematic one out of its way.
        case ElemType::BeamSplitter:
        case ElemType::Dichroic: return MountKind::Fixed;
        case ElemType::Detector: return MountKind::DetectorHead;
        case ElemType::Aperture:
        case ElemType::BeamBlock: return MountKind::PostOnly;
        case ElemType::Lens:
        case ElemType::Polarizer:
        case ElemType::WavePlate: return MountKind::Fixed;
    }
    return MountKind::PostOnly;
}

double postDiameter(bool metric) { return metric ? 12 : 12.7; }

MountBody mountBody(const Element& e, bool metric) {
    MountBody m;
    m.kind = e.mount == MountKind::Default ? defaultMount(e) : e.mount;
    m.sizeClass = sizeClassOf(e.size);
    m.throughBore = transmits(e);
    if (m.kind == MountKind::None) return m;
    if (m.kind == MountKind::Custom) {
        m.width = e.mountWidth;
        m.back = e.mountDepth / 2 - e.mountOffset;
        m.front = e.mountDepth / 2 + e.mountOffset;
        m.postU = e.mountOffset;
        m.boreBack = m.back;
        m.height = kCustomHeight;
        m.blocksLight = true;
        return m;
    }
    const MountRow& row = rowsOf(m.kind)[m.sizeClass];
    // Optics past 2 in take a body grown by their extra diameter.
    const double extra = std::max(0.0, e.size - 50.8 * 1.05) * (m.sizeClass == 2 ? 1 : 0);
    m.width = row.width + extra;
    m.back = row.back;
    m.front = row.front;
    m.postU = row.postU;
    m.boreBack = row.bore;
    m.height = row.height + extra / 2;
    if (m.kind == MountKind::PostOnly) {
        // The optic sits on the post; below beam height only the post is there.
        m.width = postDiameter(metric);
        m.back = m.front = postDiameter(metric) / 2;
        m.height = row.height + std::max(0.0, e.size / 2 - 25.4);
        return m;
    }
    m.blocksLight = true;
    m.width = std::max(m.width, e.size + 4);
    if (e.type == ElemType::BeamSplitter && e.cube && m.kind == MountKind::Fixed) {
        // A cube stands on a platform clamped from above: light passes over it.
        m.blocksLight = false;
        m.back = m.front = m.width / 2;
        return m;
    }
    if (m.kind == MountKind::Fixed || m.kind == MountKind::LensTube) {
        // The body holds the optic over its whole depth.
        double uMin, uMax, halfWidth;
        localBounds(e, uMin, uMax, halfWidth);
        m.back = std::max(m.back, -uMin + 1);
        m.front = std::max(m.front, uMax + 1);
        m.boreBack = m.back;
    }
    return m;
}

bool footprintOf(const Element& e, bool metric, Footprint& out) {
    out.body = mountBody(e, metric);
    if (out.body.kind == MountKind::None) return false;
    out.elementId = e.id;
    const Vec2 origin = elementOrigin(e);
    const Vec2 u = dirFromDeg(e.angle), v{-u.y, u.x};
    const MountBody& m = out.body;
    const double w = m.width / 2;
    out.corners = {toBench(origin, u, v, -m.back, -w), toBench(origin, u, v, m.front, -w),
                   toBench(origin, u, v, m.front, w), toBench(origin, u, v, -m.back, w)};
    out.post = origin + u * m.postU;
    out.edges = bodyEdges(m, e.size / 2, origin, u, v);
    return true;
}

std::vector<Footprint> footprints(const Scene& scene) {
    std::vector<Footprint> out;
    out.reserve(scene.elements.size());
    Footprint f;
    for (const Element& e : scene.elements)
        if (footprintOf(e, scene.hardware.metric, f)) out.push_back(f);
    return out;
}

}  // namespace lf
