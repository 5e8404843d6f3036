#include "core/trace/beam_placement.h"

#include <cmath>

#include "core/base/units.h"
#include "core/model/geometry.h"

namespace lf {

namespace {

double angleOf(Vec2 d) { return degrees(std::atan2(d.y, d.x)); }

Vec2 unit(Vec2 d) {
    const double len = length(d);
    return len > 0 ? Vec2{d.x / len, d.y / len} : Vec2{1, 0};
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

BeamPoint nearestBeam(const std::vector<Segment>& segments, Vec2 p, double reach) {
    BeamPoint best;
    double bestD2 = reach * reach;
    for (const Segment& s : segments) {
        if (s.power <= 0) continue;
        const Vec2 q = closestOn(s.a, s.b, p);
        const Vec2 d = q - p;
        const double d2 = dot(d, d);
        if (d2 <= bestD2 && length(s.b - s.a) > 0) {
            bestD2 = d2;
            best = {true, q, unit(s.b - s.a)};
        }
    }
    return best;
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
        best = {true, s.b, unit(s.b - s.a)};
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
    e.angle = angle;
    e.x = beam.at.x;
    e.y = beam.at.y;
    sanitize(e);
    return true;
}

}  // namespace lf
