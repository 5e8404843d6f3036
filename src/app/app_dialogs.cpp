/*
 * Draws the layout file dialogs and the help and about windows, and runs the other modals along
 * with them. drawDialogs() turns a pending request into an open popup, then submits both file
 * dialogs, of which only an open one shows. A confirmed path goes to openFromPath() or to the
 * document, whose reply follow() carries out. The help and about windows are ordinary windows kept
 * up by flags that their close buttons clear.
 */
#include <imgui.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "app/app.h"
#include "app/version.h"
#include "ui/draw/colors.h"

namespace {

const ImVec4 kAccent = ImGui::ColorConvertU32ToFloat4(colors::kAccent);

struct HelpRow {
    const char* key;
    const char* text;
};

const HelpRow kHelp[] = {
    {"Place an element", "Click it in the Elements panel, then click on the bench"},
    {"Place on a beam",
     "Click near a beam, or where the grid puts the element on one: the beam lights up and the element "
     "goes onto its axis, on the grid along it. Mirrors, splitters, dichroics and reflection "
     "gratings fold the beam by 90\u00b0 toward the side the mouse is on (X: the other side; Alt: "
     "place off the beam); every other kind faces the beam. Right-click an element on a beam > "
     "Face the beam / Fold left / Fold right"},
    {"Move",
     "Drag the element anywhere on its body (snaps to the chosen grid; hold Alt to bypass). Hold Shift to "
     "move along X or Y only. An element on a beam slides along it; with Alt it leaves it, and a lens or "
     "detector taken off its beam is named in the status line and the Bench check"},
    {"Fine adjust",
     "Properties > Fine axial offset: micrometre / nanometre moves along the element's axis, e.g. to "
     "walk interference fringes"},
    {"Rotate",
     "Select it, then drag one of its corner dots (1\u00b0 steps; Shift 15\u00b0; Alt free), or press R / "
     "Shift+R"},
    {"Reset orientation", "Right-click the element > Reset orientation > 0\u00b0 / 90\u00b0 / 180\u00b0 / 270\u00b0"},
    {"Exact position", "Type X, Y and angle in Properties (Ctrl+click a field to type)"},
    {"Place by measurement", "Properties > Place by measurement: distance from another element"},
    {"Measure",
     "M, then click a start point and an end point; a third click clears. Snaps to corners, edges, "
     "vertices, nodal and focal points (Alt: free)"},
    {"Optical path",
     "M, then Along beam: both points snap onto a laser beam, and the readout gives the optical path "
     "between them"},
    {"Typing lengths",
     "Double-click a length field and type, with or without a unit: 25 mm, 1.5 in, 1/4 in, 2.5 cm, "
     "12 1/2 in, 1 ft 3 in"},
    {"Pan", "Drag empty space, or drag with the right / middle button"},
    {"Zoom", "Mouse wheel; F fits the breadboard"},
    {"Nudge", "Arrow keys (one snap step)"},
    {"Context menu", "Right-click an element"},
    {"Bench check",
     "The Bench check tab lists what looks wrong (a beam on an absorbing back, light passing beside an "
     "element, a dark detector, ...); click a line to select its element, right-click it to mark it expected "
     "(part of the design: listed apart and not counted)"},
    {"Detector figures",
     "Cards in the Detectors strip below the bench; Pop out moves one into a window of its own "
     "(where it hides nothing of the bench when there is room, else over it; the status line says where), "
     "Dock puts it back"},
    {"Duplicate / delete", "Ctrl+D  /  Del"},
    {"Undo / redo", "Ctrl+Z  /  Ctrl+Y"},
    {"New / open / save", "Ctrl+N  /  Ctrl+O  /  Ctrl+S  (Ctrl+Shift+S: save as)"},
    {"Cancel", "Esc (also closes this window)"},
};

const char* const kAboutSummary = "A 2-D planner for optical breadboards with geometric ray tracing.";
const char* const kAboutModel =
    "The model is geometric and two-dimensional: rays, Snell refraction with glass dispersion, conic mirrors, the "
    "grating equation and power bookkeeping. Rays carry their optical path length and a Jones matrix, so light from "
    "coherent sources interferes at detectors and polarizers, wave plates and polarizing splitters act on it. It "
    "does not model diffraction (slit patterns, spot sizes) or out-of-plane effects. Detector irradiance is per unit "
    "length of sensor in the plane of the bench.";

// Applies to the next window begun, so call it just before Begin. The pivot of 0.5 puts the
// window's middle, not its corner, on the viewport's centre, and the Appearing condition leaves it
// where the user drags it afterwards.
void centreNextWindowOnAppearing() {
    ImGui::SetNextWindowPos(ImGui::GetMainViewport()->GetCenter(), ImGuiCond_Appearing, ImVec2(0.5f, 0.5f));
}

}  // namespace

void App::drawDialogs() {
    // True only in the frame that takes up a request, as pendingDialog is reset below; the path is
    // filled in and the keyboard focus taken just once per opening.
    const bool requested = dialogs.pendingDialog != FileDialog::None;
    if (requested) {
        if (!doc.filePath.empty()) {
            // strncpy writes no terminator when the path fills the space, so the last byte is set
            // by hand. With no file path the buffer keeps what it held.
            std::strncpy(dialogs.pathBuffer, doc.filePath.c_str(), sizeof dialogs.pathBuffer - 1);
            dialogs.pathBuffer[sizeof dialogs.pathBuffer - 1] = '\0';
        }
        // The popup is found by its title, so these strings must match those in drawFileDialog(),
        // and both calls must be made at the same ID stack level.
        ImGui::OpenPopup(dialogs.pendingDialog == FileDialog::Open ? "Open layout" : "Save layout");
    }
    drawFileDialog(true, requested);
    drawFileDialog(false, requested);
    dialogs.pendingDialog = FileDialog::None;
    drawDocumentQuestions();
    drawFileMessage();
    drawExportDialog();

    if (dialogs.showHelp) drawHelpWindow();
    if (dialogs.showAbout) drawAboutWindow();
}

