/*
 * Runs one frame of the bench canvas: window, toolbar, scene, mouse and feedback. drawCanvas sets
 * the order. The toolbar edits the tool, display and zoom state, then placeCanvas claims the area
 * left over, updates canvas.view and fills the CanvasInput used by the later steps. The bench and
 * its marks are painted from the state as it stood before this frame's mouse handling. Then the
 * mouse is read into an intent and carried out, and the overlays show the result. canvas.view,
 * which maps bench millimetres to screen pixels, is shared by the drawing and the hit tests.
 */
#include <imgui_internal.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <string>

#include "app/app.h"
#include "app/canvas/canvas_input.h"
#include "core/base/units.h"
#include "core/model/board_grid.h"
#include "core/report/canvas_text.h"
#include "ui/draw/beam_draw.h"
#include "ui/draw/bench_picture.h"
#include "ui/draw/colors.h"
#include "ui/draw/element_draw.h"
#include "ui/draw/imgui_surface.h"
#include "ui/draw/mount_picture.h"
#include "ui/panels/bench_check_panel.h"

using lf::Vec2;

namespace {

constexpr double kZoomStep = 1.25;
// At 25.4 mm per inch this is about 3.78 pixels per mm, so a view scale of 7.56 reads as 200 %.
constexpr double kPercentScale = 96.0 / lf::kMmPerInch;  // 100 % = 96 pixels per inch
// Pixels taken off the whole width and the whole height before fitting, which leaves 45 on each
// side of a centred board.
constexpr float kFitMargin = 90;
constexpr float kMinCanvas = 50;
constexpr float kSelectPadPx = 5;
constexpr float kPartsMarginPx = 24;

// Toolbar button drawn in the accent colour while its mode is on.
bool modeButton(const char* label, bool active, const char* tip) {
    if (active) {
        const ImVec4 accent = ImGui::ColorConvertU32ToFloat4(colors::kAccent);
        ImGui::PushStyleColor(ImGuiCol_Button, accent);
        ImGui::PushStyleColor(ImGuiCol_ButtonHovered, accent);
        ImGui::PushStyleColor(ImGuiCol_Text, colors::kActiveButtonText);
    }
    const bool clicked = ImGui::Button(label);
    // active is the caller's value from before the click, so the pops match the pushes even when
    // the caller changes the mode on a click.
    if (active) ImGui::PopStyleColor(3);
    // The tooltip belongs to the last item submitted, so this must follow the button directly. The
    // "%s" keeps a percent sign in a tip from being read as a format.
    ImGui::SetItemTooltip("%s", tip);
    return clicked;
}

// Repeats ImGui's own sizing of a button, so that a group's width is known before any of it is
// drawn.
float buttonWidth(const char* label) { return ImGui::CalcTextSize(label).x + 2 * ImGui::GetStyle().FramePadding.x; }

float checkboxWidth(const char* label) {
    return ImGui::GetFrameHeight() + ImGui::GetStyle().ItemInnerSpacing.x + ImGui::CalcTextSize(label).x;
}

// Starts the toolbar's next group of `width` px beside the last one, after a
// divider, when it fits; on a new row under the first group otherwise, so
// that a narrow window keeps every control in reach.
void toolbarGroup(float width, float rowStartX) {
    // Moves the cursor to where the next item would stand on this row, which the test below
    // measures from.
    ImGui::SameLine();
    const float spacing = ImGui::GetStyle().ItemSpacing.x;
    // Both sides are window-local x positions. The two spacings leave room for the divider in
    // front of the group.
    if (ImGui::GetCursorPosX() + 2 * spacing + width > ImGui::GetWindowContentRegionMax().x) {
        ImGui::NewLine();
        ImGui::SetCursorPosX(rowStartX);
        return;
    }
    ImGui::SeparatorEx(ImGuiSeparatorFlags_Vertical, 1.0f);
    ImGui::SameLine();
}

}  // namespace

// Needs view.size to be current, so a request made in the toolbar waits for placeCanvas. Turning
// on fitFollowsResize keeps the board fitted through later resizes until the user zooms or pans.
void App::fitView() {
    const double W = lf::boardWidthMm(doc.scene), D = lf::boardDepthMm(doc.scene);
    View& view = canvas.view;
    view.center = {W / 2, D / 2};
    // The smaller ratio wins, so both sides fit. A 1090 x 690 px view of a 600 x 300 mm board
    // gives 1000 / 600 = 1.67 and 600 / 300 = 2, and 1.67 px per mm is taken.
    view.scale = View::limitScale(std::min((view.size.x - kFitMargin) / W, (view.size.y - kFitMargin) / D));
    canvas.fitPending = false;
    canvas.fitFollowsResize = true;
}

