#pragma once
#include <cairo.h>

#include <vector>

#include "ui/draw/draw_surface.h"

// A surface for exported pictures: draws through a cairo context that the
// caller has set up (page, scale, clip) and keeps owning.
class CairoSurface : public DrawSurface {
public:
    // How overlapping rays combine: added (raster), screened (PDF) or plainly
    // painted over each other (SVG, which has no blend that cairo can write).
    enum class RayBlend { Add, Screen, Over };

    CairoSurface(cairo_t* cr, RayBlend blend, float fontSize);
    ~CairoSurface() override;
    CairoSurface(const CairoSurface&) = delete;
    CairoSurface& operator=(const CairoSurface&) = delete;

    // Straight-alpha RGBA rows from the top, as the program's image files hold them.
    void setLogo(const unsigned char* rgba, int width, int height);

    void line(ImVec2 a, ImVec2 b, ImU32 col, float width) override;
    void polyline(const ImVec2* pts, int n, ImU32 col, bool closed, float width) override;
    void fillConvex(const ImVec2* pts, int n, ImU32 col) override;
    void fillConcave(const ImVec2* pts, int n, ImU32 col) override;
    void circle(ImVec2 c, float r, ImU32 col, int segments, float width) override;
    void fillCircle(ImVec2 c, float r, ImU32 col, int segments) override;
    void rect(ImVec2 a, ImVec2 b, ImU32 col, float rounding, float width) override;
    void fillRect(ImVec2 a, ImVec2 b, ImU32 col, float rounding) override;
    ImVec2 textSize(const char* text) override;
    float fontSize() override { return fontSize_; }
    void text(ImVec2 at, ImU32 col, const char* text) override;
    void beginAdditive() override;
    void endAdditive() override;
    ImVec2 logoSize() const override;
    void logo(ImVec2 topLeft, ImVec2 bottomRight, ImU32 tint) override;

private:
    void colour(ImU32 col);
    void path(const ImVec2* pts, int n, bool closed);
    void roundedRect(ImVec2 a, ImVec2 b, float rounding);

    cairo_t* cr_;
    RayBlend blend_;
    float fontSize_;
    cairo_surface_t* logo_ = nullptr;
    std::vector<unsigned char> logoPixels_;
};
