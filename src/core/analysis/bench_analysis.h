#pragma once
#include <map>

#include "core/analysis/detector.h"
#include "core/beams/beam_path.h"
#include "core/model/scene.h"
#include "core/trace/trace.h"

namespace lf {

// One trace of a bench and the analysis of each of its detectors, as the
// program's window shows them.
struct BenchAnalysis {
    TraceResult trace;
    std::map<int, DetStats> detStats;
    BeamTrace beams;
};

BenchAnalysis analyzeBench(const Scene& scene, const TraceSettings& settings, bool interference);
// The same into `out`, reusing its memory and the workspace's. Without
// `paths` the detectors' path figures stay empty: they re-trace each beam's
// chief ray, and a sweep's rows carry none of them.
void analyzeBench(const Scene& scene, const TraceSettings& settings, bool interference, TraceWorkspace& workspace,
                  BenchAnalysis& out, bool paths = true);

// Wavelength of the strongest spectrum bin, nm; 0 when nothing was received.
double spectrumPeak(const DetStats& st);

}  // namespace lf
