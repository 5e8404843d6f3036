#include <imgui_internal.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "app/app.h"
#include "app/bench_picture.h"
#include "app/canvas_input.h"
#include "app/canvas_text.h"
#include "core/units.h"
#include "ui/colors.h"
#include "ui/element_draw.h"
#include "ui/imgui_surface.h"

using lf::Vec2;

namespace {

constexpr double kMinScale = 0.05, kMaxScale = 200;  // pixels per mm
constexpr double kZoomStep = 1.25;
constexpr double kPercentScale = 96.0 / lf::kMmPerInch;  // 100 % = 96 pixels per inch
constexpr float kFitMargin = 90;
constexpr float kMinCanvas = 50;
constexpr float kSelectPadPx = 5;

// Toolbar button drawn in the accent colour while its mode is on.
bool modeButton(const char* label, bool active, const char* tip) {
    if (active) {
        const ImVec4 accent = ImGui::ColorConvertU32ToFloat4(colors::kAccent);
        ImGui::PushStyleColor(ImGuiCol_Button, accent);
        ImGui::PushStyleColor(ImGuiCol_ButtonHovered, accent);
        ImGui::PushStyleColor(ImGuiCol_Text, colors::kActiveButtonText);
    }
    const bool clicked = ImGui::Button(label);
    if (active) ImGui::PopStyleColor(3);
    ImGui::SetItemTooltip("%s", tip);
    return clicked;
}

void toolbarSeparator() {
    ImGui::SameLine();
    ImGui::SeparatorEx(ImGuiSeparatorFlags_Vertical, 1.0f);
    ImGui::SameLine();
}

}  // namespace

void App::fitView() {
    const double W = scene.boardWidth * lf::kMmPerInch, D = scene.boardDepth * lf::kMmPerInch;
    view.center = {W / 2, D / 2};
    view.scale = std::clamp(std::min((view.size.x - kFitMargin) / W, (view.size.y - kFitMargin) / D), kMinScale,
                            kMaxScale);
    fitPending = false;
}

