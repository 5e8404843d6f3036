#pragma once
#include <vector>

namespace lf {

// An element a path meets, with the path from the source up to it.
struct PathStop {
    int elementId = 0;
    double length_mm = 0;  // along the ray
    double opl_mm = 0;     // optical path
};

// One beam on a detector: the rays of one source at one wavelength that took
// the same elements, read along its chief ray (the middle of the source's fan).
struct DetectorPath {
    int sourceId = 0;
    double wavelength = 0;      // nm
    double power_mW = 0;        // every ray of the beam
    double length_mm = 0;       // geometric, source to detector
    double opl_mm = 0;          // optical path, with the gratings' phase
    double groupDelay_ps = 0;   // NaN when a neighbouring wavelength does not arrive
    double gdd_fs2 = 0;         // group delay dispersion, NaN likewise
    std::vector<PathStop> stops;  // in order, the detector last
};

}  // namespace lf
