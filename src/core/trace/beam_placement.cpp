#include "core/trace/beam_placement.h"

#include <cmath>
#include <limits>

#include "core/base/units.h"
#include "core/model/geometry.h"

namespace lf {

namespace {

double angleOf(Vec2 d) { return degrees(std::atan2(d.y, d.x)); }

Vec2 unit(Vec2 d) {
    const double len = length(d);
    return len > 0 ? Vec2{d.x / len, d.y / len} : Vec2{1, 0};
}

// A grid point or whole degree this close counts as exact: far below what
// the bench can hold, far above rounding in the trace.
constexpr double kHairMm = 1e-6, kHairDeg = 1e-6;
// A crossing this share of a run past its ends still lies on it.
constexpr double kRunEnds = 1e-9;

// The grid line nearest to v; halves go away from zero.
double nearestLine(double v, const GridLines& grid) {
    return std::round((v - grid.first) / grid.pitch) * grid.pitch + grid.first;
}

double wholeIfNear(double deg) {
    const double whole = std::round(deg);
    return std::fabs(deg - whole) < kHairDeg ? whole : deg;
}

// The nearest point of segment ab to p.
Vec2 closestOn(Vec2 a, Vec2 b, Vec2 p) {
    const Vec2 ab = b - a;
    const double len2 = dot(ab, ab);
    if (len2 <= 0) return a;
    double t = dot(p - a, ab) / len2;
    t = t < 0 ? 0 : t > 1 ? 1 : t;
    return a + t * ab;
}

}  // namespace

BeamMeeting beamMeeting(const Element& e) {
    switch (e.type) {
        case ElemType::Source: return BeamMeeting::None;
        case ElemType::Mirror:
        case ElemType::BeamSplitter:
        case ElemType::Dichroic: return BeamMeeting::Fold;
        case ElemType::Grating: return e.gratingReflective ? BeamMeeting::Fold : BeamMeeting::Face;
        case ElemType::Lens:
        case ElemType::Detector:
        case ElemType::Aperture:
        case ElemType::BeamBlock:
        case ElemType::Polarizer:
        case ElemType::WavePlate: return BeamMeeting::Face;
    }
    return BeamMeeting::Face;
}

std::vector<BeamAxis> beamAxes(const Scene& scene, const TraceSettings& settings) {
    std::vector<BeamAxis> axes;
    TraceSettings one = settings;
    one.threads = 1;
    for (const Element& src : scene.elements) {
        if (src.type != ElemType::Source || !(src.power_mW > 0)) continue;
        // The source alone, as its one central ray: a single ray of a beam or a
        // point source leaves along the axis; an area source is its centre point.
        Scene alone = scene;
        for (Element& e : alone.elements)
            if (e.type == ElemType::Source && e.id != src.id) e.power_mW = 0;
        Element& central = *alone.find(src.id);
        central.rays = 1;
        if (central.srcKind == SourceKind::DiffuseArea) central.srcKind = SourceKind::Point;
        const double halfWidth = src.srcKind == SourceKind::Point ? 0 : src.size / 2;
        const TraceResult r = trace(alone, one);
        for (const Segment& seg : r.segments)
            if (seg.power > 0 && length(seg.b - seg.a) > 0) axes.push_back({seg.a, seg.b, halfWidth});
    }
    return axes;
}

BeamPoint nearestAxis(const std::vector<BeamAxis>& axes, Vec2 p, double pull) {
    BeamPoint best;
    double bestD = 0;
    for (const BeamAxis& ax : axes) {
        const Vec2 q = closestOn(ax.a, ax.b, p);
        const double d = length(q - p);
        if (d > ax.halfWidth + pull || (best.found && d >= bestD)) continue;
        bestD = d;
        best = {true, q, unit(ax.b - ax.a), ax.a, ax.b};
    }
    return best;
}

BeamPoint axisPast(const std::vector<BeamAxis>& axes, const Element& e, double& distance) {
    const Vec2 o = elementOrigin(e);
    const double reach = e.size / 2 + 1;
    BeamPoint best;
    distance = std::numeric_limits<double>::infinity();
    for (const BeamAxis& ax : axes) {
        const double len = length(ax.b - ax.a);
        if (len <= 0) continue;
        const Vec2 dir = (1 / len) * (ax.b - ax.a);
        const double along = dot(o - ax.a, dir);
        const double off = std::fabs(cross(dir, o - ax.a));
        if (along < -reach || along > len + reach || off >= distance) continue;
        distance = off;
        best = {true, ax.a + along * dir, dir, ax.a, ax.b};
    }
    return best;
}

BeamPoint footOn(const BeamPoint& run, Vec2 p) {
    BeamPoint foot = run;
    foot.at = closestOn(run.from, run.to, p);
    return foot;
}

Vec2 alongToGrid(const BeamPoint& beam, const GridLines& grid) {
    const Vec2 d = beam.to - beam.from;
    if (!beam.found || grid.pitch <= 0 || length(d) <= 0) return beam.at;
    // Across the way the run goes most, so that each grid line crosses it once.
    const bool alongX = std::fabs(d.x) >= std::fabs(d.y);
    const double c = alongX ? beam.at.x : beam.at.y;
    const double c0 = alongX ? beam.from.x : beam.from.y, dc = alongX ? d.x : d.y;
    const double nearest = nearestLine(c, grid);
    Vec2 p = beam.at;
    double bestGap = std::numeric_limits<double>::infinity();
    for (int k : {0, -1, 1}) {
        const double line = nearest + k * grid.pitch;
        const double t = (line - c0) / dc;
        if (t < -kRunEnds || t > 1 + kRunEnds || std::fabs(line - c) >= bestGap) continue;
        bestGap = std::fabs(line - c);
        p = beam.from + t * d;
        (alongX ? p.x : p.y) = line;
    }
    const Vec2 onGrid{nearestLine(p.x, grid), nearestLine(p.y, grid)};
    return length(onGrid - p) < kHairMm ? onGrid : p;
}

BeamPoint beamInto(const std::vector<Segment>& segments, const Element& e) {
    // A ray ends on the element when its end lies within the element's reach
    // of its centre, and it arrives from outside that reach.
    const Vec2 o = elementOrigin(e);
    const double reach = e.size / 2 + 1;
    BeamPoint best;
    float strongest = 0;
    for (const Segment& s : segments) {
        if (s.power <= strongest || length(s.b - o) > reach || length(s.a - o) <= reach) continue;
        strongest = s.power;
        best = {true, s.b, unit(s.b - s.a), s.a, s.b};
    }
    return best;
}

bool onLeftOf(const BeamPoint& beam, Vec2 p) { return cross(beam.dir, p - beam.at) > 0; }

double faceAngle(const Element& e, Vec2 dir) {
    // Lenses, transmission gratings and polarization optics take the light on
    // their front (along +u); detectors, stops and blocks look along +u.
    switch (e.type) {
        case ElemType::Lens:
        case ElemType::Polarizer:
        case ElemType::WavePlate: return angleOf(dir);
        case ElemType::Grating:
            if (!e.gratingReflective) return angleOf(dir);
            return angleOf(-dir);
        case ElemType::Source:
        case ElemType::Mirror:
        case ElemType::BeamSplitter:
        case ElemType::Dichroic:
        case ElemType::Detector:
        case ElemType::Aperture:
        case ElemType::BeamBlock: return angleOf(-dir);
    }
    return angleOf(-dir);
}

Vec2 foldedDirection(Vec2 dir, bool left) { return left ? Vec2{-dir.y, dir.x} : Vec2{dir.y, -dir.x}; }

double foldAngle(Vec2 dir, bool left) {
    // The reflecting face's normal halves the turn from the beam back to its new way.
    return angleOf(foldedDirection(dir, left) - dir);
}

bool placeOnBeam(Element& e, const BeamPoint& beam, bool foldLeft) {
    const BeamMeeting meeting = beamMeeting(e);
    if (meeting == BeamMeeting::None || !beam.found) return false;
    const double angle = meeting == BeamMeeting::Fold ? foldAngle(beam.dir, foldLeft) : faceAngle(e, beam.dir);
    // A lens standing on a nodal point has its centre on its axis too, so
    // the beam runs through the lens either way.
    e.angle = wholeIfNear(angle);
    e.x = beam.at.x;
    e.y = beam.at.y;
    sanitize(e);
    return true;
}

}  // namespace lf
