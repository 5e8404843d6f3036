#include <cmath>
#include <string>

#include "canvas_fixture.h"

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
    h.click(at(kSpot) + ImVec2(3, -4));
    EXPECT_EQ(h.app.tools.measure.labelA, "Centre");
    EXPECT_EQ(h.app.tools.measure.a.x, kSpot.x);
    EXPECT_EQ(h.app.tools.measure.a.y, kSpot.y);
    h.mouseMove(at({kSpot.x, kSpot.y + 30}) + ImVec2(5, 0));
    EXPECT_EQ(h.app.tools.measure.labelB, "Edge");
    EXPECT_NEAR(h.app.tools.measure.b.x, kSpot.x, 1e-9);
    h.click(at({kSpot.x + 200, kSpot.y + 3}));
    EXPECT_EQ(h.app.tools.measure.labelB, "Grid");
    EXPECT_NEAR(std::remainder(h.app.tools.measure.b.x, 6.35), 0, 1e-9);
    EXPECT_NEAR(std::remainder(h.app.tools.measure.b.y, 6.35), 0, 1e-9);
    EXPECT_EQ(h.app.tools.measure.state, MeasureState::Finished);
}
