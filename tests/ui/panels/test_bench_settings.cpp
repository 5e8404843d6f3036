#include <gtest/gtest.h>

#include "harness.h"
#include "window_readback.h"

namespace {

const char* const kWindow = "Bench & rays";

// A harness whose settings panel is tall enough to show every row.
struct TallPanel : Harness {
    TallPanel() : Harness(ImVec2(1520, 1200)) {
        frame();
        app.res.dock.ratios.lower = 0.8f;
        frame(8);  // the layout settles and the detector windows appear
    }
};

// Drags the value widget of a row sideways by dx pixels.
void dragRow(Harness& h, const char* row, float dx) {
    const ItemProbe::Item* item = readback::rowWidget(h.probe, kWindow, row);
    ASSERT_NE(item, nullptr) << row;
    const ImVec2 c = item->rect.GetCenter();
    h.drag(c, ImVec2(c.x + dx, c.y));
    h.frame(30);  // so that the next press is not a double-click
}

}  // namespace

TEST(BenchSettings, BoardSizeIsClampedAndRefitsTheView) {
    struct Case {
        const char* row;
        float dx;
        int width, depth;
    };
    const Case cases[] = {
        {"Width", 600, 120, 18},
        {"Width", -600, 2, 18},
        {"Depth", 600, 24, 120},
        {"Depth", -600, 24, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.row) + (c.dx > 0 ? " up" : " down"));
        TallPanel h;
        dragRow(h, c.row, c.dx);
        h.frame();
        EXPECT_EQ(h.app.doc.scene.boardWidth, c.width);
        EXPECT_EQ(h.app.doc.scene.boardDepth, c.depth);
        // The canvas fitted the new board: its middle is in the middle of the view.
        EXPECT_NEAR(h.app.canvas.view.center.x, c.width * 25.4 / 2, 1e-9);
        EXPECT_NEAR(h.app.canvas.view.center.y, c.depth * 25.4 / 2, 1e-9);
    }
}

TEST(BenchSettings, ShowsBoardSizeAndHoleCount) {
    TallPanel h;
    h.app.doc.scene.boardDepth = 36;
    h.frame();
    EXPECT_TRUE(readback::shows(kWindow, "609.6 x 914.4 mm"));
    EXPECT_TRUE(readback::shows(kWindow, "864  (1/4 in, 1 in pitch)"));
}

TEST(BenchSettings, DropRaysBelowStoresTheFractionWithinItsRange) {
    TallPanel h;
    EXPECT_TRUE(readback::shows(kWindow, "0.100 %"));

    struct Case {
        float dx;
        double fraction, tolerance;
    };
    const Case cases[] = {
        {-1000, 0.001 / 100, 1e-12},  // never below 0.001 %
        {3000, 20.0 / 100, 1e-12},    // never above 20 %
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dx);
        dragRow(h, "Drop rays below", c.dx);
        EXPECT_NEAR(h.app.trace.settings.dropThreshold, c.fraction, c.tolerance);
    }
}

TEST(BenchSettings, UnitsSwitchEveryLengthButNotTheStoredValues) {
    TallPanel h;
    EXPECT_TRUE(readback::shows(kWindow, "5.91 in"));  // 150 mm beyond the board

    const ItemProbe::Item* units = readback::rowWidget(h.probe, kWindow, "Units");
    ASSERT_NE(units, nullptr);
    h.click(units->rect.GetCenter());
    h.frame();  // the list settles in place after its first frame
    h.clickItem("Millimetres");
    h.frame();
    EXPECT_FALSE(h.app.display.inches);
    EXPECT_EQ(h.app.trace.settings.beyondBoard, 150);
    EXPECT_TRUE(readback::shows(kWindow, "150 mm"));
    EXPECT_FALSE(readback::shows(kWindow, "5.91 in"));
}

// Guards against the field drawing in the units the last detector window left behind.
TEST(BenchSettings, LengthFieldTakesTheUnitsChosenInThatFrame) {
    TallPanel h;
    const struct {
        bool inches;
        const char* shown;
    } cases[] = {{false, "150 mm"}, {true, "5.91 in"}};
    for (const auto& c : cases) {
        h.app.display.inches = c.inches;
        h.frame();  // one frame: the detector windows last drew in the other unit
        EXPECT_TRUE(readback::shows(kWindow, c.shown)) << c.shown;
    }
}
