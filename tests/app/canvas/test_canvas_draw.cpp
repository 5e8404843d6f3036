/*
 * Checks what the bench canvas draws by counting the vertices of each colour in its draw list, and
 * how the view behaves when the space for it shrinks. The drawing tests set the zoom or plant ray
 * segments by hand, run a frame and compare counts with and without a feature. The later ones
 * cover the cursor readout and the Detectors strip, where scale and screen positions are read from
 * the view itself.
 */
#include <cmath>
#include <functional>

#include "canvas_fixture.h"
#include "core/model/catalog.h"
#include "core/model/spectrum.h"
#include "core/report/canvas_text.h"
#include "ui/draw/colors.h"

namespace {

// Counts vertices and not shapes, so a result is mostly good for telling none from some, or for an
// exact figure where the vertices per shape are known.
int countVerts(const ImDrawList* dl, const std::function<bool(ImU32)>& pred) {
    int n = 0;
    for (const ImDrawVert& v : dl->VtxBuffer) n += pred(v.col) ? 1 : 0;
    return n;
}
// Matches the alpha as well, so a colour drawn half transparent is not counted here.
int countCol(const ImDrawList* dl, ImU32 col) {
    return countVerts(dl, [col](ImU32 c) { return c == col; });
}
// Leaves the alpha out on both sides, for strokes that are faded but keep their hue.
int countRgb(const ImDrawList* dl, ImU32 col) {
    return countVerts(dl, [col](ImU32 c) { return (c & ~IM_COL32_A_MASK) == (col & ~IM_COL32_A_MASK); });
}

}  // namespace

class CanvasDraw : public CanvasTest {
protected:
    // Shows the whole board at the given zoom.
    const ImDrawList* drawAt(double scale) {
        // Set straight on the view, in place of the fit that loading gave it. The centre, 304.8 by
        // 228.6 mm, is the middle of the 24 by 18 in board.
        h.app.canvas.view.scale = scale;
        h.app.canvas.view.center = {12 * 25.4, 9 * 25.4};
        h.frame();
        // The list belongs to the toolkit, which fills it again on the next frame: count in it
        // before drawing once more.
        return h.drawList("Bench");
    }
};

TEST_F(CanvasDraw, HolesAndCentreLinesFollowTheZoom) {
    load({});
    const struct {
        double scale;
        bool showHoles;
        bool holes, squares, rims, lines;
    } cases[] = {
        {0.18, true, false, false, false, false},  // 4.6 px per inch: nothing
        {0.5, true, true, true, false, false},     // 2 x 2 squares, no lines
        {1.0, true, true, false, true, true},      // circles with rims, lines from 14 px per inch
        {1.0, false, false, false, false, true},
    };
    // The zooms come to about 4.6, 12.7 and 25.4 px per inch, on either side of the 14 at which
    // the lines appear. The last case repeats the closest zoom with the holes switched off, to
    // show that the lines do not depend on them.
    for (const auto& c : cases) {
        h.app.display.showHoles = c.showHoles;
        const ImDrawList* dl = drawAt(c.scale);
        ASSERT_NE(dl, nullptr);
        const int holes = countCol(dl, colors::kHole);
        EXPECT_EQ(holes > 0, c.holes) << c.scale << " px/mm";
        if (c.squares) {
            // 1728 vertices for 24 by 18 holes: none is missing and none is drawn twice.
            EXPECT_EQ(holes, 4 * 24 * 18) << "one 4-vertex square per hole at " << c.scale;
        }
        EXPECT_EQ(countRgb(dl, colors::kHoleRim) > 0, c.rims) << c.scale << " px/mm";
        EXPECT_EQ(countRgb(dl, colors::kHoleLine) > 0, c.lines) << c.scale << " px/mm";
        EXPECT_GT(countRgb(dl, colors::kOutline), 0) << "outline and rulers always, " << c.scale;
    }
}

TEST_F(CanvasDraw, FaintRaySegmentsAreSkippedAndBrightOnesSaturate) {
    load({});
    float rgb[3];
    lf::wavelengthToRGB(450, rgb);
    // The ray's colour at full alpha, packed as in the vertices, so that an exact match also means
    // the ray is opaque.
    const ImU32 blue = ImGui::ColorConvertFloat4ToU32(ImVec4(rgb[0], rgb[1], rgb[2], 1));
    const struct {
        float brightness, power;
        bool drawn, opaque;
    } cases[] = {{0.1f, 0.0f, false, false}, {0.1f, 1.0f, true, false}, {5.0f, 0.2f, true, true}};
    // Power 0 leaves nothing to draw. Brightness 0.1 at power 1 is drawn but see-through, so it is
    // found by hue only. Brightness 5 lifts a power of 0.2 to full alpha.
    for (const auto& c : cases) {
        h.app.display.brightness = c.brightness;
        // The planted segment lasts through the frame because the trace is kept until its key
        // changes, and nothing it depends on is touched here.
        h.app.trace.analysis.trace.segments = {lf::Segment{{100, 100}, {300, 200}, 450, c.power}};
        const ImDrawList* dl = drawAt(1.0);
        EXPECT_EQ(countRgb(dl, blue) > 0, c.drawn) << "brightness " << c.brightness << " power " << c.power;
        EXPECT_EQ(countCol(dl, blue) > 0, c.opaque) << "brightness " << c.brightness << " power " << c.power;
    }
    h.app.display.showRays = false;
    // The opaque segment of the last case is still in the trace, so only the switch can have
    // hidden it.
    EXPECT_EQ(countRgb(drawAt(1.0), blue), 0) << "rays hidden";
}

