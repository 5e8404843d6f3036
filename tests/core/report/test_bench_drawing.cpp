#include "core/report/bench_drawing.h"

#include <gtest/gtest.h>

#include <set>

#include "core/analysis/bench_analysis.h"
#include "core/hardware/mounts.h"
#include "core/model/board_grid.h"
#include "core/model/examples.h"
#include "core/report/bench_model.h"

namespace lf {
namespace {

// Every example's drawing: every layer in use, one post circle at each
// footprint's post, one hole circle per board hole, and the Gaussian
// envelopes only when asked for.
TEST(BenchDrawing, ExamplesDrawEveryPartOnItsLayer) {
    for (int i = 0; i < exampleCount(); ++i) {
        SCOPED_TRACE(exampleName(i));
        const Scene scene = makeExample(i);
        const BenchAnalysis a = analyzeBench(scene, TraceSettings{}, true);
        const BenchDrawing d = benchDrawing(scene, a.trace);
        std::set<DrawingLayer> used;
        for (const DrawingLine& l : d.lines) used.insert(l.layer);
        for (const DrawingCircle& c : d.circles) used.insert(c.layer);
        for (const DrawingText& t : d.texts) used.insert(t.layer);
        EXPECT_EQ(int(used.size()), kDrawingLayers);

        std::vector<Vec2> posts;
        int holes = 0;
        for (const DrawingCircle& c : d.circles) {
            if (c.layer == DrawingLayer::Posts) posts.push_back(c.centre);
            if (c.layer == DrawingLayer::Holes) ++holes;
        }
        const std::vector<Footprint> feet = footprints(scene);
        ASSERT_EQ(posts.size(), feet.size());
        for (size_t k = 0; k < feet.size(); ++k) EXPECT_LT(length(posts[k] - feet[k].post), 1e-9);
        EXPECT_EQ(holes,
                  holeCount(scene.hardware, boardWidthMm(scene)) * holeCount(scene.hardware, boardDepthMm(scene)));

        const size_t withEnvelopes = benchDrawing(scene, a.trace, &a.beams).lines.size();
        EXPECT_EQ(withEnvelopes > d.lines.size(), !a.beams.branches.empty());
    }
}

// The solids stand on the board: holders from its top face, each optic's
// centre at beam height, and one optic per element.
TEST(BenchModel, HardwareStandsAtBeamHeight) {
    const Scene scene = makeExample(ExampleId::Michelson);
    const BenchModel m = benchModel(scene, TraceSettings{});
    EXPECT_DOUBLE_EQ(m.width, boardWidthMm(scene));
    ASSERT_GE(m.parts.size(), scene.elements.size());
    for (size_t i = 0; i < scene.elements.size(); ++i) {
        SCOPED_TRACE(scene.elements[i].name);
        EXPECT_EQ(m.parts[i].name, scene.elements[i].name);
        int optics = 0;
        for (const ModelSolid& s : m.parts[i].solids) {
            if (s.name == "optic") {
                ++optics;
                EXPECT_NEAR(s.rod.base.z, beamHeight(scene.hardware), 1e-9);
            }
            if (s.name == "post holder" || s.name == "post") {
                EXPECT_GE(s.rod.base.z, -1e-9) << s.name;
            }
        }
        EXPECT_EQ(optics, 1);
    }
    EXPECT_EQ(m.parts.back().name, "Beam path");
}

}  // namespace
}  // namespace lf
