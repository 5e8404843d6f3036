/*
 * Drives the measure tool with simulated mouse moves and clicks, then reads back its state, end
 * points and labels. Clicks take a line from empty through started to finished and back to empty,
 * and where an end lands depends on Alt and on what lies near the mouse. The last test sends a
 * laser through glass and checks the measured ends against the span computed from the same trace.
 */
#include <cmath>
#include <string>

#include "canvas_fixture.h"
#include "core/analysis/beam_span.h"
#include "core/model/catalog.h"
#include "core/report/canvas_text.h"

namespace {
const lf::Vec2 kSpot{266.7, 165.1};
}

TEST_F(CanvasTest, MeasureClicksCycleThroughTheThreeStates) {
    load({});
    h.app.tools.tool = Tool::Measure;
    h.setMods(ImGuiMod_Alt);
    const ImVec2 a = at({100, 100}), b = at({200, 150});
    h.click(a);
    EXPECT_EQ(h.app.tools.measure.state, MeasureState::Started);
    h.mouseMove(b);
    EXPECT_NEAR(h.app.tools.measure.b.x, benchAt(b).x, 1e-9) << "the end follows the mouse";
    h.click(b);
    EXPECT_EQ(h.app.tools.measure.state, MeasureState::Finished);
    // Moving the mouse back onto the start would drag the second end along if the second click had
    // not fixed it.
    h.mouseMove(a);
    EXPECT_NEAR(h.app.tools.measure.a.x, benchAt(a).x, 1e-9);
    EXPECT_NEAR(h.app.tools.measure.b.y, benchAt(b).y, 1e-9) << "a placed end stays";
    EXPECT_EQ(h.app.tools.measure.labelA, "");
    EXPECT_EQ(h.app.tools.measure.labelB, "");
    EXPECT_FALSE(h.app.tools.measure.hover.snapped) << "Alt: free";
    h.click(b);
    EXPECT_EQ(h.app.tools.measure.state, MeasureState::Empty);
    h.setMods(0);
}

TEST_F(CanvasTest, MeasureEndsSnapToNamedPointsEdgesAndGrid) {
    lf::Element det = elementAt(lf::ElemType::Detector, kSpot.x, kSpot.y);
    det.size = 100;
    load({det});
    h.app.tools.tool = Tool::Measure;
    h.app.tools.snapGrid = SnapGrid::QuarterInch;
    // The click is 5 pixels off the centre (3 across, 4 up), yet the end must equal the centre
    // exactly.
    h.click(at(kSpot) + ImVec2(3, -4));
    EXPECT_EQ(h.app.tools.measure.labelA, "Centre");
    EXPECT_EQ(h.app.tools.measure.a.x, kSpot.x);
    EXPECT_EQ(h.app.tools.measure.a.y, kSpot.y);
    h.mouseMove(at({kSpot.x, kSpot.y + 30}) + ImVec2(5, 0));
    EXPECT_EQ(h.app.tools.measure.labelB, "Edge");
    EXPECT_NEAR(h.app.tools.measure.b.x, kSpot.x, 1e-9);
    // Far from the detector the quarter-inch grid takes over. The remainder is the signed distance
    // to the nearest multiple of 6.35 mm, so zero accepts whichever grid line the end went to.
    h.click(at({kSpot.x + 200, kSpot.y + 3}));
    EXPECT_EQ(h.app.tools.measure.labelB, "Grid");
    EXPECT_NEAR(std::remainder(h.app.tools.measure.b.x, 6.35), 0, 1e-9);
    EXPECT_NEAR(std::remainder(h.app.tools.measure.b.y, 6.35), 0, 1e-9);
    EXPECT_EQ(h.app.tools.measure.state, MeasureState::Finished);
}

// Along a beam the ends snap onto the laser's beam, not to element points,
// and span the optical path through the plate between them; an end off every
// beam stays free, and the span says it is not on the beam's path.
TEST_F(CanvasTest, MeasureAlongABeamSnapsOntoItAndSpansItsOpticalPath) {
    lf::Element laser = lf::testing::at(lf::testing::source(lf::SourceKind::Laser, 5), 50, 200);
    lf::Element plate = lf::testing::at(lf::testing::lensOfGlass(1.5168, 64.17), 150, 200);
    // Radii of 10 km make both faces practically flat, so the lens acts as a plate 10 mm thick.
    plate.r1 = plate.r2 = 1e7;
    plate.thickness = 10;
    load({laser, plate, elementAt(lf::ElemType::BeamBlock, 300, 200, 180)});
    EXPECT_FALSE(h.hasItem("Along beam")) << "shown with the measure tool only";
    h.app.tools.tool = Tool::Measure;
    h.frame();
    h.clickItem("Along beam");
    h.frame();
    ASSERT_TRUE(h.app.tools.measure.alongBeam);

    h.click(at({100, 200}) + ImVec2(0, 3));
    EXPECT_EQ(h.app.tools.measure.labelA, "Beam");
    EXPECT_NEAR(h.app.tools.measure.a.y, 200, 1e-9) << "taken onto the beam";
    h.click(at({250, 200}) + ImVec2(0, -4));
    ASSERT_EQ(h.app.tools.measure.state, MeasureState::Finished);
    // The tight tolerance works because both ends were already snapped onto the beam.
    const lf::BeamSpan span =
        lf::beamSpan(h.app.trace.analysis.beams, h.app.tools.measure.a, h.app.tools.measure.b, 1e-6);
    ASSERT_TRUE(span.found);
    const double n = lf::lensIndex(el(2), h.app.trace.analysis.beams.branches[0].wavelength);
    // Outside the glass both lengths grow alike, so the difference comes from the plate: with n =
    // 1.5 it would be 5 mm.
    EXPECT_NEAR(span.optical_mm - span.geometric_mm, (n - 1) * 10, 1e-9);
    EXPECT_NE(lf::beamSpanReadout(span, false).find("Optical path"), std::string::npos);

    // Off the beam the end stays where it was clicked.
    h.click(at({250, 200}));
    // The click before this one cleared the finished line, so a new one starts on the beam and
    // ends 100 mm away from it.
    h.click(at({100, 200}));
    h.click(at({200, 300}));
    EXPECT_EQ(h.app.tools.measure.labelB, "");
    EXPECT_FALSE(lf::beamSpan(h.app.trace.analysis.beams, h.app.tools.measure.a, h.app.tools.measure.b,
                              h.app.beamReach())
                     .found);

    // Turning the mode off clears the line, and the ends snap to element points again.
    h.clickItem("Along beam");
    h.frame();
    EXPECT_FALSE(h.app.tools.measure.alongBeam);
    EXPECT_EQ(h.app.tools.measure.state, MeasureState::Empty);
}
