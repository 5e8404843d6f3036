/*
 * Sends key presses through the harness and checks what they do to the tool, the view, the
 * selection, the scene and the open file. The tests share a fixture that settles the app and
 * leaves one unlocked element selected, so most keys have something to act on. Presses build on
 * each other within a test, so their order matters. The last two tests check that keys stay silent
 * while a text field or a menu has the input.
 */
#include <gtest/gtest.h>

#include "core/model/board_grid.h"
#include "core/model/layout_file.h"
#include "harness.h"
#include "support/board_cases.h"
#include "temp_dir.h"

namespace {

// A harness with example 0 settled and its first element selected.
struct ShortcutFixture : ::testing::Test {
    Harness h;
    int id = 0;

    // The element is unlocked because R and the arrows are expected to act on it. The last frame
    // lets the app take in the selection before the first key.
    void SetUp() override {
        h.frame(6);
        id = h.app.doc.scene.elements.front().id;
        h.app.doc.selectedId = id;
        h.app.doc.scene.find(id)->locked = false;
        h.frame();
    }
    // Looks the element up by id on each call. It must not be called once the element is deleted,
    // since find then gives null.
    lf::Element& selected() { return *h.app.doc.scene.find(id); }
};

}  // namespace

// Four presses peel off one layer each: the pending placement, the finished measurement, the
// Measure tool, and last the selection. The checks in between show that the next layer is still
// untouched.
TEST_F(ShortcutFixture, EscapeCancelsOneThingAtATime) {
    h.app.tools.placement.preset = 2;
    h.app.tools.tool = Tool::Measure;
    h.app.tools.measure.state = MeasureState::Finished;
    h.key(ImGuiKey_Escape);
    EXPECT_EQ(h.app.tools.placement.preset, -1);
    EXPECT_EQ(h.app.tools.measure.state, MeasureState::Finished);
    h.key(ImGuiKey_Escape);
    EXPECT_EQ(h.app.tools.measure.state, MeasureState::Empty);
    EXPECT_EQ(h.app.tools.tool, Tool::Measure);
    h.key(ImGuiKey_Escape);
    EXPECT_EQ(h.app.tools.tool, Tool::Select);
    EXPECT_EQ(h.app.doc.selectedId, id);
    h.key(ImGuiKey_Escape);
    EXPECT_EQ(h.app.doc.selectedId, 0);
}

TEST_F(ShortcutFixture, ToolAndViewKeys) {
    h.app.tools.placement.preset = 3;
    h.key(ImGuiKey_M);
    EXPECT_EQ(h.app.tools.tool, Tool::Measure);
    EXPECT_EQ(h.app.tools.placement.preset, -1);
    // The preset is set again because M has just cleared it; otherwise the check after V would
    // prove nothing.
    h.app.tools.placement.preset = 3;
    h.key(ImGuiKey_V);
    EXPECT_EQ(h.app.tools.tool, Tool::Select);
    EXPECT_EQ(h.app.tools.placement.preset, -1);
    // The canvas fits in the frame of the key press, so look at the view.
    const double fitted = h.app.canvas.view.scale;
    // Zooming to three times the fitted scale gives F something to undo.
    h.app.canvas.view.scale = fitted * 3;
    h.frame();
    h.key(ImGuiKey_F);
    EXPECT_NEAR(h.app.canvas.view.scale, fitted, 1e-9);
}

TEST_F(ShortcutFixture, ArrowsNudgeByTheGridStep) {
    // The steps are fractions of an inch in millimetres: 25.4 / 4 = 6.35 and 25.4 / 2 = 12.7. With
    // the grid off a nudge is 25.4 / 16 = 1.5875.
    const struct {
        SnapGrid grid;
        double step;
    } cases[] = {
        {SnapGrid::Off, 1.5875}, {SnapGrid::QuarterInch, 6.35}, {SnapGrid::HalfInch, 12.7}, {SnapGrid::Holes, 25.4}};
    for (const auto& c : cases) {
        h.app.tools.snapGrid = c.grid;
        const double x = selected().x, y = selected().y;
        h.key(ImGuiKey_RightArrow);
        EXPECT_NEAR(selected().x, x + c.step, 1e-9) << "grid " << int(c.grid);
        h.key(ImGuiKey_UpArrow);
        EXPECT_NEAR(selected().y, y + c.step, 1e-9) << "grid " << int(c.grid);
        // Left and Down take back the two nudges, which checks the opposite directions and returns
        // the element to its start for the next grid.
        h.key(ImGuiKey_LeftArrow);
        h.key(ImGuiKey_DownArrow);
        EXPECT_NEAR(selected().x, x, 1e-9) << "grid " << int(c.grid);
        EXPECT_NEAR(selected().y, y, 1e-9) << "grid " << int(c.grid);
    }
}

