#include "core/analysis/detector_figures.h"

#include <limits>

namespace lf {

double beamDiameter(const BeamTrace& beams, int detectorId) {
    const auto it = beams.arrivals.find(detectorId);
    if (it == beams.arrivals.end() || it->second.empty()) return std::numeric_limits<double>::quiet_NaN();
    const BeamArrival* strongest = &it->second.front();
    for (const BeamArrival& a : it->second)
        if (a.stop.power > strongest->stop.power) strongest = &a;
    return 2 * strongest->stop.t.radius;
}

std::vector<std::string> detectorFigureNames() {
    std::vector<std::string> out;
    for (const DetectorFigure& f : kDetectorFigures)
        if (f.swept) out.emplace_back(f.name);
    return out;
}

}  // namespace lf
