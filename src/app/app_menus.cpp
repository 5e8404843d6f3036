/*
 * Draws the main menu bar with its menus and the status bar at the bottom. Menu items mostly set
 * flags or call request methods, and other parts of the frame act on them. Both bars measure their
 * text in the current font and shorten it when the window is too narrow.
 */
#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cstdint>

#include "app/app.h"
#include "app/export/step_export.h"
#include "core/base/length_text.h"
#include "core/model/catalog.h"
#include "core/model/examples.h"
#include "core/model/geometry.h"
#include "ui/draw/colors.h"
#include "ui/draw/elide_text.h"

namespace {

const ImVec4 kAccent = ImGui::ColorConvertU32ToFloat4(colors::kAccent);
const char* const kMaker = "Corvane LLC";
const char* const kStatusHint =
    "Wheel: zoom   -   Drag empty space or right-drag: pan   -   Drag an element to move it (Shift: X or Y only); "
    "drag a corner dot of the selected element to rotate; right-click for more";

// Shown before the file name while the bench holds unsaved edits.
const char* const kModifiedMarker = "*";

// The OpenGL name is widened to pointer size first, because ImTextureID may be a pointer type.
ImTextureID textureOf(const App::Image& img) { return reinterpret_cast<ImTextureID>(uintptr_t(img.texture)); }

// Measures in the font pushed at the time of the call, so the same text has another width in the
// status bar than in the menu bar.
float textWidth(const std::string& s) { return ImGui::CalcTextSize(s.c_str()).x; }

// Disabled text whose right edge sits `margin` pixels from the window's right edge.
void rightAlignedDisabled(const std::string& text, float margin) {
    ImGui::SetCursorPosX(ImGui::GetWindowWidth() - textWidth(text) - margin);
    // The text goes through "%s" because a percent sign in a file name would otherwise be taken as
    // a format code.
    ImGui::TextDisabled("%s", text.c_str());
}

}  // namespace

void App::drawMenuBar() {
    if (!ImGui::BeginMainMenuBar()) return;

    if (res.iconSmall.texture) {
        const float frameH = ImGui::GetFrameHeight();
        const float s = frameH - res.px.gap;
        // Centres the icon: with a bar 25 high and a gap of 6 it is 19 high and starts at 3. The
        // cursor then goes back to the top so the title and menus are not shifted down.
        ImGui::SetCursorPosY((frameH - s) / 2);
        ImGui::Image(textureOf(res.iconSmall), ImVec2(s, s));
        ImGui::SameLine(0, res.px.brandGap);
        ImGui::SetCursorPosY(0);
    }
    ImGui::TextColored(kAccent, "LUMENFOLD");
    ImGui::SameLine(0, res.px.menusGap);

    drawFileMenu();
    drawEditMenu();
    drawAddMenu();
    drawViewMenu();
    if (ImGui::BeginMenu("Help")) {
        if (ImGui::MenuItem(kHelpTitle)) dialogs.showHelp = true;
        if (ImGui::MenuItem(kAboutTitle)) dialogs.showAbout = true;
        ImGui::EndMenu();
    }

    // The file name gives way first: shortened in the middle to the room the menus leave.
    const float margin = res.px.menuBarMargin;
    const std::string marker = doc.modified ? kModifiedMarker : "";
    // A new bench without edits shows no name at all; once edited it reads "*Untitled".
    const std::string name = doc.filePath.empty() ? (doc.modified ? "Untitled" : "") : doc.filePath;
    const std::string tail = name.empty() ? kMaker : std::string("   |   ") + kMaker;
    const float room = ImGui::GetWindowWidth() - ImGui::GetCursorPosX() - ImGui::GetStyle().ItemSpacing.x - margin;
    // Marker and tail are measured first and kept whole, so only the name is shortened.
    const std::string shownName = elideMiddle(name, room - textWidth(marker + tail), textWidth);
    rightAlignedDisabled(marker + shownName + tail, margin);
    ImGui::EndMainMenuBar();
}

void App::drawFileMenu() {
    if (!ImGui::BeginMenu("File")) return;
    // Actions that replace the bench or quit are handed to askBefore as a DocAction and not
    // carried out here. An example also passes its index.
    if (ImGui::MenuItem("New bench", "Ctrl+N")) askBefore(DocAction::NewBench);
    if (ImGui::MenuItem("Open...", "Ctrl+O")) requestOpen();
    if (ImGui::MenuItem("Save", "Ctrl+S")) requestSave(false);
    if (ImGui::MenuItem("Save as...", "Ctrl+Shift+S")) requestSave(true);
    ImGui::Separator();
    if (ImGui::MenuItem("Export picture...")) requestExport(ExportKind::Picture);
    if (ImGui::MenuItem("Print template...")) requestExport(ExportKind::Template);
    if (ImGui::MenuItem("Export drawing...")) requestExport(ExportKind::Drawing);
    if (ImGui::MenuItem("Export 3-D model...", nullptr, false, stepExportAvailable())) requestExport(ExportKind::Model);
    ImGui::Separator();
    if (ImGui::BeginMenu("Examples")) {
        for (int i = 0; i < lf::exampleCount(); ++i)
            if (ImGui::MenuItem(lf::exampleName(i))) askBefore(DocAction::Example, i);
        ImGui::EndMenu();
    }
    ImGui::Separator();
    if (ImGui::MenuItem("Quit", "Ctrl+Q")) askBefore(DocAction::Quit);
    ImGui::EndMenu();
}

