/*
 * Passes drawing calls to a Dear ImGui draw list, which records them for the renderer to run
 * later. Blending is an OpenGL state, so the additive calls cannot set it directly; they record
 * callbacks that take effect in order among the drawing commands.
 */
#include "ui/draw/imgui_surface.h"

#include "ui/draw/concave_fill.h"

// The renderer's function loader; its table is filled by the OpenGL 3 backend.
#include "imgui_impl_opengl3_loader.h"

namespace {

// Draw callback: colour adds up where rays overlap until the render state is reset.
void additiveBlend(const ImDrawList*, const ImDrawCmd*) { glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ONE, GL_ONE); }

}  // namespace

void ImGuiSurface::line(ImVec2 a, ImVec2 b, ImU32 col, float width) { dl_->AddLine(a, b, col, width); }

void ImGuiSurface::polyline(const ImVec2* pts, int n, ImU32 col, bool closed, float width) {
    dl_->AddPolyline(pts, n, col, closed ? ImDrawFlags_Closed : ImDrawFlags_None, width);
}

void ImGuiSurface::fillConvex(const ImVec2* pts, int n, ImU32 col) { dl_->AddConvexPolyFilled(pts, n, col); }

void ImGuiSurface::fillConcave(const ImVec2* pts, int n, ImU32 col) { addConcavePolyFilled(dl_, pts, n, col); }

void ImGuiSurface::circle(ImVec2 c, float r, ImU32 col, int segments, float width) {
    dl_->AddCircle(c, r, col, segments, width);
}

void ImGuiSurface::fillCircle(ImVec2 c, float r, ImU32 col, int segments) { dl_->AddCircleFilled(c, r, col, segments); }

void ImGuiSurface::rect(ImVec2 a, ImVec2 b, ImU32 col, float rounding, float width) {
    dl_->AddRect(a, b, col, rounding, 0, width);
}

void ImGuiSurface::fillRect(ImVec2 a, ImVec2 b, ImU32 col, float rounding) { dl_->AddRectFilled(a, b, col, rounding); }

// Measures in ImGui's current font, so a font pushed for the text call must already be active
// here.
ImVec2 ImGuiSurface::textSize(const char* text) { return ImGui::CalcTextSize(text); }

float ImGuiSurface::fontSize() { return ImGui::GetFontSize(); }

void ImGuiSurface::text(ImVec2 at, ImU32 col, const char* text) { dl_->AddText(at, col, text); }

// Commands recorded from here on add their colour, weighted by alpha, to what is already drawn. A
// matching endAdditive must follow, or later drawing in the frame would go on adding up.
void ImGuiSurface::beginAdditive() { dl_->AddCallback(additiveBlend, nullptr); }

void ImGuiSurface::endAdditive() { dl_->AddCallback(ImDrawCallback_ResetRenderState, nullptr); }

void ImGuiSurface::logo(ImVec2 topLeft, ImVec2 bottomRight, ImU32 tint) {
    // Without a texture nothing is drawn, in step with logoSize returning (0, 0).
    if (logo_) dl_->AddImage(logo_, topLeft, bottomRight, ImVec2(0, 0), ImVec2(1, 1), tint);
}
