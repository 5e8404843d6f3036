#include <cmath>
#include <string>

#include "app/canvas/canvas_measure.h"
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

TEST(MeasureReadout, ThreeLinesInEitherUnit) {
    const struct {
        const char* name;
        lf::Vec2 a, b;
        bool inches;
        const char *labelA, *labelB;
        const char* text;
    } cases[] = {
        {"zero length", {10, 10}, {10, 10}, true, "", "", "0.0000 in   (0.000 mm)   0.0°\ndX 0.0000 in   dY 0.0000 in"},
        {"straight down", {0, 50}, {0, 24.6}, true, "", "",
         "1.0000 in   (25.400 mm)   -90.0°\ndX 0.0000 in   dY -1.0000 in"},
        {"straight left in mm", {50, 5}, {24.6, 5}, false, "Corner", "",
         "25.400 mm   (1.0000 in)   180.0°\ndX -25.400 mm   dY 0.000 mm\nCorner  to  point"},
        {"diagonal", {0, 0}, {30, 40}, false, "Vertex", "Front focus F",
         "50.000 mm   (1.9685 in)   53.1°\ndX 30.000 mm   dY 40.000 mm\nVertex  to  Front focus F"},
    };
    for (const auto& c : cases) {
        App app;
        app.tools.measure.a = c.a;
        app.tools.measure.b = c.b;
        app.display.inches = c.inches;
        app.tools.measure.labelA = c.labelA;
        app.tools.measure.labelB = c.labelB;
        EXPECT_EQ(measureReadout(app), c.text) << c.name;
    }
}
