#include <imgui_internal.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "app/app.h"
#include "app/canvas_colors.h"
#include "app/canvas_input.h"
#include "app/canvas_text.h"
#include "core/spectrum.h"
#include "ui/element_draw.h"

using lf::Vec2;

namespace {

constexpr double kMmPerInch = 25.4;
constexpr double kHoleRadiusMm = 3.175;
constexpr double kMinScale = 0.05, kMaxScale = 200;  // pixels per mm
constexpr double kZoomStep = 1.25;
constexpr double kPercentScale = 96.0 / kMmPerInch;  // 100 % = 96 pixels per inch
constexpr float kFitMargin = 90;
constexpr float kMinCanvas = 50;
constexpr float kHoleLinesMinPx = 14;  // pixels per inch
constexpr float kHolesMinPx = 5;
constexpr float kSelectPadPx = 5;

// Toolbar button drawn in the accent colour while its mode is on.
bool modeButton(const char* label, bool active, const char* tip) {
    if (active) {
        const ImVec4 accent = ImGui::ColorConvertU32ToFloat4(canvas::kAccent);
        ImGui::PushStyleColor(ImGuiCol_Button, accent);
        ImGui::PushStyleColor(ImGuiCol_ButtonHovered, accent);
        ImGui::PushStyleColor(ImGuiCol_Text, canvas::kActiveButtonText);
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

void drawHoles(ImDrawList* dl, const View& view, const lf::Scene& scene) {
    const lf::Vec2 topLeft = view.toBench(view.pos), bottomRight = view.toBench(view.pos + view.size);
    const int i0 = std::max(0, int(std::floor(topLeft.x / kMmPerInch - 1)));
    const int i1 = std::min(scene.boardWidth - 1, int(std::ceil(bottomRight.x / kMmPerInch)));
    const int j0 = std::max(0, int(std::floor(bottomRight.y / kMmPerInch - 1)));
    const int j1 = std::min(scene.boardDepth - 1, int(std::ceil(topLeft.y / kMmPerInch)));
    const float h = float(kHoleRadiusMm * view.scale);
    const int segments = h > 8 ? 24 : 12;
    for (int j = j0; j <= j1; j++) {
        for (int i = i0; i <= i1; i++) {
            const ImVec2 c = view.toScreen({(i + 0.5) * kMmPerInch, (j + 0.5) * kMmPerInch});
            if (h < 1.6f) {
                dl->AddRectFilled(c - ImVec2(1, 1), c + ImVec2(1, 1), canvas::kHole);
                continue;
            }
            dl->AddCircleFilled(c, h, canvas::kHole, segments);
            if (h > 3) dl->AddCircle(c, h + 0.8f, canvas::kHoleRim, segments, 1.0f);
        }
    }
}

void drawBoard(ImDrawList* dl, const View& view, const lf::Scene& scene, bool showHoles) {
    const double W = scene.boardWidth * kMmPerInch, D = scene.boardDepth * kMmPerInch;
    const ImVec2 tl = view.toScreen({0, D}), br = view.toScreen({W, 0});
    const float r = std::min(float(3 * view.scale), 6.0f);
    dl->AddRectFilled(tl + ImVec2(3, 4), br + ImVec2(3, 4), canvas::kBoardShadow, r);
    dl->AddRectFilled(tl, br, canvas::kBoard, r);

    const float p = float(kMmPerInch * view.scale);
    if (p >= kHoleLinesMinPx) {
        for (int i = 0; i < scene.boardWidth; i++) {
            const float x = view.toScreen({(i + 0.5) * kMmPerInch, 0}).x;
            dl->AddLine(ImVec2(x, tl.y), ImVec2(x, br.y), canvas::kHoleLine, 1.0f);
        }
        for (int j = 0; j < scene.boardDepth; j++) {
            const float y = view.toScreen({0, (j + 0.5) * kMmPerInch}).y;
            dl->AddLine(ImVec2(tl.x, y), ImVec2(br.x, y), canvas::kHoleLine, 1.0f);
        }
    }
    if (showHoles && p >= kHolesMinPx) drawHoles(dl, view, scene);
    dl->AddRect(tl, br, canvas::kOutline, r, 0, 1.5f);
}

void drawRulers(ImDrawList* dl, const View& view, const lf::Scene& scene, bool inches, float uiScale) {
    const double W = scene.boardWidth * kMmPerInch, D = scene.boardDepth * kMmPerInch;
    const ImVec2 tl = view.toScreen({0, D}), br = view.toScreen({W, 0});
    const int step = rulerStep(float(kMmPerInch * view.scale), 34 * uiScale);
    for (int i = 0; i <= scene.boardWidth; i += step) {
        const float x = view.toScreen({i * kMmPerInch, 0}).x;
        dl->AddLine(ImVec2(x, br.y), ImVec2(x, br.y + 5), canvas::kOutline, 1.0f);
        const std::string label = rulerLabel(i, inches);
        const ImVec2 ts = ImGui::CalcTextSize(label.c_str());
        dl->AddText(ImVec2(x - 0.5f * ts.x, br.y + 7), canvas::kMuted, label.c_str());
    }
    for (int j = 0; j <= scene.boardDepth; j += step) {
        const float y = view.toScreen({0, j * kMmPerInch}).y;
        dl->AddLine(ImVec2(tl.x, y), ImVec2(tl.x - 5, y), canvas::kOutline, 1.0f);
        const std::string label = rulerLabel(j, inches);
        const ImVec2 ts = ImGui::CalcTextSize(label.c_str());
        dl->AddText(ImVec2(tl.x - 8 - ts.x, y - 0.5f * ts.y), canvas::kMuted, label.c_str());
    }
    char caption[96];
    std::snprintf(caption, sizeof caption, "%d x %d in breadboard  -  1/4 in holes on 1 in centres",
                  scene.boardWidth, scene.boardDepth);
    dl->AddText(ImVec2(tl.x, tl.y - ImGui::GetFontSize() - 5), canvas::kMuted, caption);
}

// Rays add up where they overlap; the colour changes only with the wavelength.
void drawRays(ImDrawList* dl, const View& view, const lf::TraceResult& tr, float brightness, float width) {
    dl->AddCallback(additiveBlend, nullptr);
    const ImRect clip(view.pos - ImVec2(width, width), view.pos + view.size + ImVec2(width, width));
    float lastWl = -1;
    float rgb[3] = {0, 0, 0};
    for (const lf::Segment& s : tr.segments) {
        if (s.wavelength != lastWl) {
            lf::wavelengthToRGB(s.wavelength, rgb);
            lastWl = s.wavelength;
        }
        const float a = brightness * (0.9f * std::sqrt(s.power) + 0.1f);
        if (a < 0.02f) continue;
        // Segments wholly off the canvas would only feed the clipper.
        const ImVec2 p = view.toScreen(s.a), q = view.toScreen(s.b);
        if (std::max(p.x, q.x) < clip.Min.x || std::min(p.x, q.x) > clip.Max.x || std::max(p.y, q.y) < clip.Min.y ||
            std::min(p.y, q.y) > clip.Max.y)
            continue;
        const ImU32 col = ImGui::ColorConvertFloat4ToU32(ImVec4(rgb[0], rgb[1], rgb[2], std::min(a, 1.0f)));
        dl->AddLine(p, q, col, width);
    }
    dl->AddCallback(ImDrawCallback_ResetRenderState, nullptr);
}

void drawLabel(ImDrawList* dl, const ImVec2 c[4], const std::string& text, bool selected) {
    float minX = c[0].x, maxX = c[0].x, maxY = c[0].y;
    for (int i = 1; i < 4; i++) {
        minX = std::min(minX, c[i].x);
        maxX = std::max(maxX, c[i].x);
        maxY = std::max(maxY, c[i].y);
    }
    const ImVec2 ts = ImGui::CalcTextSize(text.c_str());
    const ImVec2 at(0.5f * (minX + maxX) - 0.5f * ts.x, maxY + 4);
    dl->AddRectFilled(at - ImVec2(4, 1), at + ts + ImVec2(4, 1), canvas::kLabelBack, 3);
    dl->AddText(at, selected ? canvas::kAccent : canvas::kMuted, text.c_str());
}

}  // namespace

void App::fitView() {
    const double W = scene.boardWidth * kMmPerInch, D = scene.boardDepth * kMmPerInch;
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
    dl->PushClipRect(pos, pos + size, true);
    dl->AddRectFilled(pos, pos + size, canvas::kBackground);
    drawBoard(dl, view, scene, showHoles);
    ImGui::PushFont(fontSmall);
    drawRulers(dl, view, scene, inches, uiScale);
    ImGui::PopFont();
    if (showRays) drawRays(dl, view, traceResult, brightness, lineWidth * uiScale);
    for (const lf::Element& e : scene.elements) {
        const int flags = (e.id == selectedId ? DrawSelected : 0) | (e.id == hoveredId ? DrawHovered : 0);
        drawElement(dl, view, e, flags);
    }

    // Element overlays; the small font stays for the editing and measuring feedback.
    ImGui::PushFont(fontSmall);
    for (const lf::Element& e : scene.elements) {
        ImVec2 c[4];
        obbCorners(view, e, kSelectPadPx, c);
        const bool selected = e.id == selectedId;
        if (selected) {
            dl->AddPolyline(c, 4, canvas::kAccent, ImDrawFlags_Closed, 1.5f);
            if (!e.locked) {
                for (const ImVec2& k : c) {
                    dl->AddCircleFilled(k, 5, canvas::kAccent, 14);
                    dl->AddCircleFilled(k, 2.2f, canvas::kBackground, 10);
                }
            }
            if (e.type == lf::ElemType::Lens && e.anchor != lf::LensAnchor::Centre)
                dl->AddCircle(view.toScreen({e.x, e.y}), 6, canvas::kAccent, 16, 1.3f);
        } else if (e.id == hoveredId) {
            dl->AddPolyline(c, 4, canvas::kHover, ImDrawFlags_Closed, 1.0f);
        }
        if (!showLabels) continue;
        drawLabel(dl, c, elementLabel(e, detStats), selected);
    }

    if (showLogo && logoSmall.texture != 0) {
        const ImVec2 logoSize = ImVec2(float(logoSmall.width), float(logoSmall.height)) * (uiScale * 0.85f);
        const ImVec2 tl = pos + size - logoSize - ImVec2(14 * uiScale, 12 * uiScale);
        dl->AddImage(ImTextureID(intptr_t(logoSmall.texture)), tl, tl + logoSize, ImVec2(0, 0), ImVec2(1, 1),
                     canvas::kLogoTint);
    }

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
