/*
 * Runs the ray trace and the Gaussian beam trace of a scene and derives detector statistics from
 * the ray hits. Two helpers read out a spectrum's peak and the hole nearest a point.
 */
#include "core/bench_analysis.h"
#include "core/units.h"

#include <algorithm>
#include <cmath>

namespace lf {

BenchAnalysis analyzeBench(const Scene& scene, const TraceSettings& settings, bool interference) {
    BenchAnalysis out;
    out.trace = trace(scene, settings);
    out.beams = traceBeams(scene, settings);
    for (const Element& e : scene.elements) {
        if (e.type != ElemType::Detector) continue;
        // A detector without hits is still analysed, on an empty list, so it has an entry.
        const auto it = out.trace.hits.find(e.id);
        const std::vector<DetHit> none;
        out.detStats[e.id] = analyzeDetector(scene, e, it == out.trace.hits.end() ? none : it->second, interference);
    }
    return out;
}

double spectrumPeak(const DetStats& st) {
    if (st.spectrum.empty() || st.power <= 0) return 0;
    const auto top = std::max_element(st.spectrum.begin(), st.spectrum.end());
    if (*top <= 0) return 0;
    // The peak is the bin's centre: 300 bins over 400 to 700 with bin 132 highest give 532.5.
    const double bin = (st.specMax - st.specMin) / double(st.spectrum.size());
    return st.specMin + (double(top - st.spectrum.begin()) + 0.5) * bin;
}

HolePosition nearestHole(const Scene& scene, double xMm, double yMm) {
    // Holes sit at the centres of the whole-inch squares.
    auto index = [](double mm, int count) {
        const double i = std::floor(mm / kMmPerInch);
        // Clamped to the board, then counted from 1: 30 mm falls in hole 2.
        return int(std::clamp(i, 0.0, double(std::max(count, 1) - 1))) + 1;
    };
    return {index(xMm, scene.boardWidth), index(yMm, scene.boardDepth)};
}

}  // namespace lf
