#include <cmath>
#include <cstdio>
#include <string>

#include "app/app.h"
#include "app/canvas_hint.h"
#include "app/canvas_input.h"
#include "app/canvas_measure.h"
#include "core/units.h"
#include "ui/colors.h"

namespace {

constexpr float kMarkerHalf = 6, kCrossHalf = 7, kTickHalf = 6, kEndDot = 3;
const ImVec2 kLabelOffset(10, 8);

// Where the mouse would snap: a diamond and its name, or a faint cross when free.
void drawSnapMarker(ImDrawList* dl, ImVec2 c, const SnapResult& r) {
    if (!r.snapped) {
        dl->AddLine(c - ImVec2(kCrossHalf, 0), c + ImVec2(kCrossHalf, 0), colors::kAccentFaint, 1.2f);
        dl->AddLine(c - ImVec2(0, kCrossHalf), c + ImVec2(0, kCrossHalf), colors::kAccentFaint, 1.2f);
        return;
    }
    const ImVec2 diamond[4] = {c + ImVec2(kMarkerHalf, 0), c + ImVec2(0, kMarkerHalf), c - ImVec2(kMarkerHalf, 0),
                               c - ImVec2(0, kMarkerHalf)};
    dl->AddPolyline(diamond, 4, colors::kAccent, ImDrawFlags_Closed, 1.8f);
    const ImVec2 at = c + kLabelOffset, ts = ImGui::CalcTextSize(r.label.c_str());
    dl->AddRectFilled(at - ImVec2(4, 2), at + ts + ImVec2(4, 2), colors::kBox, 3);
    dl->AddText(at, colors::kAccent, r.label.c_str());
}

}  // namespace

std::string measureReadout(const App& app) {
    const lf::Vec2 a = app.measureA, b = app.measureB;
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double d = std::sqrt(dx * dx + dy * dy), deg = lf::degrees(std::atan2(dy, dx));
    char first[96];
    if (app.inches)
        std::snprintf(first, sizeof first, "%.4f in   (%.3f mm)   %.1f°", d / lf::kMmPerInch, d, deg);
    else
        std::snprintf(first, sizeof first, "%.3f mm   (%.4f in)   %.1f°", d, d / lf::kMmPerInch, deg);
    std::string text = first;
    text += "\ndX " + app.fmtLenD(dx, 4, 3) + "   dY " + app.fmtLenD(dy, 4, 3);
    const std::string& la = app.measureLabelA;
    const std::string& lb = app.measureLabelB;
    if (!la.empty() || !lb.empty())
        text += "\n" + (la.empty() ? std::string("point") : la) + "  to  " + (lb.empty() ? std::string("point") : lb);
    return text;
}

void App::measureClick(const CanvasInput& in) {
    const SnapResult r = measureSnap(in.mouse, in.alt);
    switch (measureState) {
        case 0:
            measureA = measureB = r.pos;
            measureLabelB = r.label;
            measureLabelA = measureLabelB;
            measureState = 1;
            break;
        case 1:
            measureB = r.pos;
            measureLabelB = r.label;
            measureState = 2;
            break;
        default: measureState = 0; break;
    }
}

void App::drawMeasure(const CanvasInput& in) {
    ImDrawList* dl = ImGui::GetWindowDrawList();
    if (in.hovered && tool == Tool::Measure && placingPreset < 0) {
        measureHover = measureSnap(in.mouse, in.alt);
        if (measureState == 1) {
            measureB = measureHover.pos;
            measureLabelB = measureHover.label;
        }
        drawSnapMarker(dl, view.toScreen(measureHover.pos), measureHover);
        if (measureState == 0 && measureHover.label.empty())
            canvasHint(dl, view,
                       "Click the start point   -   snaps to corners, edges, vertices, nodal and focal points "
                       "(Alt: free)",
                       colors::kMuted, 0);
    }
    if (measureState == 0) return;

    // The segment with end ticks across it, and dots at both ends.
    const ImVec2 a = view.toScreen(measureA), b = view.toScreen(measureB);
    dl->AddLine(a, b, colors::kAccent, 1.6f);
    const ImVec2 ab = b - a;
    const float len = std::sqrt(ab.x * ab.x + ab.y * ab.y);
    if (len > 1) {
        const ImVec2 n = ImVec2(-ab.y, ab.x) * (kTickHalf / len);
        dl->AddLine(a - n, a + n, colors::kAccent, 1.6f);
        dl->AddLine(b - n, b + n, colors::kAccent, 1.6f);
    }
    dl->AddCircleFilled(a, kEndDot, colors::kAccent);
    dl->AddCircleFilled(b, kEndDot, colors::kAccent);

    const std::string text = measureReadout(*this);

    // Above the higher end, or below the lower one when that leaves the canvas.
    const ImVec2 ts = ImGui::CalcTextSize(text.c_str());
    float y = std::fmin(a.y, b.y) - ts.y - 14;
    if (y < view.pos.y + 4) y = std::fmax(a.y, b.y) + 14;
    const ImVec2 at(0.5f * (a.x + b.x) - 0.5f * ts.x, y);
    dl->AddRectFilled(at - ImVec2(8, 5), at + ts + ImVec2(8, 5), colors::kReadoutBox, 4);
    dl->AddRect(at - ImVec2(8, 5), at + ts + ImVec2(8, 5), measureState == 1 ? colors::kAccentFaint : colors::kAccent,
                4, 0, 1.0f);
    dl->AddText(at, colors::kBoxText, text.c_str());
}