void App::drawFileDialog(bool open, bool focusPath) {
    ImGui::SetNextWindowSize(ImVec2(res.px.dialogWidth, 0));
    centreNextWindowOnAppearing();
    // EndPopup() is due only after a true return, hence the early exit.
    if (!ImGui::BeginPopupModal(open ? "Open layout" : "Save layout", nullptr, ImGuiWindowFlags_NoResize)) return;

    ImGui::TextDisabled(open ? "Layout file to open" : "Save the bench layout as");
    ImGui::SetNextItemWidth(-1);
    // Only on opening: asked for in each frame, the focus would never leave the text field.
    if (focusPath) ImGui::SetKeyboardFocusHere();
    bool commit =
        ImGui::InputText("##path", dialogs.pathBuffer, sizeof dialogs.pathBuffer, ImGuiInputTextFlags_EnterReturnsTrue);
    ImGui::TextDisabled("Relative paths are taken from the folder the program was started in.");
    ImGui::Dummy(ImVec2(0, res.px.gap));

    const float buttonW = res.px.dialogButton;
    // Right-aligns the two buttons: a 400 wide window, 90 wide buttons and a buttonsRight of 30
    // start the row at x = 190.
    ImGui::SetCursorPosX(ImGui::GetWindowWidth() - 2 * buttonW - res.px.buttonsRight);
    // The |= still draws the button in the frame where Enter was pressed, which a short-circuiting
    // || after commit would skip.
    commit |= ImGui::Button(open ? "Open" : "Save", ImVec2(buttonW, 0));
    ImGui::SameLine();
    const bool cancel = ImGui::Button("Cancel", ImVec2(buttonW, 0)) || ImGui::IsKeyPressed(ImGuiKey_Escape, false);

    // Cancel wins if both come in one frame. A confirmed empty path does nothing and leaves the
    // dialog open.
    if (cancel) {
        ImGui::CloseCurrentPopup();
        // The document hears of a cancelled save because an action may be waiting on it; opening
        // has nothing to take back.
        if (!open) follow(doc.saveDialogCancelled());
    } else if (commit && dialogs.pathBuffer[0] != '\0') {
        ImGui::CloseCurrentPopup();
        if (open) openFromPath(dialogs.pathBuffer);
        else follow(doc.saveAsChosen(dialogs.pathBuffer));
    }
    ImGui::EndPopup();
}

void App::drawHelpWindow() {
    ImGui::SetNextWindowSize(ImVec2(res.px.helpWidth, 0), ImGuiCond_Appearing);
    centreNextWindowOnAppearing();
    // End() is called whatever Begin() returns, unlike the popup and table calls, which are closed
    // only after true.
    if (ImGui::Begin(kHelpTitle, &dialogs.showHelp, ImGuiWindowFlags_NoCollapse)) {
        if (ImGui::BeginTable("help", 2, ImGuiTableFlags_RowBg | ImGuiTableFlags_SizingStretchProp)) {
            ImGui::TableSetupColumn("a", ImGuiTableColumnFlags_WidthStretch, 1.0f);
            // The weights split the width 1 to 2.6: of 720, the keys get 200 and the texts 520.
            ImGui::TableSetupColumn("b", ImGuiTableColumnFlags_WidthStretch, 2.6f);
            for (const HelpRow& row : kHelp) {
                ImGui::TableNextRow();
                ImGui::TableNextColumn();
                ImGui::PushStyleColor(ImGuiCol_Text, kAccent);
                ImGui::TextWrapped("%s", row.key);
                ImGui::PopStyleColor();
                ImGui::TableNextColumn();
                ImGui::TextWrapped("%s", row.text);
            }
            ImGui::EndTable();
        }
    }
    ImGui::End();
}

void App::drawAboutWindow() {
    ImGui::SetNextWindowSize(ImVec2(res.px.dialogWidth, 0), ImGuiCond_Appearing);
    centreNextWindowOnAppearing();
    if (ImGui::Begin(kAboutTitle, &dialogs.showAbout, ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoCollapse)) {
        // Skipped when the logo did not load; the width is also the divisor below.
        if (res.logo.texture && res.logo.width > 0) {
            const float avail = ImGui::GetContentRegionAvail().x;
            const float w = std::min(res.px.aboutPathWidth, avail);
            // Keeps the picture's proportions: 400 by 100 drawn 200 wide is 50 high.
            const float h = w * float(res.logo.height) / float(res.logo.width);
            ImGui::SetCursorPosX(ImGui::GetCursorPosX() + (avail - w) / 2);
            ImGui::Image(reinterpret_cast<ImTextureID>(uintptr_t(res.logo.texture)), ImVec2(w, h));
            ImGui::Dummy(ImVec2(0, res.px.gap));
        }
        ImGui::PushFont(res.fontLarge);
        ImGui::TextColored(kAccent, "Lumenfold");
        // Popped before the version so that only the name is large.
        ImGui::PopFont();
        ImGui::SameLine();
        ImGui::TextDisabled("version %s  by Corvane LLC", kLumenfoldVersion);
        ImGui::TextWrapped("%s", kAboutSummary);
        ImGui::Dummy(ImVec2(0, res.px.gap));
        ImGui::TextWrapped("%s", kAboutModel);
    }
    ImGui::End();
}
