/*
 * Traces a bench once, then derives the beams and each detector's statistics from that trace. The
 * ray trace comes first because the beam and path steps read the bench held in the workspace.
 */
#include "core/analysis/bench_analysis.h"
#include "core/analysis/path_figures.h"
#include "core/hardware/mount_trace.h"
#include "core/trace/bench_surfaces.h"

#include <algorithm>

namespace lf {

BenchAnalysis analyzeBench(const Scene& scene, const TraceSettings& settings, bool interference) {
    TraceWorkspace workspace;
    BenchAnalysis out;
    analyzeBench(scene, settings, interference, workspace, out);
    return out;
}

void analyzeBench(const Scene& scene, const TraceSettings& settings, bool interference, TraceWorkspace& workspace,
                  BenchAnalysis& out) {
    traceBench(scene, settings, workspace, out.trace);
    out.beams = traceBeams(workspace.bench(), settings);
    // Results are reused between calls, so entries of detectors no longer in the scene must go.
    out.detStats.clear();
    const std::vector<DetHit> none;
    for (const Element& e : scene.elements) {
        if (e.type != ElemType::Detector) continue;
        const auto it = out.trace.hits.find(e.id);
        // A detector with no hits still gets an entry, analyzed from the empty list.
        const std::vector<DetHit>& hits = it == out.trace.hits.end() ? none : it->second;
        DetStats& st = out.detStats[e.id] = analyzeDetector(scene, e, hits, interference);
        st.paths = detectorPaths(scene, workspace.bench(), settings, e.id, hits);
    }
}

double spectrumPeak(const DetStats& st) {
    if (st.spectrum.empty() || st.power <= 0) return 0;
    const auto top = std::max_element(st.spectrum.begin(), st.spectrum.end());
    if (*top <= 0) return 0;
    const double bin = (st.specMax - st.specMin) / double(st.spectrum.size());
    // The middle of the bin: with 600 bins over 400 to 1000 nm, bin 150 gives 550.5 nm. Equal
    // peaks give the shortest wavelength.
    return st.specMin + (double(top - st.spectrum.begin()) + 0.5) * bin;
}

}  // namespace lf
