#pragma once
#include <vector>

#include "core/base/vec2.h"
#include "core/model/scene.h"
#include "core/trace/trace.h"

namespace lf {

// How an element set on a beam meets it: turned to fold the beam by 90°
// (mirrors, splitters, dichroics, reflection gratings), standing square and
// facing it (every other kind), or not at all (sources).
enum class BeamMeeting { None, Fold, Face };
BeamMeeting beamMeeting(const Element& e);

// A point on a traced ray and the ray's direction there.
struct BeamPoint {
    bool found = false;
    Vec2 at;
    Vec2 dir{1, 0};
};

// The point of any drawn ray nearest to p, within reach (mm).
BeamPoint nearestBeam(const std::vector<Segment>& segments, Vec2 p, double reach);

// The beam that arrives at an element: the strongest ray ending on it.
BeamPoint beamInto(const std::vector<Segment>& segments, const Element& e);

// Whether p lies to the left of a beam heading along dir through at.
bool onLeftOf(const BeamPoint& beam, Vec2 p);

// The angle that turns e square to a beam heading along dir, its working
// face toward the light.
double faceAngle(const Element& e, Vec2 dir);
// The angle that folds a beam heading along dir by 90° to its left or right.
double foldAngle(Vec2 dir, bool left);
// Where a folded beam heads.
Vec2 foldedDirection(Vec2 dir, bool left);

// Sets e on the beam at its point, turned as its kind meets a beam; folds go
// to the left or right. False, and e unchanged, for kinds that meet no beam.
bool placeOnBeam(Element& e, const BeamPoint& beam, bool foldLeft);

}  // namespace lf