void App::drawEditMenu() {
    if (!ImGui::BeginMenu("Edit")) return;
    const bool selected = doc.scene.find(doc.selectedId) != nullptr;
    // undoIndex is the place of the current state in undoStack. With three states and index 2,
    // Undo is enabled and Redo is not; at index 0 it is the other way round.
    if (ImGui::MenuItem("Undo", "Ctrl+Z", false, doc.undoIndex > 0)) doUndo();
    if (ImGui::MenuItem("Redo", "Ctrl+Y", false, doc.undoIndex + 1 < int(doc.undoStack.size()))) doRedo();
    ImGui::Separator();
    if (ImGui::MenuItem("Duplicate", "Ctrl+D", false, selected)) duplicateSelected();
    if (ImGui::MenuItem("Delete", "Del", false, selected)) deleteSelected();
    ImGui::Separator();
    if (ImGui::MenuItem("Remove all elements", nullptr, false, !doc.scene.elements.empty())) removeAllElements();
    ImGui::EndMenu();
}

void App::drawAddMenu() {
    if (!ImGui::BeginMenu("Add")) return;
    const std::vector<lf::Preset>& list = lf::presets();
    for (size_t i = 0; i < list.size(); ++i) {
        // A heading is drawn wherever the group differs from the previous preset's, so presets of
        // one group must stand next to each other in the list or the heading repeats.
        if (i == 0 || list[i].group != list[i - 1].group) {
            if (i > 0) ImGui::Separator();
            ImGui::TextDisabled("%s", list[i].group.c_str());
        }
        ImGui::PushID(int(i));
        // Choosing an item adds nothing to the scene yet. It only sets the preset to be placed,
        // clears the stock part and goes back to the Select tool.
        if (ImGui::MenuItem(lf::describe(lf::makePreset(int(i))).c_str())) {
            tools.placement.preset = int(i);
            tools.placement.stockPart = -1;
            tools.tool = Tool::Select;
        }
        ImGui::PopID();
    }
    ImGui::EndMenu();
}

void App::drawViewMenu() {
    if (!ImGui::BeginMenu("View")) return;
    if (ImGui::MenuItem("Fit breadboard", "F")) canvas.fitPending = true;
    ImGui::Separator();
    ImGui::MenuItem("Rays", nullptr, &display.showRays);
    ImGui::MenuItem("Element labels", nullptr, &display.showLabels);
    ImGui::MenuItem("Breadboard holes", nullptr, &display.showHoles);
    ImGui::MenuItem("Mounts", nullptr, &display.showMounts);
    // refreshCollisions runs before the menus in a frame, so a list switched on here is brought up
    // to date in the next one.
    ImGui::MenuItem("Mount collisions", nullptr, &hardware.showList);
    ImGui::MenuItem("Logo on the bench", nullptr, &display.showLogo);
    ImGui::Separator();
    // The two unit items share one flag. Each sets its own value instead of toggling, so choosing
    // the ticked one changes nothing.
    if (ImGui::MenuItem("Inches", nullptr, display.inches)) display.inches = true;
    if (ImGui::MenuItem("Millimetres", nullptr, !display.inches)) display.inches = false;
    ImGui::Separator();
    ImGui::MenuItem("Sweep", nullptr, &sweep.open);
    ImGui::MenuItem("Sensitivity", nullptr, &sensitivity.open);
    ImGui::MenuItem("Tolerance", nullptr, &tolerance.open);
    if (ImGui::MenuItem("Open all detector windows"))
        for (lf::Element& e : doc.scene.elements) e.showWindow = true;
    ImGui::MenuItem("Same brightness scale for all detectors", nullptr, &display.sharedDetectorScale);
    // layoutDock comes after the menu bar and picks this up in the same frame, before the panels
    // are drawn.
    if (ImGui::MenuItem("Reset window layout")) res.resetLayout = true;
    ImGui::EndMenu();
}

void App::drawStatusBar() {
    const ImGuiWindowFlags flags =
        ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_MenuBar;
    // Pushed before the bar begins, so that GetFrameHeight gives a height that fits the small
    // font.
    ImGui::PushFont(res.fontSmall);
    if (ImGui::BeginViewportSideBar("##status", ImGui::GetMainViewport(), ImGuiDir_Down, ImGui::GetFrameHeight(),
                                    flags)) {
        if (ImGui::BeginMenuBar()) {
            std::string right;
            if (const lf::Element* e = doc.scene.find(doc.selectedId))
                right = e->name + "   " + lf::fmtLen(e->x, display.inches) + ", " + lf::fmtLen(e->y, display.inches) +
                        "   |   ";
            right += window.status;
            std::string left = canvas.cursorText.empty() ? kStatusHint : canvas.cursorText;

            // When both do not fit, the right text keeps at least half the bar
            // (shortened in the middle) and the left one is cut at its end.
            const float margin = res.px.statusMargin, gap = res.px.statusGap;
            const float room = ImGui::GetWindowWidth() - ImGui::GetCursorPosX() - margin - gap;
            if (textWidth(left) + textWidth(right) > room) {
                // With room 1000, left 800 and right 600, the right text gets max(200, min(600,
                // 500)) = 500. With left 300 and right 900 it gets 700, since the left one needs
                // no more than its 300.
                const float rightRoom = std::max(room - textWidth(left), std::min(textWidth(right), 0.5f * room));
                right = elideMiddle(right, rightRoom, textWidth);
                // Measured again after the right text was shortened, so pixels that it did not use
                // go to the left one.
                left = elideEnd(left, room - textWidth(right), textWidth);
            }
            if (!canvas.cursorText.empty()) ImGui::TextUnformatted(left.c_str());
            else ImGui::TextDisabled("%s", left.c_str());
            ImGui::SameLine();
            rightAlignedDisabled(right, margin);
            ImGui::EndMenuBar();
        }
    }
    // End and PopFont stand outside the if because they are due even when the bar is not drawn.
    ImGui::End();
    ImGui::PopFont();
}
