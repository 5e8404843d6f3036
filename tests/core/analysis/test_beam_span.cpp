#include "core/analysis/beam_span.h"

#include <gtest/gtest.h>

#include "core/model/catalog.h"
#include "support/builders.h"

using namespace lf;
using namespace lf::testing;

namespace {

// A 10 mm glass plate square to a laser's beam: a lens whose faces are all but flat.
Element plate(double x, double y) {
    Element e = at(lensOfGlass(1.5168, 64.17), x, y);
    e.lShape = LensShape::Biconvex;
    e.r1 = e.r2 = 1e7;
    e.thickness = 10;
    e.size = 25;
    return e;
}

}  // namespace

// Through a plate of thickness t and index n the optical path between two
// points on the beam is their distance plus (n − 1) t; the points may lie a
// little off the beam and in either order.
TEST(BeamSpan, GlassPlateAddsItsExtraPath) {
    const Scene s = bench({at(source(SourceKind::Laser, 5), 50, 200), plate(150, 200),
                           elementAt(ElemType::BeamBlock, 300, 200, 180)});
    const BeamTrace beams = traceBeams(s, TraceSettings{});
    ASSERT_FALSE(beams.branches.empty());
    const double n = lensIndex(s.elements[1], beams.branches[0].wavelength);
    for (const bool swapped : {false, true}) {
        SCOPED_TRACE(swapped ? "end to start" : "start to end");
        Vec2 a{100, 200.4}, b{250, 199.7};
        if (swapped) std::swap(a, b);
        const BeamSpan span = beamSpan(beams, a, b, 1);
        ASSERT_TRUE(span.found);
        EXPECT_NEAR(span.geometric_mm, 150, 1e-9);
        EXPECT_NEAR(span.optical_mm, 150 + (n - 1) * 10, 1e-9);
        EXPECT_NEAR(span.a.y, 200, 1e-9) << "taken onto the beam";
        EXPECT_NEAR(span.a.x, a.x, 1e-9);
        EXPECT_EQ(span.laserId, 1);
        EXPECT_EQ(span.label, s.elements[0].name);
    }
    // Both points inside the glass: n times their distance.
    const BeamSpan inside = beamSpan(beams, {147, 200}, {153, 200}, 1);
    ASSERT_TRUE(inside.found);
    EXPECT_NEAR(inside.optical_mm, 6 * n, 1e-9);

    Vec2 on;
    EXPECT_TRUE(nearestBeamPoint(beams, {200, 200.5}, 1, on));
    EXPECT_NEAR(on.y, 200, 1e-9);
    EXPECT_FALSE(nearestBeamPoint(beams, {200, 202}, 1, on)) << "beyond reach";
    EXPECT_FALSE(beamSpan(beams, {100, 200}, {200, 230}, 1).found) << "the end off every beam";
}

// A splitter's two outputs are two beams: a point on the input reaches
// either, but the two outputs are not on one path; nor are two lasers.
TEST(BeamSpan, OnlyAlongOneBeamsPath) {
    Element splitter = elementAt(ElemType::BeamSplitter, 200, 200, 135);
    const Scene s = bench({at(source(SourceKind::Laser, 5), 50, 200), splitter,
                           at(source(SourceKind::Laser, 5), 50, 100)});
    const BeamTrace beams = traceBeams(s, TraceSettings{});
    const Vec2 input{100, 200}, transmitted{300, 200}, reflected{200, 300};
    const BeamSpan up = beamSpan(beams, input, reflected, 1);
    ASSERT_TRUE(up.found);
    EXPECT_NEAR(up.geometric_mm, 200, 1e-6);
    EXPECT_NE(up.label, s.elements[0].name) << "the reflected branch names the split";
    EXPECT_NEAR(beamSpan(beams, transmitted, input, 1).geometric_mm, 200, 1e-6);
    EXPECT_FALSE(beamSpan(beams, transmitted, reflected, 1).found);
    EXPECT_FALSE(beamSpan(beams, input, {150, 100}, 1).found) << "the second laser's beam";
}
