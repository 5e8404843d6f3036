/*
 * Turns key presses into edits, tool changes and document requests. Text fields and open popups
 * come first, then a focused Help window, then Ctrl or Super chords, and plain keys last;
 * whichever of these applies ends the call, so that one press does not act twice. Rotation and
 * nudging repeat while the key is held, the other keys act once per press.
 */
#include <imgui.h>
#include <imgui_internal.h>

#include <string>

#include "app/app.h"
#include "core/base/units.h"
#include "ui/snap.h"

namespace {

bool pressed(ImGuiKey key) { return ImGui::IsKeyPressed(key, false); }
bool pressedRepeat(ImGuiKey key) { return ImGui::IsKeyPressed(key, true); }

// One arrow-key nudge, mm: the grid step, so that a part on the grid stays on
// it, or 1/16 in without a grid.
double nudgeStep(SnapGrid grid, const lf::BoardHardware& board) {
    const double step = gridStep(grid, board);
    // Without a grid a press moves the element 25.4 / 16 = 1.5875 mm.
    return step > 0 ? step : lf::kMmPerInch / 16;
}

// Esc closes the Help window that has the keyboard, and does nothing else.
bool closeFocusedHelp(Dialogs& dialogs) {
    const ImGuiWindow* nav = GImGui->NavWindow;
    if (!nav || !pressed(ImGuiKey_Escape)) return false;
    // The root window's name is compared, so that focus in a child region of the window counts
    // too.
    const std::string name = nav->RootWindow->Name;
    if (dialogs.showHelp && name == kHelpTitle) dialogs.showHelp = false;
    else if (dialogs.showAbout && name == kAboutTitle) dialogs.showAbout = false;
    else return false;
    return true;
}

}  // namespace

void App::handleShortcuts() {
    const ImGuiIO& io = ImGui::GetIO();
    // Keys belong to the text field or the open popup, menu or dialog.
    if (io.WantTextInput || ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId | ImGuiPopupFlags_AnyPopupLevel)) return;
    if (closeFocusedHelp(dialogs)) return;

    if (io.KeyCtrl || io.KeySuper) {
        if (pressed(ImGuiKey_Z)) {
            if (io.KeyShift) doRedo();
            else doUndo();
        }
        if (pressed(ImGuiKey_Y)) doRedo();
        if (pressed(ImGuiKey_D)) duplicateSelected();
        if (pressed(ImGuiKey_N)) askBefore(DocAction::NewBench);
        if (pressed(ImGuiKey_O)) requestOpen();
        if (pressed(ImGuiKey_Q)) askBefore(DocAction::Quit);
        if (pressed(ImGuiKey_S)) requestSave(io.KeyShift);
        // Leaves even when no chord matched, so that Ctrl+V or Ctrl+F does not also act as the
        // plain key.
        return;
    }

    if (pressed(ImGuiKey_Delete) || pressed(ImGuiKey_Backspace)) deleteSelected();
    if (pressed(ImGuiKey_F)) canvas.fitPending = true;
    if (pressed(ImGuiKey_V)) {
        tools.tool = Tool::Select;
        // A click with a preset held places it whatever the tool is, so choosing a tool drops the
        // preset.
        tools.placement.preset = -1;
    }
    if (pressed(ImGuiKey_M)) {
        tools.tool = Tool::Measure;
        tools.placement.preset = -1;
    }
    if (tools.placement.preset >= 0 && pressed(ImGuiKey_X)) tools.placement.flipFold = !tools.placement.flipFold;
    // Each press undoes one layer: with a finished measurement shown, the first clears it, the
    // second leaves the tool and the third deselects.
    if (pressed(ImGuiKey_Escape)) {
        if (tools.aimPick.active()) {
            tools.aimPick = {};
            window.status = "Aiming cancelled";
        } else if (tools.placement.preset >= 0) tools.placement.preset = -1;
        else if (tools.measure.state != MeasureState::Empty) tools.measure.state = MeasureState::Empty;
        else if (tools.tool == Tool::Measure) tools.tool = Tool::Select;
        else doc.selectedId = 0;
    }

    // Looked up only now, because Esc above may just have cleared the selection.
    lf::Element* e = doc.scene.find(doc.selectedId);
    if (!e || e->locked) return;
    if (pressedRepeat(ImGuiKey_R)) {
        e->angle += io.KeyShift ? -15 : 15;
        lf::sanitize(*e);
    }
    const double step = nudgeStep(tools.snapGrid, doc.scene.hardware);
    if (pressedRepeat(ImGuiKey_LeftArrow)) e->x -= step;
    if (pressedRepeat(ImGuiKey_RightArrow)) e->x += step;
    if (pressedRepeat(ImGuiKey_UpArrow)) e->y += step;
    if (pressedRepeat(ImGuiKey_DownArrow)) e->y -= step;
}
