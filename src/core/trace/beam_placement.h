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

// A point on a traced ray and the ray's direction there; from and to are the
// ends of the straight run it lies on.
struct BeamPoint {
    bool found = false;
    Vec2 at;
    Vec2 dir{1, 0};
    Vec2 from, to;
};

// A straight run of a beam's axis: the central ray of a source's bundle (a
// laser's own axis), followed through the bench and every branch it splits
// into. halfWidth is half the width the source's bundle starts with.
struct BeamAxis {
    Vec2 a, b;
    double halfWidth = 0;
};

// The axes of every emitting source's beam. Mounts are not obstacles here.
std::vector<BeamAxis> beamAxes(const Scene& scene, const TraceSettings& settings);

// The nearest point of an axis to p, within its beam's half width plus pull (mm).
BeamPoint nearestAxis(const std::vector<BeamAxis>& axes, Vec2 p, double pull);

// The axis that runs nearest past e's origin (to within e's half size
// before or after the run), with the origin's foot on it; distance is how far
// off it the origin lies (mm), infinity when no axis runs past.
BeamPoint axisPast(const std::vector<BeamAxis>& axes, const Element& e, double& distance);
// An element this close to an axis sits on it (mm).
constexpr double kOnAxisMm = 0.01;

// The point of the beam's run nearest to p.
BeamPoint footOn(const BeamPoint& run, Vec2 p);

// Grid lines every pitch mm starting at first; pitch 0 for none.
struct GridLines {
    double pitch = 0;
    double first = 0;
};

// The beam's point slid along its run to where the run crosses the nearest
// grid line across the way it goes (a vertical line for a mostly horizontal
// run), staying on the run; a grid point within a hair of the run is taken
// exactly. Unchanged with no grid or no crossing on the run.
Vec2 alongToGrid(const BeamPoint& beam, const GridLines& grid);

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
// to the left or right. An angle within a hair of a whole degree is taken as
// that degree, so that folds of beams along the board's edges come out exact.
// False, and e unchanged, for kinds that meet no beam.
bool placeOnBeam(Element& e, const BeamPoint& beam, bool foldLeft);

}  // namespace lf
