#include <gtest/gtest.h>

#include "core/check/stray_light.h"
#include "core/model/board_grid.h"
#include "core/trace/bench_surfaces.h"
#include "support/builders.h"

using namespace lf;
using namespace lf::testing;

namespace {

std::vector<CheckItem> strayOf(const Scene& s, double threshold_mW = kStrayThreshold_mW) {
    BenchSurfaces bench;
    bench.build(s, TraceSettings{});
    std::vector<CheckItem> items;
    addStrayLight(items, s, bench, TraceSettings{}, threshold_mW);
    return items;
}

Element laser(double power_mW) {
    Element e = at(source(SourceKind::Laser, 5), 100, 200);
    e.power_mW = power_mW;
    return e;
}

}  // namespace

// A 5 mW beam off the board's right edge is one stray line, with where it
// leaves and its heading; a beam block takes it, and a weaker beam is below
// the threshold.
TEST(StrayLight, BeamsThatLeaveOrEndOnAnOptic) {
    const Scene open = bench({laser(5)});
    const std::vector<CheckItem> items = strayOf(open);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].kind, CheckKind::StrayLight);
    EXPECT_NEAR(items[0].lost_mW, 5, 1e-9);
    EXPECT_NEAR(items[0].at.x, boardWidthMm(open), 1e-9);
    EXPECT_NEAR(items[0].at.y, 200, 1e-9);
    EXPECT_NE(items[0].text.find("leaves the board"), std::string::npos) << items[0].text;
    EXPECT_NE(items[0].text.find("heading 0\u00b0"), std::string::npos) << items[0].text;

    EXPECT_TRUE(strayOf(bench({laser(5), elementAt(ElemType::BeamBlock, 300, 200)})).empty());
    EXPECT_TRUE(strayOf(bench({laser(0.5)})).empty());
    EXPECT_EQ(strayOf(bench({laser(0.5)}), 0.1).size(), 1u);

    // Folded off the board's top edge, the beam is named by the mirror that sent it there.
    const Scene folded = bench({laser(5), at(mirror(MirrorShape::Flat, true, 50), 300, 200, 135)});
    const std::vector<CheckItem> off = strayOf(folded);
    ASSERT_EQ(off.size(), 1u);
    EXPECT_EQ(off[0].elementId, 2);
    EXPECT_EQ(off[0].otherId, 1);
    EXPECT_NEAR(off[0].at.y, boardDepthMm(folded), 1e-9);
    EXPECT_NEAR(off[0].dir.y, 1, 1e-9);
    EXPECT_EQ(off[0].text.find(folded.elements[1].name + ": "), 0u) << off[0].text;
    EXPECT_NE(off[0].text.find("from " + folded.elements[0].name + " leaves the board"), std::string::npos)
        << off[0].text;

    // A mirror met from its back ends the beam on an optic.
    const Scene back = bench({laser(5), elementAt(ElemType::Mirror, 300, 200, 0)});
    const std::vector<CheckItem> onMirror = strayOf(back);
    ASSERT_EQ(onMirror.size(), 1u);
    EXPECT_EQ(onMirror[0].elementId, 2);
    EXPECT_NE(onMirror[0].text.find("ends on it"), std::string::npos) << onMirror[0].text;
}

// A mirror square to a laser sends the beam straight back into it, named with
// the element that returned it; tilted, the light goes elsewhere.
TEST(StrayLight, LightBackIntoTheLaser) {
    Element parallel = laser(5);
    parallel.divergence_mrad = 0;  // so that every ray comes back inside the exit
    const Scene square = bench({parallel, at(mirror(MirrorShape::Flat, true, 200), 300, 200, 180)});
    bool found = false;
    for (const CheckItem& c : strayOf(square)) {
        if (c.text.find("returns into") == std::string::npos) continue;
        found = true;
        EXPECT_EQ(c.elementId, 1);
        EXPECT_EQ(c.otherId, 2);
        EXPECT_NEAR(c.lost_mW, 5 * 0.97, 1e-9);
        EXPECT_NE(c.text.find("via " + square.elements[1].name + ": an isolator or a tilt may be needed"),
                  std::string::npos)
            << c.text;
    }
    EXPECT_TRUE(found);
    const Scene tilted = bench({parallel, at(mirror(MirrorShape::Flat, true, 200), 300, 200, 170)});
    for (const CheckItem& c : strayOf(tilted)) EXPECT_EQ(c.text.find("returns into"), std::string::npos) << c.text;
}