// A part on a hole stays on the holes of its board: a nudge on the hole grid
// moves one pitch and a duplicate one board step; a metric board once moved
// 25.4 mm for both.
TEST_F(ShortcutFixture, NudgeAndDuplicateKeepAPartOnTheHoles) {
    h.app.tools.snapGrid = SnapGrid::Holes;
    for (const lf::testing::BoardCase& c : lf::testing::boardCases()) {
        SCOPED_TRACE(c.name);
        h.app.doc.scene.hardware = c.scene.hardware;
        // The previous case left its duplicate selected, so the original is selected again before
        // it is placed on a hole.
        h.app.doc.selectedId = id;
        const lf::Vec2 hole = lf::holeCentre(c.scene.hardware, 3, 3);
        selected().x = hole.x;
        selected().y = hole.y;
        h.frame();
        h.key(ImGuiKey_RightArrow);
        h.key(ImGuiKey_UpArrow);
        EXPECT_NEAR(selected().x, hole.x + c.pitchMm, 1e-9);
        EXPECT_NEAR(selected().y, hole.y + c.pitchMm, 1e-9);
        h.key(ImGuiKey_D, ImGuiMod_Ctrl);
        // The duplicate becomes the selection, which is how the test finds its id.
        ASSERT_NE(h.app.doc.selectedId, id);
        const lf::Element& copy = *h.app.doc.scene.find(h.app.doc.selectedId);
        // The copy lands one step right and one step down, y growing upwards as the Up key shows.
        // It is measured from the nudged original, not from the first hole.
        EXPECT_NEAR(copy.x, selected().x + c.stepMm, 1e-9);
        EXPECT_NEAR(copy.y, selected().y - c.stepMm, 1e-9);
    }
}

TEST_F(ShortcutFixture, RRotatesByFifteenDegreesUnlessLocked) {
    selected().angle = 10;
    h.key(ImGuiKey_R);
    EXPECT_NEAR(selected().angle, 25, 1e-9);
    // Starting from 10 again, Shift+R turns the other way: 10 - 15 = -5, with no wrap to 355.
    selected().angle = 10;
    h.key(ImGuiKey_R, ImGuiMod_Shift);
    EXPECT_NEAR(selected().angle, -5, 1e-9);
    selected().locked = true;
    // Had the lock been ignored, R would have turned the element from -5 to 10.
    h.key(ImGuiKey_R);
    h.key(ImGuiKey_RightArrow);
    EXPECT_NEAR(selected().angle, -5, 1e-9);
    h.key(ImGuiKey_Delete);
    EXPECT_EQ(h.app.doc.scene.find(id), nullptr) << "Delete removes even a locked element";
}

TEST_F(ShortcutFixture, DeleteAndBackspaceRemoveTheSelection) {
    for (ImGuiKey k : {ImGuiKey_Delete, ImGuiKey_Backspace}) {
        const size_t n = h.app.doc.scene.elements.size();
        // Both the size and the last id are read anew in each round, because the first key has
        // already removed an element.
        const int sel = h.app.doc.scene.elements.back().id;
        h.app.doc.selectedId = sel;
        h.key(k);
        EXPECT_EQ(h.app.doc.scene.elements.size(), n - 1) << ImGui::GetKeyName(k);
        EXPECT_EQ(h.app.doc.scene.find(sel), nullptr) << ImGui::GetKeyName(k);
        EXPECT_EQ(h.app.doc.selectedId, 0);
    }
}

