/*
 * Plays mouse gestures on the canvas and checks what they do to the scene, the selection, the view
 * and the undo history. Bench points are turned into screen positions for the harness, and results
 * are read from the document after the gesture. Modifier keys stay down until they are cleared, so
 * the tests that press one release it again before they end. Bench y grows upwards while screen y
 * grows downwards, which flips the sign of vertical offsets.
 */
#include <cmath>
#include <optional>
#include <string>

#include "canvas_fixture.h"
#include "core/model/board_grid.h"
#include "core/model/catalog.h"
#include "support/board_cases.h"
#include "ui/draw/element_draw.h"
#include "ui/tools.h"

namespace {
const lf::Vec2 kSpot{266.7, 165.1};  // a hole centre
}

// Both blocks cover the same spot, so the pick order alone decides. With nothing selected the
// later element wins, but once element 1 is selected a press there must grab it and leave element
// 2 alone.
TEST_F(CanvasTest, SelectionWinsOverAnElementDrawnAboveIt) {
    load({elementAt(lf::ElemType::BeamBlock, kSpot.x, kSpot.y), elementAt(lf::ElemType::BeamBlock, kSpot.x, kSpot.y)});
    h.click(at(kSpot));
    EXPECT_EQ(h.app.doc.selectedId, 2) << "the topmost is picked first";
    select(1);
    h.drag(at(kSpot), at(kSpot) + ImVec2(40, 0));
    EXPECT_EQ(h.app.doc.selectedId, 1);
    EXPECT_GT(el(1).x, kSpot.x + 20);
    EXPECT_EQ(el(2).x, kSpot.x);
}

TEST_F(CanvasTest, LockedElementIsSelectedButNeitherMovedNorRotated) {
    lf::Element e = elementAt(lf::ElemType::BeamBlock, kSpot.x, kSpot.y, 30);
    e.locked = true;
    load({e});
    h.drag(at(kSpot), at(kSpot) + ImVec2(50, 30));
    EXPECT_EQ(h.app.doc.selectedId, 1);
    EXPECT_EQ(el(1).x, kSpot.x);
    EXPECT_EQ(el(1).y, kSpot.y);
    ImVec2 c[4];
    obbCorners(h.app.canvas.view, el(1), 5, c);
    // The first drag left the element selected, so an unlocked one would offer its corner dots
    // here and this drag would turn it.
    h.drag(c[0], c[0] + ImVec2(0, 40));
    EXPECT_EQ(el(1).angle, 30) << "no corner dots on a locked element";
}

// Dropped 2.75 quarter inches along +x and -y of a hole, a quarter of a
// quarter inch from the nearest corners of the finer grids: each grid takes
// the element to a point of its own, and Alt leaves it where it was dropped.
TEST_F(CanvasTest, DragSnapsToEachGridUnlessAltIsHeld) {
    // For x, 284.1625 / 6.35 = 44.75 rounds to 45, giving 285.75, and 284.1625 / 12.7 = 22.375
    // rounds to 22, giving 279.4. Holes start 12.7 mm in, so (284.1625 - 12.7) / 25.4 = 10.69
    // rounds to 11, giving 292.1.
    const lf::Vec2 drop = kSpot + lf::Vec2{17.4625, -17.4625};  // (284.16, 147.64)
    const struct {
        SnapGrid grid;
        bool alt;
        std::optional<lf::Vec2> lands;  // none: under the mouse
    } cases[] = {{SnapGrid::Off, false, std::nullopt},
                 {SnapGrid::QuarterInch, false, lf::Vec2{285.75, 146.05}},
                 {SnapGrid::HalfInch, false, lf::Vec2{279.4, 152.4}},
                 {SnapGrid::Holes, false, lf::Vec2{292.1, 139.7}},
                 {SnapGrid::Holes, true, std::nullopt},
                 {SnapGrid::QuarterInch, true, std::nullopt}};
    for (const auto& c : cases) {
        load({elementAt(lf::ElemType::Mirror, kSpot.x, kSpot.y)});
        h.app.tools.snapGrid = c.grid;
        const ImVec2 from = at(kSpot), to = at(drop);
        // A free drag keeps the offset between the mouse and the element's centre, so the expected
        // point is the bench point under the mouse plus that offset, not the ideal drop point.
        const lf::Vec2 expect = c.lands.value_or(benchAt(to) + (kSpot - benchAt(from)));
        h.setMods(c.alt ? ImGuiMod_Alt : 0);
        h.drag(from, to);
        h.setMods(0);
        h.frame();
        EXPECT_NEAR(el(1).x, expect.x, 1e-6) << "grid " << int(c.grid) << " alt " << c.alt;
        EXPECT_NEAR(el(1).y, expect.y, 1e-6) << "grid " << int(c.grid) << " alt " << c.alt;
        // The stack holds the loaded bench and the finished move; the positions passed on the way
        // must not add entries.
        EXPECT_EQ(h.app.doc.undoStack.size(), 2u) << "one snapshot for the move, grid " << int(c.grid);
    }
}

