#pragma once
#include <vector>

#include "core/analysis/detector_path.h"
#include "core/model/scene.h"
#include "core/trace/trace.h"

namespace lf {

// What a line sensor reads from the rays that reached it.
struct DetStats {
    struct PerWl {
        double wavelength = 0;
        double power = 0;
        double centroid = 0;
    };

    double power = 0;
    double centroid = 0;
    double rmsWidth = 0;
    double fwhm = 0;
    double peakIrradiance = 0;
    int rays = 0;
    double wlMin = 0, wlMax = 0;
    std::vector<float> profile, profileR, profileG, profileB;
    std::vector<PerWl> perWl;
    double powerIncoherent = 0;
    bool coherent = false;
    double visibility = 0;
    int beams = 0;
    bool polValid = false;
    double s1 = 0, s2 = 0, s3 = 0;
    double dop = 0;
    double ellipseAngle = 0;
    double ellipticity = 0;
    std::vector<float> spectrum;
    double specMin = 0, specMax = 0;
    bool dispValid = false;
    bool dispMirrored = false;
    double wlLeft = 0, wlRight = 0;
    // The beams that reach it, strongest first (filled by analyzeBench, path_figures.h).
    std::vector<DetectorPath> paths;
};

DetStats analyzeDetector(const Scene& scene, const Element& detector, const std::vector<DetHit>& hits,
                         bool interference);

}  // namespace lf
