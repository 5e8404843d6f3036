#pragma once
// Mode matching: sliding a lens along the laser beam it stands on until the
// beam's waist falls where it is wanted.
#include <string>
#include <vector>

#include "core/base/vec2.h"
#include "core/beams/beam_path.h"
#include "core/model/scene.h"
#include "core/trace/trace.h"

namespace lf {

// Where the waist should fall: on an element the beam meets after the lens,
// or, with no element, this many mm past the lens.
struct WaistTarget {
    int elementId = 0;
    double distance = 100;
};

struct WaistPlacement {
    bool ok = false;
    std::string message;                        // why no place was found
    Vec2 position;                              // the lens's new x and y
    double shift = 0;                           // mm along the beam, positive downstream
    double waistRadiusT = 0, waistRadiusS = 0;  // of the waist it gives: in the bench plane, across it
};

// The branch and stop where a laser beam first meets the element; false when none does.
bool findOnBeam(const BeamTrace& beams, int elementId, int& branch, int& stop);

// How far the waist of the bench plane lies from the target (positive: the
// target comes first), with the waist's radii; NaN when the beam does not
// meet the lens, or the target after it.
double waistMiss(const BeamTrace& beams, int lensId, const WaistTarget& target, double* radiusT = nullptr,
                 double* radiusS = nullptr);

// The elements the beam meets after the lens (on its branch and the branches
// that split from it), each once, in the order met.
std::vector<int> elementsAfter(const BeamTrace& beams, int lensId);

// The lens position nearest to the present one, between its neighbours on
// the beam, that puts the waist (of the bench plane) at the target.
WaistPlacement placeForWaist(const Scene& scene, const TraceSettings& settings, int lensId, const WaistTarget& target);

}  // namespace lf