TEST_F(CanvasDraw, RaysOffTheCanvasAreLeftOutButCrossingOnesAreDrawn) {
    load({});
    float rgb[3];
    lf::wavelengthToRGB(600, rgb);
    const ImU32 orange = ImGui::ColorConvertFloat4ToU32(ImVec4(rgb[0], rgb[1], rgb[2], 1));
    // The first case has no end on the canvas and must still be drawn, so looking at the ends
    // alone is not enough. The next two overlap the canvas in one direction only, height and then
    // width, and must be left out.
    const struct {
        const char* name;
        lf::Vec2 a, b;
        bool drawn;
    } cases[] = {
        {"both ends far outside, crossing", {-5000, 228.6}, {5000, 228.6}, true},
        {"wholly left of the canvas", {-5000, -5000}, {-4000, 5000}, false},
        {"wholly above the canvas", {-5000, 4000}, {5000, 4500}, false},
        {"one end inside", {300, 200}, {9000, 200}, true},
    };
    // Bright enough to make a segment of power 1 opaque, which the exact colour match below relies
    // on.
    h.app.display.brightness = 5;
    for (const auto& c : cases) {
        h.app.trace.analysis.trace.segments = {lf::Segment{c.a, c.b, 600, 1}};
        EXPECT_EQ(countCol(drawAt(1.0), orange) > 0, c.drawn) << c.name;
    }
}

TEST_F(CanvasDraw, LockedSelectionShowsItsOutlineButNoCornerDots) {
    lf::Element lens = elementAt(lf::ElemType::Lens, 300, 200);
    load({lens});
    select(1);
    // The unlocked selection gives the number to beat. Other things may use the background colour
    // too, so the locked count has to be lower and not zero.
    const int dots = countCol(h.drawList("Bench"), colors::kBackground);
    h.app.doc.scene.find(1)->locked = true;
    h.frame();
    const int lockedDots = countCol(h.drawList("Bench"), colors::kBackground);
    EXPECT_LT(lockedDots, dots);
    EXPECT_GT(countRgb(h.drawList("Bench"), colors::kAccent), 0) << "the outline stays";
}

TEST_F(CanvasDraw, CursorTextFollowsTheHoveredMouse) {
    load({});
    const ImVec2 mouse = at({25.4, 50.8});
    h.mouseMove(mouse);
    // The expected text is worked out from the floored pixel, which can lie up to a pixel away
    // from the 25.4, 50.8 asked for.
    EXPECT_EQ(h.app.canvas.cursorText, lf::cursorReadout(benchAt(mouse), true));
    h.app.display.inches = false;
    h.frame();
    EXPECT_EQ(h.app.canvas.cursorText, lf::cursorReadout(benchAt(mouse), false));
    // This corner of the window is outside the canvas, where the readout must be empty and not
    // keep its last value.
    h.mouseMove(ImVec2(2, 2));
    EXPECT_EQ(h.app.canvas.cursorText, "");
}

// Guards against the bench jumping to another zoom when the first detector
// brings the Detectors strip in under the canvas.
TEST_F(CanvasDraw, PlacingTheFirstDetectorKeepsTheZoomAndTheBenchInPlace) {
    const struct {
        const char* name;
        double y;    // of the laser and the detector, mm
        bool stays;  // the bench keeps its place on the screen
    } cases[] = {{"parts in the upper half", 400, true}, {"parts near the bottom", 30, false}};
    for (const auto& c : cases) {
        load({lf::testing::at(lf::makePreset(lf::PresetId::Laser), 38.1, c.y, 0)});
        // The strip must be gone at the start of each case, or placing the detector would not
        // shrink the canvas.
        ASSERT_FALSE(h.app.res.dock.stripShown) << c.name;
        const double scale = h.app.canvas.view.scale;
        // The board's top left corner, 18 in up, followed in screen pixels to tell whether the
        // bench moved.
        const ImVec2 corner = h.app.canvas.view.toScreen({0, 457.2});
        const float height = h.app.canvas.view.size.y;

        h.app.tools.placement.preset = int(lf::PresetId::Detector);
        h.click(at({400, c.y + 60}));
        h.frame(3);
        ASSERT_TRUE(h.app.res.dock.stripShown) << c.name << ": the detector's card shows in the strip";
        ASSERT_LT(h.app.canvas.view.size.y, height) << c.name << ": the strip takes part of the canvas";
        // Compared exactly: the zoom must be left alone, not worked out again to nearly the same
        // value.
        EXPECT_EQ(h.app.canvas.view.scale, scale) << c.name;
        const ImVec2 now = h.app.canvas.view.toScreen({0, 457.2});
        EXPECT_NEAR(now.x, corner.x, 0.5) << c.name;
        // Sideways the bench stays in both cases. With the laser only 30 mm up, it may shift
        // vertically, as the loop below wants every part within the shortened canvas.
        if (c.stays) {
            EXPECT_NEAR(now.y, corner.y, 0.5) << c.name;
        }
        // Every part in sight.
        const View& v = h.app.canvas.view;
        for (const lf::Element& e : h.app.doc.scene.elements) {
            const ImVec2 p = v.toScreen({e.x, e.y});
            EXPECT_GT(p.y, v.pos.y) << c.name << ": " << e.name;
            EXPECT_LT(p.y, v.pos.y + v.size.y) << c.name << ": " << e.name;
        }
    }

    // Fit still fits the smaller canvas.
    const double scale = h.app.canvas.view.scale;
    // The strip is still shown from the last case, so the fit asked for here has less height than
    // the one that set the present zoom, and must come out smaller.
    h.app.canvas.fitPending = true;
    h.frame();
    EXPECT_LT(h.app.canvas.view.scale, scale);
}
