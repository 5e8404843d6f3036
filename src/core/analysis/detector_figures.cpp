/*
 * Reads single figures from a detector's results: the strongest beam's diameter and path values,
 * and the difference between two arms. A figure that cannot be read comes back as NaN, and the
 * matching bool functions let a caller ask beforehand. The path figures take the front of the
 * list, so they depend on it being sorted strongest first.
 */
#include "core/analysis/detector_figures.h"

#include <cmath>
#include <limits>

#include "core/analysis/path_figures.h"

namespace lf {

double beamDiameter(const BeamTrace& beams, int detectorId) {
    const auto it = beams.arrivals.find(detectorId);
    if (it == beams.arrivals.end() || it->second.empty()) return std::numeric_limits<double>::quiet_NaN();
    // The arrivals are searched in full, with no order assumed; on equal power the earlier one
    // stays.
    const BeamArrival* strongest = &it->second.front();
    for (const BeamArrival& a : it->second)
        if (a.stop.power > strongest->stop.power) strongest = &a;
    return 2 * strongest->stop.t.radius;
}

double strongestPath(const DetStats& stats, double DetectorPath::*figure) {
    return stats.paths.empty() ? std::numeric_limits<double>::quiet_NaN() : stats.paths.front().*figure;
}

bool hasPaths(const DetStats& stats) { return !stats.paths.empty(); }

bool hasDelay(const DetStats& stats) {
    return !stats.paths.empty() && std::isfinite(stats.paths.front().groupDelay_ps);
}

double armFigure(const DetStats& stats, bool delay) {
    double opl = 0, delay_fs = 0;
    if (!armDifference(stats.paths, opl, delay_fs)) return std::numeric_limits<double>::quiet_NaN();
    return delay ? delay_fs : opl;
}

bool hasArms(const DetStats& stats) {
    double opl = 0, delay_fs = 0;
    return armDifference(stats.paths, opl, delay_fs);
}

std::vector<std::string> detectorFigureNames() {
    std::vector<std::string> out;
    for (const DetectorFigure& f : kDetectorFigures)
        if (f.swept) out.emplace_back(f.name);
    return out;
}

}  // namespace lf
