#pragma once
#include <imgui.h>

// What the bench picture is drawn onto: the canvas's draw list on screen, or a
// cairo surface for exported pictures. Coordinates, widths and font sizes are
// in screen pixels; colours are packed RGBA as the toolkit packs them.
class DrawSurface {
public:
    virtual ~DrawSurface() = default;

    virtual void line(ImVec2 a, ImVec2 b, ImU32 col, float width) = 0;
    virtual void polyline(const ImVec2* pts, int n, ImU32 col, bool closed, float width) = 0;
    virtual void fillConvex(const ImVec2* pts, int n, ImU32 col) = 0;
    // A simple polygon of up to kConcaveFillMaxPoints points, either winding.
    virtual void fillConcave(const ImVec2* pts, int n, ImU32 col) = 0;
    virtual void circle(ImVec2 c, float r, ImU32 col, int segments, float width) = 0;
    virtual void fillCircle(ImVec2 c, float r, ImU32 col, int segments) = 0;
    virtual void rect(ImVec2 a, ImVec2 b, ImU32 col, float rounding, float width) = 0;
    virtual void fillRect(ImVec2 a, ImVec2 b, ImU32 col, float rounding) = 0;

    // Text in the surface's current font, its top-left corner at `at`.
    virtual ImVec2 textSize(const char* text) = 0;
    virtual float fontSize() = 0;
    virtual void text(ImVec2 at, ImU32 col, const char* text) = 0;

    // Between these two calls colour adds up where drawing overlaps (the rays).
    virtual void beginAdditive() = 0;
    virtual void endAdditive() = 0;

    // The small logo; logoSize is (0, 0) when the surface has none.
    virtual ImVec2 logoSize() const = 0;
    virtual void logo(ImVec2 topLeft, ImVec2 bottomRight, ImU32 tint) = 0;
};
