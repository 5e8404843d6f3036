#pragma once
// One figure of one detector, read from a trace of a bench: what the
// sensitivity table differentiates and the tolerance runs' pass rules test.
#include <string>

#include "core/analysis/bench_analysis.h"
#include "core/analysis/detector_figures.h"
#include "core/model/scene.h"
#include "core/trace/trace.h"

namespace lf {

// The figure named `name` ("centroid_mm", or "centroid" without its unit);
// only figures that are real numbers. Null, with a reason, for any other.
const DetectorFigure* findDetectorFigure(const std::string& name, std::string* error = nullptr);

// The figure's name without its unit: "centroid" for "centroid_mm".
std::string figureWord(const DetectorFigure& figure);

// The detector named `ref` (or with that id); null, with a reason, when the
// bench has none.
const Element* findDetector(const Scene& scene, const std::string& ref, std::string* error = nullptr);

// The figure of a detector's analysis; NaN for a place or a width on a dark
// detector, where the analysis reads 0.
double figureReading(const DetectorFigure& figure, const DetStats& stats, const BeamTrace& beams, int detectorId);

// Traces benches one after another, reusing the tracer's memory.
struct DetectorReader {
    TraceSettings settings;
    bool interference = true;
    TraceWorkspace workspace;
    BenchAnalysis analysis;

    // The figure on a trace of `scene`; NaN where the detector reads nothing.
    double read(const Scene& scene, int detectorId, const DetectorFigure& figure);
};

}  // namespace lf