// Dropped 0.3 pitch from a hole, a part lands on that hole of its own board.
TEST_F(CanvasTest, HoleSnapFollowsTheBoard) {
    for (const lf::testing::BoardCase& c : lf::testing::boardCases()) {
        SCOPED_TRACE(c.name);
        load({elementAt(lf::ElemType::Mirror, kSpot.x, kSpot.y)});
        h.app.doc.scene.hardware = c.scene.hardware;
        h.app.tools.snapGrid = SnapGrid::Holes;
        h.frame();
        const lf::Vec2 hole = lf::holeCentre(c.scene.hardware, 14, 4);
        // On a 25 mm pitch the drop is 7.5 mm off along both axes, less than the 12.5 mm at which
        // the next hole would be nearer.
        h.drag(at(kSpot), at(hole + lf::Vec2{0.3 * c.pitchMm, -0.3 * c.pitchMm}));
        h.frame();
        EXPECT_NEAR(el(1).x, hole.x, 1e-9);
        EXPECT_NEAR(el(1).y, hole.y, 1e-9);
    }
}

// A press that wobbles by 2 pixels counts as a click, so it must neither shift the element nor
// leave an undo step.
TEST_F(CanvasTest, JitterBelowThreePixelsMovesNothing) {
    load({elementAt(lf::ElemType::Lens, kSpot.x, kSpot.y)});
    const size_t before = h.app.doc.undoStack.size();
    h.drag(at(kSpot), at(kSpot) + ImVec2(2, 0), 0, 2);
    h.frame();
    EXPECT_EQ(el(1).x, kSpot.x);
    EXPECT_EQ(el(1).y, kSpot.y);
    EXPECT_EQ(h.app.doc.undoStack.size(), before);
}

TEST_F(CanvasTest, ShiftDragLocksToTheDominantAxis) {
    load({elementAt(lf::ElemType::Lens, kSpot.x, kSpot.y)});
    const ImVec2 from = at(kSpot);
    h.setMods(ImGuiMod_Shift);
    // The drag is played by hand because the axis lock has to be read while the button is still
    // down.
    h.mouseMove(from);
    h.mouseButton(0, true);
    h.mouseMove(from + ImVec2(30, -10));
    EXPECT_EQ(h.app.tools.drag.axisLock, AxisLock::XOnly);
    EXPECT_EQ(el(1).y, kSpot.y);
    EXPECT_GT(el(1).x, kSpot.x);
    // The lock is chosen again from the whole movement since the press: 40 pixels up now outweighs
    // 30 across, so x returns to its start and y is freed.
    h.mouseMove(from + ImVec2(30, -40));
    EXPECT_EQ(h.app.tools.drag.axisLock, AxisLock::YOnly);
    EXPECT_EQ(el(1).x, kSpot.x);
    EXPECT_GT(el(1).y, kSpot.y);
    h.mouseButton(0, false);
    h.setMods(0);
    EXPECT_EQ(h.app.tools.drag.mode, DragMode::None);
}

TEST_F(CanvasTest, CornerDotRotatesInDegreeStepsFifteenWithShiftFreeWithAlt) {
    const struct {
        int mods;
        double angle;
    } cases[] = {{0, 37}, {ImGuiMod_Shift, 30}, {ImGuiMod_Alt, 37.4}};
    // The dot is clicked without being moved, so the angle stays 37.4 before stepping: whole
    // degrees give 37, steps of 15 give 30 (37.4 / 15 = 2.49, rounded to 2), and Alt leaves it as
    // it was.
    for (const auto& c : cases) {
        load({elementAt(lf::ElemType::Grating, kSpot.x, kSpot.y, 37.4)});
        // The dots belong to the selected element, so without this the click would not rotate it.
        select(1);
        ImVec2 k[4];
        obbCorners(h.app.canvas.view, el(1), 5, k);
        h.setMods(c.mods);
        h.click(k[2]);
        h.setMods(0);
        EXPECT_NEAR(el(1).angle, c.angle, 1e-6) << "mods " << c.mods;
    }
}

