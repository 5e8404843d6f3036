#pragma once
// Stray light, as a laser-safety review walks the bench: every beam above a
// power that leaves the board, or ends on an element that is not made to
// take it (anything but a beam block or a detector).
#include <vector>

#include "core/check/bench_check.h"
#include "core/model/scene.h"
#include "core/trace/bench_surfaces.h"
#include "core/trace/trace.h"

namespace lf {

constexpr double kStrayThreshold_mW = 1;
// The most the check window's threshold goes to: past any laser on a bench.
constexpr double kStrayThresholdMax_mW = 1e6;

// Adds a StrayLight finding per such beam (one source's rays that took the
// same path), and per path by which light returns into a laser's exit (above
// a thousandth of its source's power), strongest first.
void addStrayLight(std::vector<CheckItem>& items, const Scene& scene, const BenchSurfaces& bench,
                   const TraceSettings& settings, double threshold_mW = kStrayThreshold_mW);

}  // namespace lf
