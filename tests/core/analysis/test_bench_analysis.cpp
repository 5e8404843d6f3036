#include <gtest/gtest.h>

#include <string>

#include "core/analysis/bench_analysis.h"
#include "core/model/examples.h"

using namespace lf;

namespace {

// A beam walk in one line per run, stop and arrival.
std::string walked(const BeamTrace& beams) {
    std::string out;
    for (const BeamBranch& b : beams.branches) {
        out += b.label + "\n";
        for (const BeamRun& r : b.runs)
            out += " run " + std::to_string(r.a.x) + " " + std::to_string(r.a.y) + " " + std::to_string(r.b.x) + " " +
                   std::to_string(r.b.y) + "\n";
        for (const BeamStop& s : b.stops) out += " stop " + std::to_string(s.elementId) + "\n";
    }
    for (const auto& [id, list] : beams.arrivals)
        out += "arrivals " + std::to_string(id) + " " + std::to_string(list.size()) + "\n";
    for (const BeamClip& c : beams.clips) out += c.text + "\n";
    return out;
}

}  // namespace

// The beams walk the surfaces the trace before them built. With the mounts in
// the light that trace ran on a copy of the bench whose mount edges are
// detectors; the beams must still walk the bench itself.
TEST(BenchAnalysis, BeamsWalkTheBenchItself) {
    TraceWorkspace workspace;
    BenchAnalysis a;
    for (int i = 0; i < exampleCount(); ++i) {
        for (const bool mounts : {false, true}) {
            Scene s = makeExample(i);
            s.hardware.mountsBlockLight = mounts;
            analyzeBench(s, TraceSettings{}, false, workspace, a);
            EXPECT_EQ(walked(a.beams), walked(traceBeams(s, TraceSettings{})))
                << exampleName(i) << (mounts ? ", mounts" : "");
        }
    }
}
