#pragma once
// Path lengths, delays and dispersion of the beams that reach a detector:
// what balances an interferometer or sets a pump–probe delay.
#include <vector>

#include "core/analysis/detector_path.h"
#include "core/model/scene.h"
#include "core/trace/bench_surfaces.h"
#include "core/trace/trace.h"

namespace lf {

// Speed of light, mm per fs.
constexpr double kLightMmPerFs = 2.99792458e-4;

// The beams among a detector's hits, strongest first (at most kMaxPaths),
// each followed again along its chief ray on the traced bench.
std::vector<DetectorPath> detectorPaths(const Scene& scene, const BenchSurfaces& bench, const TraceSettings& settings,
                                        int detectorId, const std::vector<DetHit>& hits);
constexpr size_t kMaxPaths = 12;

// The two strongest arms of one source and wavelength on a detector (paths
// sorted strongest first): their optical path difference, mm, and group delay
// difference, fs, the stronger minus the weaker. False when no source lights
// the detector by two arms.
bool armDifference(const std::vector<DetectorPath>& paths, double& opl_mm, double& delay_fs);

}  // namespace lf
