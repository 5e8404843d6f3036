#pragma once
// The Gaussian beam of every laser, carried along its central ray and each
// branch that ray splits into: an analytic companion to the trace.
#include <map>
#include <string>
#include <vector>

#include "core/base/vec2.h"
#include "core/beams/gaussian_beam.h"
#include "core/model/scene.h"
#include "core/trace/trace.h"

namespace lf {

// A straight run of a beam's central ray, with the beam as it starts the run.
struct BeamRun {
    Vec2 a, b;
    BeamQ qT, qS;         // reduced parameters at a: in the bench plane, across it
    double index = 1;     // medium
    double distance = 0;  // mm along the central ray from the laser to a
    bool jump = false;    // between the nodal planes of an ideal lens: the beam is held as it is
};

// The beam where it meets an element, before the element acts on it.
struct BeamStop {
    int elementId = 0;
    Vec2 at;
    double distance = 0;  // mm along the central ray from the laser
    double power = 0;     // mW arriving
    PlaneFigures t, s;    // in the bench plane, across it
};

// A waist between two elements.
struct BeamWaist {
    Vec2 at;
    double distance = 0;  // mm along the central ray from the laser
    double radius = 0;
    bool tangential = true;  // the waist of the bench plane, else of the plane across it
};

// A laser's beam from the laser or from the element where it split, to where
// it ends or splits again.
struct BeamBranch {
    int laserId = 0;
    int parent = -1;    // the branch it split from, -1 for the laser's own
    std::string label;  // the laser's name, then each split taken
    double wavelength = 0;
    double m2 = 1;
    double power = 0;  // mW at the start
    std::vector<BeamRun> runs;
    std::vector<BeamStop> stops;
    std::vector<BeamWaist> waists;
};

// A laser beam on a detector's face.
struct BeamArrival {
    int branch = 0;  // index into BeamTrace::branches
    double pos = 0;  // mm across the detector from its centre
    BeamStop stop;
};

// An element whose clear half-aperture is less than 1.5 times the beam's
// radius there.
struct BeamClip {
    int elementId = 0;
    int branch = 0;
    Vec2 at;
    std::string text;         // one line: the element, the beam and how much it loses
    double lostFraction = 0;  // share of the arriving power that misses the element
    double lost_mW = 0;
};

struct LaserBeamOf {
    int laserId = 0;
    LaserBeam beam;
};

struct BeamTrace {
    std::vector<LaserBeamOf> lasers;  // one per laser and wavelength, in scene order
    std::vector<BeamBranch> branches;
    std::map<int, std::vector<BeamArrival>> arrivals;  // by detector id
    std::vector<BeamClip> clips;
};

struct BenchSurfaces;

// onlyLaser limits the walk to one laser's beams (0 for every laser).
BeamTrace traceBeams(const Scene& scene, const TraceSettings& settings, int onlyLaser = 0);
// The same on the surfaces a trace of the bench built (TraceWorkspace::bench).
BeamTrace traceBeams(const BenchSurfaces& bench, const TraceSettings& settings, int onlyLaser = 0);

// The beam of a run at s mm from its start.
PlaneFigures figuresAlong(const BeamBranch& branch, const BeamRun& run, double s, bool tangential);

// A clear half-aperture below this many beam radii clips the beam.
constexpr double kClipMargin = 1.5;

}  // namespace lf
