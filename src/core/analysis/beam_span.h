#pragma once
// The optical path along a laser beam between two points, as the measure tool
// reads it: each point taken to the nearest place on a beam's central ray,
// and the stretch between them summed run by run with each medium's index.
#include <string>

#include "core/base/vec2.h"
#include "core/beams/beam_path.h"

namespace lf {

struct BeamSpan {
    bool found = false;
    Vec2 a, b;                // the two points on the beam
    double geometric_mm = 0;  // length along the beam
    double optical_mm = 0;    // the sum of index times length
    int laserId = 0;
    std::string label;        // the branch the later point lies on: the laser, then each split taken
};

// The point on any beam nearest p, no farther than reach (mm); false when none is.
bool nearestBeamPoint(const BeamTrace& beams, Vec2 p, double reach, Vec2& on);

// The stretch between a and b along one beam: both within reach (mm) of it,
// the later on the branch of the earlier or on one split from it. Where the
// beam passes a point more than once, the shortest such stretch. Not found
// when no one beam runs past both.
BeamSpan beamSpan(const BeamTrace& beams, Vec2 a, Vec2 b, double reach);

}  // namespace lf
