#include <gtest/gtest.h>

#include <cmath>

#include "canvas_fixture.h"
#include "core/align/aim.h"
#include "core/model/catalog.h"
#include "core/model/geometry.h"

TEST_F(CanvasTest, AimAtTurnsTheMirrorOntoAnElementInOneUndoStep) {
    lf::Element target = lf::testing::at(lf::makePreset(lf::PresetId::Detector), 350, 300, 0);
    target.name = "Far target";
    load({lf::testing::at(lf::makePreset(lf::PresetId::Laser), 100, 200, 0),
          lf::testing::at(lf::makePreset(lf::PresetId::FlatMirror), 250, 200, 135), target});
    const size_t steps = h.app.doc.undoStack.size();
    h.click(at({250, 200}), ImGuiMouseButton_Right);
    h.frame();
    h.clickItem("Aim at");
    h.frame();
    h.clickItem("Far target");
    h.frame(2);
    // The beam meets the mirror at its origin whatever its angle, so the
    // mirror's normal halves the turn from +x to the target, 45° up.
    EXPECT_NEAR(el(2).angle, 112.5, 1e-9);
    EXPECT_EQ(h.app.window.status, "Aimed " + el(2).name + " at Far target");
    EXPECT_EQ(h.app.doc.undoStack.size(), steps + 1);
    h.app.doUndo();
    h.frame();
    EXPECT_EQ(el(2).angle, 135);
}

namespace {

// A laser 3 mm off the first mirror's centre, folded up by it and along +x by
// the second, so that turning a mirror moves where the beam meets it.
std::vector<lf::Element> offsetFold() {
    lf::Element far = lf::testing::at(lf::makePreset(lf::PresetId::Detector), 500, 330, 180);
    far.name = "Far target";
    return {lf::testing::at(lf::makePreset(lf::PresetId::Laser), 100, 203, 0),
            lf::testing::at(lf::makePreset(lf::PresetId::FlatMirror), 250, 200, 135),
            lf::testing::at(lf::makePreset(lf::PresetId::FlatMirror), 250, 330, -45), far};
}

}  // namespace

TEST_F(CanvasTest, AimAtAClickedPointTurnsTheMirrorAsTheCoreDoesInOneUndoStep) {
    load(offsetFold());
    const size_t steps = h.app.doc.undoStack.size();
    const auto choosePoint = [&] {
        h.click(at({250, 200}), ImGuiMouseButton_Right);
        h.frame();
        h.clickItem("Aim at");
        h.frame();
        h.clickItem("A point on the bench");
        h.frame();
    };

    // Esc gives the pick up: the next click selects as ever.
    choosePoint();
    ASSERT_TRUE(h.app.tools.aimPick.active());
    h.key(ImGuiKey_Escape);
    EXPECT_FALSE(h.app.tools.aimPick.active());
    EXPECT_EQ(h.app.window.status, "Aiming cancelled");
    EXPECT_EQ(el(2).angle, 135);

    choosePoint();
    const ImVec2 click = at({190, 260});
    h.click(click);
    h.frame(2);
    lf::Scene core;
    for (lf::Element e : offsetFold()) {
        e.showWindow = false;
        core.add(e);
    }
    ASSERT_TRUE(lf::aimElement(core, "Mirror 1", benchAt(click), lf::TraceSettings{}));
    EXPECT_NEAR(el(2).angle, core.find(2)->angle, 1e-9);
    EXPECT_NE(el(2).angle, 135);
    EXPECT_EQ(h.app.window.status.rfind("Aimed Mirror 1 at ", 0), 0u) << h.app.window.status;
    EXPECT_FALSE(h.app.tools.aimPick.active());
    EXPECT_EQ(h.app.doc.undoStack.size(), steps + 1);
    h.app.doUndo();
    h.frame();
    EXPECT_EQ(el(2).angle, 135);
}

TEST_F(CanvasTest, WalkTheBeamTurnsBothMirrorsOntoTwoTargetsInOneUndoStep) {
    load(offsetFold());
    const size_t steps = h.app.doc.undoStack.size();
    const auto walkTo = [&](ImVec2 first, ImVec2 second) {
        // Asked from the second mirror, the walk still turns the first one first.
        h.click(at({250, 330}), ImGuiMouseButton_Right);
        h.frame();
        h.clickItem("Walk the beam\u2026");
        h.frame();
        h.clickItem("with Mirror 1");
        h.frame();
        h.click(first);
        h.frame();
        h.click(second);
        h.frame(2);
    };

    // The first target a free point, the second an element: its centre.
    const ImVec2 point = at({380, 334});
    walkTo(point, at({500, 330}));
    lf::Scene core;
    for (lf::Element e : offsetFold()) {
        e.showWindow = false;
        core.add(e);
    }
    ASSERT_TRUE(lf::walkBeam(core, "Mirror 1", "Mirror 2", benchAt(point), lf::elementOrigin(*core.find(4)),
                             lf::TraceSettings{}));
    EXPECT_NEAR(el(2).angle, core.find(2)->angle, 1e-9);
    EXPECT_NEAR(el(3).angle, core.find(3)->angle, 1e-9);
    EXPECT_NE(el(2).angle, 135);
    EXPECT_EQ(h.app.window.status, "Walked the beam with Mirror 1 and Mirror 2");
    EXPECT_EQ(h.app.doc.undoStack.size(), steps + 1);
    h.app.doUndo();
    h.frame();
    EXPECT_EQ(el(2).angle, 135);
    EXPECT_EQ(el(3).angle, -45);

    // Targets on either side of the second mirror: the beam cannot leave it
    // through both in turn, and the bench stays.
    const size_t undone = h.app.doc.undoStack.size();
    walkTo(at({380, 334}), at({120, 330}));
    EXPECT_EQ(h.app.window.status.rfind("no angle of Mirror 1", 0), 0u) << h.app.window.status;
    EXPECT_EQ(el(2).angle, 135);
    EXPECT_EQ(el(3).angle, -45);
    EXPECT_EQ(h.app.doc.undoStack.size(), undone);
}
