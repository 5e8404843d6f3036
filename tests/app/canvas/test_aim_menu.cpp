#include <gtest/gtest.h>

#include <cmath>

#include "canvas_fixture.h"
#include "core/model/catalog.h"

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
