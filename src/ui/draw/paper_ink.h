#pragma once
#include "ui/draw/draw_surface.h"

// Draws element symbols for paper onto another surface: lines and outlines in
// a dark shade of their colour, fills in a light one, text in black.
class PaperInk : public DrawSurface {
public:
    explicit PaperInk(DrawSurface& out) : out_(out) {}

    void line(ImVec2 a, ImVec2 b, ImU32 col, float width) override;
    void polyline(const ImVec2* pts, int n, ImU32 col, bool closed, float width) override;
    void fillConvex(const ImVec2* pts, int n, ImU32 col) override;
    void fillConcave(const ImVec2* pts, int n, ImU32 col) override;
    void circle(ImVec2 c, float r, ImU32 col, int segments, float width) override;
    void fillCircle(ImVec2 c, float r, ImU32 col, int segments) override;
    void rect(ImVec2 a, ImVec2 b, ImU32 col, float rounding, float width) override;
    void fillRect(ImVec2 a, ImVec2 b, ImU32 col, float rounding) override;
    ImVec2 textSize(const char* text) override { return out_.textSize(text); }
    float fontSize() override { return out_.fontSize(); }
    void text(ImVec2 at, ImU32 col, const char* text) override;
    // Paper has no glow: what would add up is painted over.
    void beginAdditive() override {}
    void endAdditive() override {}
    ImVec2 logoSize() const override { return out_.logoSize(); }
    void logo(ImVec2 topLeft, ImVec2 bottomRight, ImU32 tint) override { out_.logo(topLeft, bottomRight, tint); }

    static ImU32 ink(ImU32 col);   // a line's colour on paper
    static ImU32 tint(ImU32 col);  // a fill's colour on paper

private:
    DrawSurface& out_;
};