TEST_F(CanvasTest, WheelZoomKeepsThePointUnderTheMouseWithinLimits) {
    load({});
    const ImVec2 mouse = at({12.7 + 25.4 * 3, 12.7 + 25.4 * 2});
    const lf::Vec2 before = benchAt(mouse);
    const double scale = h.app.canvas.view.scale;
    h.wheel(mouse, 1);
    // One wheel notch multiplies the scale by 1.15, and the view centre has to shift with it to
    // hold the point under the mouse.
    EXPECT_NEAR(h.app.canvas.view.scale, scale * 1.15, 1e-9);
    EXPECT_NEAR(benchAt(mouse).x, before.x, 1e-3);
    EXPECT_NEAR(benchAt(mouse).y, before.y, 1e-3);
    const struct {
        double scale;
        float wheel;
    } limits[] = {{200, 1}, {0.05, -1}};
    // Starting exactly on a limit, a further notch outwards must change nothing, where an
    // unlimited zoom would go from 200 to 230.
    for (const auto& c : limits) {
        h.app.canvas.view.scale = c.scale;
        h.wheel(mouse, c.wheel);
        EXPECT_EQ(h.app.canvas.view.scale, c.scale);
    }
}

TEST_F(CanvasTest, RightClickOpensTheMenuRightDragPansMiddleDragNeverOpensIt) {
    load({elementAt(lf::ElemType::BeamBlock, kSpot.x, kSpot.y)});
    h.click(at(kSpot), ImGuiMouseButton_Right);
    h.frame();
    EXPECT_EQ(h.app.doc.selectedId, 1);
    ASSERT_TRUE(h.hasItem("Rotate +90°"));
    h.clickItem("Rotate +90°");
    EXPECT_EQ(el(1).angle, 90);
    h.frame();
    EXPECT_FALSE(h.hasItem("Rotate +90°")) << "chosen items close the menu";

    const struct {
        int button;
        const char* name;
    } pans[] = {{ImGuiMouseButton_Right, "right"}, {ImGuiMouseButton_Middle, "middle"}};
    for (const auto& c : pans) {
        // With the selection cleared, a pan that also picked the element under the press would
        // show up below.
        h.app.doc.selectedId = 0;
        const lf::Vec2 centre = h.app.canvas.view.center;
        h.drag(at(kSpot), at(kSpot) + ImVec2(60, 0), c.button);
        h.frame();
        EXPECT_FALSE(h.hasItem("Duplicate")) << c.name;
        EXPECT_EQ(h.app.doc.selectedId, 0) << c.name;
        // The bench follows the mouse, so the view centre moves the other way: at 2 pixels per mm,
        // 60 pixels to the right lower it by 30 mm.
        EXPECT_NEAR(h.app.canvas.view.center.x, centre.x - 60 / h.app.canvas.view.scale, 1e-3) << c.name;
        EXPECT_EQ(el(1).x, kSpot.x) << c.name;
    }
    h.click(at(kSpot) + ImVec2(60, 0), ImGuiMouseButton_Middle);
    h.frame();
    EXPECT_FALSE(h.hasItem("Duplicate")) << "a middle click";
}

TEST_F(CanvasTest, ClickPlacesThePresetAndShiftClickKeepsPlacing) {
    load({});
    h.app.tools.snapGrid = SnapGrid::Holes;
    h.app.tools.placement.preset = 0;
    const ImVec2 p = at({100, 100});
    h.click(p);
    ASSERT_EQ(h.app.doc.scene.elements.size(), 1u);
    // This reference points into the element list, so it is read before the clicks below add more
    // elements.
    const lf::Element& placed = h.app.doc.scene.elements[0];
    EXPECT_EQ(h.app.window.status, "Placed " + placed.name);
    EXPECT_FALSE(placed.name.empty());
    // The click at 100 goes to the hole nearest to it: (100 - 12.7) / 25.4 = 3.44 rounds to 3, and
    // 12.7 + 3 * 25.4 = 88.9.
    EXPECT_NEAR(placed.x, 88.9, 1e-9);
    EXPECT_NEAR(placed.y, 88.9, 1e-9);
    EXPECT_EQ(h.app.doc.selectedId, placed.id);
    EXPECT_EQ(h.app.tools.placement.preset, -1);

    // The plain click ended placing and reset the preset to -1, so it has to be chosen again.
    h.app.tools.placement.preset = 0;
    h.setMods(ImGuiMod_Shift);
    h.click(at({200, 100}));
    h.click(at({300, 100}));
    h.setMods(0);
    EXPECT_EQ(h.app.doc.scene.elements.size(), 3u);
    EXPECT_EQ(h.app.tools.placement.preset, 0) << "Shift+click keeps the preset";
    EXPECT_EQ(h.app.window.status, "Placed " + h.app.doc.scene.elements.back().name);
    EXPECT_NE(h.app.doc.scene.elements[1].name, h.app.doc.scene.elements[2].name);
}