void App::drawCanvas() {
    // The padding is read when the window begins, so it is popped right after and leaves popups
    // and tooltips with their usual padding.
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
    const bool visible = res.dock.begin(
        "Bench", ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse | ImGuiWindowFlags_NoCollapse);
    ImGui::PopStyleVar();
    CanvasInput in;
    if (visible) drawCanvasToolbar();
    // placeCanvas runs only for a visible window, and nothing below may use the input or the
    // view's rectangle unless it returned true.
    if (!visible || !placeCanvas(in)) {
        ImGui::End();
        return;
    }
    ImDrawList* dl = ImGui::GetWindowDrawList();
    ImGuiSurface out(dl, ImTextureID(intptr_t(res.logoSmall.texture)),
                     ImVec2(float(res.logoSmall.width), float(res.logoSmall.height)));
    // Keeps the scene from painting over the toolbar. The popped clip and font below have to
    // balance before End.
    dl->PushClipRect(canvas.view.pos, canvas.view.pos + canvas.view.size, true);
    drawBench(out);
    // Overlays, editing and measuring feedback in the small font.
    ImGui::PushFont(res.fontSmall);
    drawSelection();
    drawMarks(out, in);

    // The mouse changes the state after the scene is drawn, so the feedback
    // below shows this frame's drag and measure.
    const CanvasIntent intent = readMouse(in);
    // Comes before drawElementMenu because a right click released here sets the flag which that
    // call turns into an open popup in the same frame.
    carryOut(intent, in);
    drawElementMenu();
    showMouseCursor(intent, in);
    drawCanvasOverlays(in);
    drawMeasure(in);
    ImGui::PopFont();
    dl->PopClipRect();
    ImGui::End();
}

void App::drawCanvasToolbar() {
    const UiSizes& px = res.px;
    // Stays pushed until the end of the toolbar, since toolbarGroup and the width sums read the
    // spacing from the style.
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(px.toolbarSpacing, px.toolbarSpacing));
    ImGui::SetCursorPos(ImGui::GetCursorPos() + ImVec2(px.toolbarInset, px.toolbarSpacing));
    const float rowStartX = ImGui::GetCursorPosX(), spacing = ImGui::GetStyle().ItemSpacing.x;
    // A preset waiting to be placed takes precedence over the tool, so neither Select nor Measure
    // is lit meanwhile, and clicking either one drops the preset.
    const bool placing = tools.placement.preset >= 0;
    if (modeButton("Select", tools.tool == Tool::Select && !placing, "Select, move and rotate elements (V)")) {
        tools.tool = Tool::Select;
        tools.placement.preset = -1;
    }
    ImGui::SameLine();
    if (modeButton("Measure", tools.tool == Tool::Measure && !placing,
                   "Measure (M): click a start point, click an end point, click again to clear.\n"
                   "Snaps to element corners, edges, vertices, nodal and focal points. Hold Alt to place freely.")) {
        tools.tool = Tool::Measure;
        tools.placement.preset = -1;
    }
    if (tools.tool == Tool::Measure && !placing) {
        ImGui::SameLine();
        if (modeButton("Along beam", tools.measure.alongBeam,
                       "Measure along a laser beam: both points snap onto the beam, and the readout gives\n"
                       "the optical path between them (each medium's index times its length).")) {
            tools.measure.alongBeam = !tools.measure.alongBeam;
            // Points taken under one snapping rule do not carry over to the other, so switching
            // starts the measurement afresh.
            tools.measure.state = MeasureState::Empty;
        }
    }
    // Five items with four gaps between them. The sum has to follow the items below when one is
    // added or removed, or the group wraps at the wrong width.
    toolbarGroup(ImGui::CalcTextSize("Snap").x + px.snapCombo + ImGui::CalcTextSize("Units").x + buttonWidth("in") +
                     buttonWidth("mm") + 4 * spacing,
                 rowStartX);
    ImGui::TextDisabled("Snap");
    ImGui::SameLine();
    ImGui::SetNextItemWidth(px.snapCombo);
    // The combo edits an int copy that is cast back to SnapGrid, so the order of the names below
    // must match the enumerators.
    int grid = int(tools.snapGrid);
    // Kept in a named string because the array below holds a pointer into it until the combo is
    // drawn.
    const std::string holes = "Holes (" + lf::holePitchText(doc.scene.hardware) + ")";
    const char* grids[] = {"Off", "1/4 in", "1/2 in", holes.c_str()};
    if (ImGui::Combo("##snap", &grid, grids, IM_ARRAYSIZE(grids))) tools.snapGrid = SnapGrid(grid);
    ImGui::SetItemTooltip("Grid that dragged elements snap to.\nHold Alt while dragging to bypass.");
    ImGui::SameLine();
    ImGui::TextDisabled("Units");
    ImGui::SameLine();
    if (modeButton("in", display.inches, "Show positions in inches")) display.inches = true;
    ImGui::SameLine();
    if (modeButton("mm", !display.inches, "Show positions in millimetres")) display.inches = false;
    // The readout is reckoned at "1000%" whatever the zoom, so the group does not hop between rows
    // as the digits change.
    toolbarGroup(
        buttonWidth("Fit") + buttonWidth("-") + buttonWidth("+") + ImGui::CalcTextSize("1000%").x + 3 * spacing,
        rowStartX);
    // Just a request: placeCanvas carries it out later in this frame, once the canvas size is
    // known.
    if (modeButton("Fit", false, "Fit the breadboard in view (F)")) canvas.fitPending = true;
    ImGui::SameLine();
    if (modeButton("-", false, "Zoom out")) {
        canvas.view.zoomBy(1 / kZoomStep);
        // Without this the next resize would refit the board and undo the zoom just chosen.
        canvas.fitFollowsResize = false;
    }
    ImGui::SameLine();
    if (modeButton("+", false, "Zoom in")) {
        canvas.view.zoomBy(kZoomStep);
        canvas.fitFollowsResize = false;
    }
    ImGui::SameLine();
    ImGui::TextDisabled("%.0f%%", canvas.view.scale / kPercentScale * 100);
    toolbarGroup(checkboxWidth("Rays") + checkboxWidth("Labels") + checkboxWidth("Beam size") + 2 * spacing, rowStartX);
    ImGui::Checkbox("Rays", &display.showRays);
    ImGui::SameLine();
    ImGui::Checkbox("Labels", &display.showLabels);
    ImGui::SameLine();
    ImGui::Checkbox("Beam size", &display.showBeamSize);
    ImGui::SetItemTooltip(
        "The 1/e\u00b2 width of each laser beam, with its waists.\n"
        "Magnify small beams in Bench & rays.");
    ImGui::PopStyleVar();
}

