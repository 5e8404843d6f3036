/*
 * Adapts an ImGui draw list to DrawSurface, so the same drawing code can serve the screen and
 * other surfaces. It holds only the list pointer and an optional logo texture, and is cheap enough
 * to build on the stack for a single element. Both must stay valid while it is used.
 */
#pragma once
#include "ui/draw/draw_surface.h"

// The on-screen surface: a Dear ImGui draw list in the current font.
class ImGuiSurface : public DrawSurface {
public:
    explicit ImGuiSurface(ImDrawList* dl, ImTextureID logo = ImTextureID(), ImVec2 logoSize = ImVec2(0, 0))
        : dl_(dl), logo_(logo), logoSize_(logoSize) {}

    void line(ImVec2 a, ImVec2 b, ImU32 col, float width) override;
    void polyline(const ImVec2* pts, int n, ImU32 col, bool closed, float width) override;
    void fillConvex(const ImVec2* pts, int n, ImU32 col) override;
    void fillConcave(const ImVec2* pts, int n, ImU32 col) override;
    void circle(ImVec2 c, float r, ImU32 col, int segments, float width) override;
    void fillCircle(ImVec2 c, float r, ImU32 col, int segments) override;
    void rect(ImVec2 a, ImVec2 b, ImU32 col, float rounding, float width) override;
    void fillRect(ImVec2 a, ImVec2 b, ImU32 col, float rounding) override;
    ImVec2 textSize(const char* text) override;
    float fontSize() override;
    void text(ImVec2 at, ImU32 col, const char* text) override;
    void beginAdditive() override;
    void endAdditive() override;
    // Reports (0, 0) without a texture even if a size was given, so callers can test the size
    // alone.
    ImVec2 logoSize() const override { return logo_ ? logoSize_ : ImVec2(0, 0); }
    void logo(ImVec2 topLeft, ImVec2 bottomRight, ImU32 tint) override;

private:
    ImDrawList* dl_;
    ImTextureID logo_;
    ImVec2 logoSize_;
};
