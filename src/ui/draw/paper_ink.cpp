/*
 * Recolours the drawing calls made here and hands them to the wrapped surface with their geometry
 * unchanged. Strokes pass through ink(), fills through tint(), and text drops the colour it was
 * given. Both shades come from mix(), which blends the channels toward black or white and takes
 * the alpha separately.
 */
#include "ui/draw/paper_ink.h"

#include <algorithm>

#include "ui/draw/paper_colors.h"

namespace {

// Each channel moved from the colour toward `target` by (1 - keep).
ImU32 mix(ImU32 col, float keep, float target, unsigned alpha) {
    const ImVec4 c = ImGui::ColorConvertU32ToFloat4(col);
    auto channel = [&](float v) { return keep * v + (1 - keep) * target; };
    // Adding 0.5 before the cast rounds to the nearest step: a channel of 200 kept at 0.4 toward 0
    // becomes 80.5 and is cut to 80.
    return IM_COL32(int(255 * channel(c.x) + 0.5f), int(255 * channel(c.y) + 0.5f), int(255 * channel(c.z) + 0.5f),
                    alpha);
}

unsigned alphaOf(ImU32 col) { return (col >> IM_COL32_A_SHIFT) & 0xFF; }

}  // namespace

ImU32 PaperInk::ink(ImU32 col) { return mix(col, paper_colors::kInkShade, 0, alphaOf(col)); }

ImU32 PaperInk::tint(ImU32 col) {
    const unsigned alpha = alphaOf(col);
    // An invisible fill must stay invisible, so alpha 0 escapes the minimum; 40 is raised to 150
    // and 200 stays.
    return mix(col, paper_colors::kFillShade, 1, alpha == 0 ? 0 : std::max(alpha, paper_colors::kFillMinAlpha));
}

void PaperInk::line(ImVec2 a, ImVec2 b, ImU32 col, float width) { out_.line(a, b, ink(col), width); }

void PaperInk::polyline(const ImVec2* pts, int n, ImU32 col, bool closed, float width) {
    out_.polyline(pts, n, ink(col), closed, width);
}

void PaperInk::fillConvex(const ImVec2* pts, int n, ImU32 col) { out_.fillConvex(pts, n, tint(col)); }

void PaperInk::fillConcave(const ImVec2* pts, int n, ImU32 col) { out_.fillConcave(pts, n, tint(col)); }

void PaperInk::circle(ImVec2 c, float r, ImU32 col, int segments, float width) {
    out_.circle(c, r, ink(col), segments, width);
}

void PaperInk::fillCircle(ImVec2 c, float r, ImU32 col, int segments) { out_.fillCircle(c, r, tint(col), segments); }

void PaperInk::rect(ImVec2 a, ImVec2 b, ImU32 col, float rounding, float width) {
    out_.rect(a, b, ink(col), rounding, width);
}

void PaperInk::fillRect(ImVec2 a, ImVec2 b, ImU32 col, float rounding) { out_.fillRect(a, b, tint(col), rounding); }

void PaperInk::text(ImVec2 at, ImU32, const char* text) { out_.text(at, paper_colors::kText, text); }