// Lays the canvas over the rest of the window and brings the view up to date before reading the
// input, which depends on it. Returns false with the view and the input untouched when the area is
// too small.
bool App::placeCanvas(CanvasInput& in) {
    ImGui::SetCursorScreenPos(ImGui::GetCursorScreenPos() + ImVec2(0, res.px.gap));
    const ImVec2 pos = ImGui::GetCursorScreenPos(), size = ImGui::GetContentRegionAvail();
    if (size.x < kMinCanvas || size.y < kMinCanvas) return false;
    // Claims the area as an item for three mouse buttons, so that a drag on the bench is not taken
    // for a drag of the window.
    ImGui::InvisibleButton(
        "canvas", size,
        ImGuiButtonFlags_MouseButtonLeft | ImGuiButtonFlags_MouseButtonRight | ImGuiButtonFlags_MouseButtonMiddle);
    View& view = canvas.view;
    const bool resized = size.x != view.size.x || size.y != view.size.y;
    // The Detectors strip coming or going moves the canvas's edge, not the
    // bench: the bench stays where it is on the screen, at its zoom, panned
    // only as far as it takes to keep its parts in sight.
    const bool stripMoved = res.dock.stripShown != canvas.stripSeen;
    // Remembered at once, so the strip's change counts in a single frame and later resizes are
    // treated as ordinary ones.
    canvas.stripSeen = res.dock.stripShown;
    // Runs while the view still holds its old position and size. keepPartsInView must wait until
    // the new ones are set, as it tests against them.
    if (resized && stripMoved) view.keepOnScreen(pos, size);
    view.pos = pos;
    view.size = size;
    if (resized && stripMoved) keepPartsInView();
    // While the count lasts the view is refitted each frame regardless of the user's zoom.
    // Afterwards a fit needs a request, or a resize not caused by the strip while fitFollowsResize
    // holds.
    if (detWindows.settleFrames > 0) {
        detWindows.settleFrames--;
        fitView();
    } else if (canvas.fitPending || (resized && !stripMoved && canvas.fitFollowsResize)) {
        fitView();
    }
    in = readCanvasInput(view);
    return true;
}

