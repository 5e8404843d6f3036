#pragma once
// The whole bench check as the command line and the Python module give it:
// one list, so both always say the same.
#include <vector>

#include "core/analysis/bench_analysis.h"
#include "core/check/bench_check.h"
#include "core/check/stray_light.h"
#include "core/trace/bench_surfaces.h"

namespace lf {

// The check on the analysed trace, the Gaussian beams' clipping, the mounts'
// collisions and fit, and stray light above `stray_mW`, each marked expected
// as the scene says. `bench` is the surfaces the trace was made on.
std::vector<CheckItem> allFindings(const Scene& scene, const BenchSurfaces& bench, const BenchAnalysis& analysis,
                                   const TraceSettings& settings, double stray_mW = kStrayThreshold_mW);

}  // namespace lf