void App::drawCanvas() {
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
    const bool visible =
        dock.begin("Bench", ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse |
                                ImGuiWindowFlags_NoCollapse);
    ImGui::PopStyleVar();
    if (!visible) {
        ImGui::End();
        return;
    }

    // Toolbar
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(6 * uiScale, 6 * uiScale));
    ImGui::SetCursorPos(ImGui::GetCursorPos() + ImVec2(8 * uiScale, 6 * uiScale));
    const bool placing = placingPreset >= 0;
    if (modeButton("Select", tool == Tool::Select && !placing, "Select, move and rotate elements (V)")) {
        tool = Tool::Select;
        placingPreset = -1;
    }
    ImGui::SameLine();
    if (modeButton("Measure", tool == Tool::Measure && !placing,
                   "Measure (M): click a start point, click an end point, click again to clear.\n"
                   "Snaps to element corners, edges, vertices, nodal and focal points. Hold Alt to place freely.")) {
        tool = Tool::Measure;
        placingPreset = -1;
    }
    toolbarSeparator();
    ImGui::TextDisabled("Snap");
    ImGui::SameLine();
    ImGui::SetNextItemWidth(118 * uiScale);
    int grid = int(snapGrid);
    if (ImGui::Combo("##snap", &grid, "Off\0" "1/4 in\0" "1/2 in\0" "Holes (1 in)\0")) snapGrid = SnapGrid(grid);
    ImGui::SetItemTooltip("Grid that dragged elements snap to.\nHold Alt while dragging to bypass.");
    ImGui::SameLine();
    ImGui::TextDisabled("Units");
    ImGui::SameLine();
    if (modeButton("in", inches, "Show positions in inches")) inches = true;
    ImGui::SameLine();
    if (modeButton("mm", !inches, "Show positions in millimetres")) inches = false;
    toolbarSeparator();
    if (modeButton("Fit", false, "Fit the breadboard in view (F)")) fitPending = true;
    ImGui::SameLine();
    if (modeButton("-", false, "Zoom out")) view.scale = std::max(view.scale / kZoomStep, kMinScale);
    ImGui::SameLine();
    if (modeButton("+", false, "Zoom in")) view.scale = std::min(view.scale * kZoomStep, kMaxScale);
    ImGui::SameLine();
    ImGui::TextDisabled("%.0f%%", view.scale / kPercentScale * 100);
    toolbarSeparator();
    ImGui::Checkbox("Rays", &showRays);
    ImGui::SameLine();
    ImGui::Checkbox("Labels", &showLabels);
    ImGui::PopStyleVar();

    // Canvas area
    ImGui::SetCursorScreenPos(ImGui::GetCursorScreenPos() + ImVec2(0, 4 * uiScale));
    const ImVec2 pos = ImGui::GetCursorScreenPos(), size = ImGui::GetContentRegionAvail();
    if (size.x < kMinCanvas || size.y < kMinCanvas) {
        ImGui::End();
        return;
    }
    ImGui::InvisibleButton("canvas", size,
                           ImGuiButtonFlags_MouseButtonLeft | ImGuiButtonFlags_MouseButtonRight |
                               ImGuiButtonFlags_MouseButtonMiddle);
    CanvasInput in;
    in.hovered = ImGui::IsItemHovered();
    view.pos = pos;
    view.size = size;
    if (settleFrames > 0) {
        settleFrames--;
        fitView();
    } else if (fitPending) {
        fitView();
    }
    const ImGuiIO& io = ImGui::GetIO();
    in.mouse = io.MousePos;
    in.bench = view.toBench(in.mouse);
    in.shift = io.KeyShift;
    in.alt = io.KeyAlt;

    ImDrawList* dl = ImGui::GetWindowDrawList();
    ImGuiSurface out(dl, ImTextureID(intptr_t(logoSmall.texture)),
                     ImVec2(float(logoSmall.width), float(logoSmall.height)));
    dl->PushClipRect(pos, pos + size, true);
    dl->AddRectFilled(pos, pos + size, colors::kBackground);
    drawBoard(out, view, scene, showHoles);
    ImGui::PushFont(fontSmall);
    drawRulers(out, view, scene, inches, uiScale);
    ImGui::PopFont();
    if (showRays && rayRenderer.active())
        rayRenderer.addToDrawList(dl, view, traceResult, traceKey, brightness, lineWidth * uiScale);
    else if (showRays)
        drawRays(out, view, traceResult, brightness, lineWidth * uiScale);
    for (const lf::Element& e : scene.elements) {
        const int flags = (e.id == selectedId ? DrawSelected : 0) | (e.id == hoveredId ? DrawHovered : 0);
        drawElement(out, view, e, flags);
    }

    // Element overlays; the small font stays for the editing and measuring feedback.
    ImGui::PushFont(fontSmall);
    for (const lf::Element& e : scene.elements) {
        ImVec2 c[4];
        obbCorners(view, e, kSelectPadPx, c);
        const bool selected = e.id == selectedId;
        if (selected) {
            dl->AddPolyline(c, 4, colors::kAccent, ImDrawFlags_Closed, 1.5f);
            if (!e.locked) {
                for (const ImVec2& k : c) {
                    dl->AddCircleFilled(k, 5, colors::kAccent, 14);
                    dl->AddCircleFilled(k, 2.2f, colors::kBackground, 10);
                }
            }
            if (e.type == lf::ElemType::Lens && e.anchor != lf::LensAnchor::Centre)
                dl->AddCircle(view.toScreen({e.x, e.y}), 6, colors::kAccent, 16, 1.3f);
        } else if (e.id == hoveredId) {
            dl->AddPolyline(c, 4, colors::kHover, ImDrawFlags_Closed, 1.0f);
        }
        if (!showLabels) continue;
        drawLabel(out, c, elementLabel(e, detStats), selected);
    }

    if (showLogo) drawLogo(out, view, uiScale);

    canvasMouse(in);
    drawMeasure(in);
    ImGui::PopFont();

    if (in.hovered)
        cursorText = cursorReadout(in.bench, inches);
    else
        cursorText.clear();
    dl->PopClipRect();
    ImGui::End();
}