void App::keepPartsInView() {
    // With no corners to gather, the box below would stay inside out.
    if (doc.scene.elements.empty()) return;
    // Starts inside out, so the first corner sets both ends.
    ImVec2 lo(FLT_MAX, FLT_MAX), hi(-FLT_MAX, -FLT_MAX);
    for (const lf::Element& e : doc.scene.elements) {
        ImVec2 c[4];
        obbCorners(canvas.view, e, 0, c);
        for (const ImVec2& k : c) {
            lo = ImMin(lo, k);
            hi = ImMax(hi, k);
        }
    }
    // Room for the labels under the parts.
    canvas.view.bringIntoView(lo, hi + ImVec2(0, ImGui::GetFontSize()), kPartsMarginPx * res.uiScale);
}

// The board, its rulers, the rays, the mounts, the beams and the elements.
void App::drawBench(DrawSurface& out) {
    const View& view = canvas.view;
    ImDrawList* dl = ImGui::GetWindowDrawList();
    // Painting order is depth order: the background must come first, and what follows covers what
    // came before.
    dl->AddRectFilled(view.pos, view.pos + view.size, colors::kBackground);
    drawBoard(out, view, doc.scene, display.showHoles);
    ImGui::PushFont(res.fontSmall);
    drawRulers(out, view, doc.scene, display.inches, res.uiScale);
    ImGui::PopFont();
    const float rayWidth = display.lineWidth * res.uiScale;
    if (display.showRays && res.rayRenderer.active())
        res.rayRenderer.addToDrawList(dl, view, trace.analysis.trace, trace.key, display.brightness, rayWidth);
    else if (display.showRays) drawRays(out, view, trace.analysis.trace, display.brightness, rayWidth);
    if (display.showMounts) drawMounts(out, view, doc.scene, &hardware.collisions);
    if (display.showBeamSize)
        drawBeamEnvelopes(out, view, trace.analysis.beams, display.beamMagnification, res.uiScale);
    // Later elements land on top, which is why picking with the mouse walks the list backwards.
    for (const lf::Element& e : doc.scene.elements) {
        const int flags =
            (e.id == doc.selectedId ? DrawSelected : 0) | (e.id == tools.drag.hoveredId ? DrawHovered : 0);
        drawElement(out, view, e, flags);
    }
}

// The selection's outline and corner dots, and the hovered element's outline.
void App::drawSelection() const {
    const View& view = canvas.view;
    ImDrawList* dl = ImGui::GetWindowDrawList();
    for (const lf::Element& e : doc.scene.elements) {
        ImVec2 c[4];
        obbCorners(view, e, kSelectPadPx, c);
        // Tested before the hover, so an element that is both selected and hovered gets the
        // selection outline alone.
        if (e.id == doc.selectedId) {
            dl->AddPolyline(c, 4, colors::kAccent, ImDrawFlags_Closed, 1.5f);
            // The dots are handles for rotating, which readMouse refuses for a locked element.
            if (!e.locked) {
                for (const ImVec2& k : c) {
                    dl->AddCircleFilled(k, 5, colors::kAccent, 14);
                    // A smaller disc in the background colour turns the dot into a ring.
                    dl->AddCircleFilled(k, 2.2f, colors::kBackground, 10);
                }
            }
            if (e.type == lf::ElemType::Lens && e.anchor != lf::LensAnchor::Centre)
                dl->AddCircle(view.toScreen({e.x, e.y}), 6, colors::kAccent, 16, 1.3f);
        } else if (e.id == tools.drag.hoveredId) {
            dl->AddPolyline(c, 4, colors::kHover, ImDrawFlags_Closed, 1.0f);
        }
    }
}

// The labels, the bench check's marks and the logo.
void App::drawMarks(DrawSurface& out, const CanvasInput& in) const {
    if (display.showLabels) {
        // Labels keep clear of the angle shown beside the mouse while rotating.
        std::vector<ImRect> avoid;
        if (tools.drag.mode == DragMode::Rotate) {
            const ImVec2 at = in.mouse + kMouseReadoutOffset;
            // Reserves the room of a wide angle text, so the labels do not shift as the digits
            // change.
            avoid.emplace_back(at, at + ImGui::CalcTextSize("-180.0°"));
        }
        // Stands in for the mouse while it is off the canvas, too far away to be near a label.
        const ImVec2 nowhere(-FLT_MAX, -FLT_MAX);
        drawLabels(out, canvas.view, doc.scene, trace.analysis.detStats, doc.selectedId, avoid,
                   in.hovered ? in.mouse : nowhere);
    }
    drawCheckMarks(out, canvas.view, trace.check, res.uiScale);
    // Marks of an earlier bench would stand where nothing leaves now.
    if (trace.strayKey == trace.key) drawStrayMarks(out, canvas.view, trace.strays, res.uiScale);
    if (display.showLogo) drawLogo(out, canvas.view, res.uiScale);
}