TEST_F(ShortcutFixture, CtrlCommands) {
    const size_t n = h.app.doc.scene.elements.size();
    // The element count follows the keys: n + 1 after the duplicate, n after undo, n + 1 after
    // redo, n after Super+Z and n + 1 after Ctrl+Y.
    h.key(ImGuiKey_D, ImGuiMod_Ctrl);
    EXPECT_EQ(h.app.doc.scene.elements.size(), n + 1);
    EXPECT_EQ(h.app.window.status, "Duplicated");
    h.key(ImGuiKey_Z, ImGuiMod_Ctrl);
    EXPECT_EQ(h.app.doc.scene.elements.size(), n);
    EXPECT_EQ(h.app.window.status, "Undo");
    h.key(ImGuiKey_Z, ImGuiMod_Ctrl | ImGuiMod_Shift);
    EXPECT_EQ(h.app.doc.scene.elements.size(), n + 1);
    EXPECT_EQ(h.app.window.status, "Redo");
    h.key(ImGuiKey_Z, ImGuiMod_Super);
    EXPECT_EQ(h.app.doc.scene.elements.size(), n) << "Super works as Ctrl";
    h.key(ImGuiKey_Y, ImGuiMod_Ctrl);
    EXPECT_EQ(h.app.doc.scene.elements.size(), n + 1);

    // The bench is cleared only once the question is answered, so the elements must still be there
    // right after the key.
    h.key(ImGuiKey_N, ImGuiMod_Ctrl);
    EXPECT_FALSE(h.app.doc.scene.elements.empty()) << "the duplicate is unsaved: asks first";
    h.clickItem("Don't save", "Unsaved changes");
    EXPECT_TRUE(h.app.doc.scene.elements.empty());
    EXPECT_EQ(h.app.window.status, "New empty bench");
}

TEST_F(ShortcutFixture, CtrlSSavesToTheOpenFileElseAsks) {
    TempDir dir;
    // With a path set, Ctrl+S writes there at once and opens no dialog.
    h.app.doc.filePath = dir.file("bench.lfl");
    h.key(ImGuiKey_S, ImGuiMod_Ctrl);
    EXPECT_EQ(h.app.window.status, "Saved " + h.app.doc.filePath);
    EXPECT_TRUE(std::filesystem::exists(h.app.doc.filePath));
    EXPECT_FALSE(h.hasItem("##path", "Save layout"));

    h.key(ImGuiKey_S, ImGuiMod_Ctrl | ImGuiMod_Shift);
    EXPECT_TRUE(h.hasItem("##path", "Save layout")) << "Ctrl+Shift+S is Save as";
    // Closes the dialog so that the next check cannot be met by the one already open.
    h.key(ImGuiKey_Escape);

    // Without a path there is no file to write to, so the same key now has to ask for one.
    h.app.doc.filePath.clear();
    h.key(ImGuiKey_S, ImGuiMod_Ctrl);
    EXPECT_TRUE(h.hasItem("##path", "Save layout"));
    h.key(ImGuiKey_Escape);
    h.key(ImGuiKey_O, ImGuiMod_Ctrl);
    EXPECT_TRUE(h.hasItem("##path", "Open layout"));
}

TEST_F(ShortcutFixture, NothingFiresWhileATextFieldIsEdited) {
    h.clickItem("##name", "Properties");
    // The extra frame lets ImGui report the active field in WantTextInput, which the next line
    // requires.
    h.frame();
    ASSERT_TRUE(ImGui::GetIO().WantTextInput);
    const size_t n = h.app.doc.scene.elements.size();
    h.key(ImGuiKey_M);
    h.key(ImGuiKey_Delete);
    h.key(ImGuiKey_D, ImGuiMod_Ctrl);
    EXPECT_EQ(h.app.tools.tool, Tool::Select);
    EXPECT_EQ(h.app.doc.scene.elements.size(), n);
    // The selection is checked as well as the count, since one removal and one addition would
    // leave the count at n.
    EXPECT_EQ(h.app.doc.selectedId, id);
}

TEST_F(ShortcutFixture, NothingFiresWhileAMenuIsOpen) {
    const size_t n = h.app.doc.scene.elements.size();
    // Gives undo a step that shows in the element count; without it a Ctrl+Z that slipped through
    // could go unseen.
    h.key(ImGuiKey_D, ImGuiMod_Ctrl);
    ASSERT_EQ(h.app.doc.scene.elements.size(), n + 1);
    h.clickItem("Edit", "##MainMenuBar");
    h.frame();
    ASSERT_TRUE(h.hasItem("Undo"));
    h.key(ImGuiKey_Z, ImGuiMod_Ctrl);
    h.key(ImGuiKey_Delete);
    EXPECT_EQ(h.app.doc.scene.elements.size(), n + 1);
}
