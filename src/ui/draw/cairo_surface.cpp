/*
 * Carries out the DrawSurface calls with cairo, on a context it borrows and does not destroy. A
 * shape call skips transparent colours, sets the source colour, builds a fresh path and strokes or
 * fills it, which also clears the path. Colour, line width, font and blend operator live in the
 * context, so they carry over from one call to the next. The logo is the one resource held here: a
 * pixel buffer and a cairo image that points into it.
 */
#include "ui/draw/cairo_surface.h"
#include "core/base/units.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

// The canvas font; fontconfig substitutes a sans face when it is missing.
constexpr const char* kFontFace = "Roboto";

bool visible(ImU32 col) { return (col & IM_COL32_A_MASK) != 0; }

}  // namespace

// The font is chosen once here. textSize and text both rely on it, so the caller must not change
// the context's font while this surface is in use.
CairoSurface::CairoSurface(cairo_t* cr, RayBlend blend, float fontSize) : cr_(cr), blend_(blend), fontSize_(fontSize) {
    cairo_select_font_face(cr_, kFontFace, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr_, fontSize_);
    cairo_set_line_join(cr_, CAIRO_LINE_JOIN_MITER);
}

CairoSurface::~CairoSurface() {
    if (logo_) cairo_surface_destroy(logo_);
}

// Replaces the logo. The old image is destroyed before the buffer is refilled, because it points
// into that memory. Null pixels or an empty size just remove the logo, and logoSize then reports
// zero.
void CairoSurface::setLogo(const unsigned char* rgba, int width, int height) {
    if (logo_) cairo_surface_destroy(logo_);
    logo_ = nullptr;
    if (!rgba || width <= 0 || height <= 0) return;
    // cairo sets the row length for image data, so rows are addressed by this stride and not by
    // width * 4.
    const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, width);
    logoPixels_.assign(size_t(stride) * size_t(height), 0);
    // cairo wants premultiplied native-endian ARGB words.
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(logoPixels_.data() + size_t(y) * size_t(stride));
        for (int x = 0; x < width; ++x) {
            const unsigned char* p = rgba + (size_t(y) * size_t(width) + size_t(x)) * 4;
            const unsigned a = p[3];
            // Adding 127 rounds to the nearest value instead of down: 200 at alpha 1 becomes 1,
            // not 0. At alpha 255 the channel is unchanged.
            auto pm = [a](unsigned c) { return (c * a + 127) / 255; };
            row[x] = (a << 24) | (pm(p[0]) << 16) | (pm(p[1]) << 8) | pm(p[2]);
        }
    }
    // cairo does not copy the pixels, so logoPixels_ must not be resized or freed while logo_
    // exists.
    logo_ = cairo_image_surface_create_for_data(logoPixels_.data(), CAIRO_FORMAT_ARGB32, width, height, stride);
}

void CairoSurface::colour(ImU32 col) {
    const ImVec4 c = ImGui::ColorConvertU32ToFloat4(col);
    cairo_set_source_rgba(cr_, c.x, c.y, c.z, c.w);
}

// Leaves the outline in the context for the caller to stroke or fill. No move_to is needed: after
// cairo_new_path the first line_to only sets the starting point.
void CairoSurface::path(const ImVec2* pts, int n, bool closed) {
    cairo_new_path(cr_);
    for (int i = 0; i < n; ++i) cairo_line_to(cr_, pts[i].x, pts[i].y);
    if (closed) cairo_close_path(cr_);
}

void CairoSurface::roundedRect(ImVec2 a, ImVec2 b, float rounding) {
    const double x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y), x1 = std::max(a.x, b.x), y1 = std::max(a.y, b.y);
    // The radius is held to half the shorter side so that opposite corners cannot overlap: a 10 by
    // 4 box asked for 6 gets 2.
    const double r = std::min<double>({rounding, 0.5 * (x1 - x0), 0.5 * (y1 - y0)});
    cairo_new_path(cr_);
    if (r <= 0) {
        cairo_rectangle(cr_, x0, y0, x1 - x0, y1 - y0);
        return;
    }
    // Four quarter circles, clockwise on screen from the top right. cairo joins each arc to the
    // previous one with a straight line, which makes the sides.
    cairo_arc(cr_, x1 - r, y0 + r, r, -lf::kPi / 2, 0);
    cairo_arc(cr_, x1 - r, y1 - r, r, 0, lf::kPi / 2);
    cairo_arc(cr_, x0 + r, y1 - r, r, lf::kPi / 2, lf::kPi);
    cairo_arc(cr_, x0 + r, y0 + r, r, lf::kPi, 3 * lf::kPi / 2);
    cairo_close_path(cr_);
}

void CairoSurface::line(ImVec2 a, ImVec2 b, ImU32 col, float width) {
    if (!visible(col)) return;
    colour(col);
    cairo_set_line_width(cr_, width);
    cairo_new_path(cr_);
    cairo_move_to(cr_, a.x, a.y);
    cairo_line_to(cr_, b.x, b.y);
    cairo_stroke(cr_);
}

void CairoSurface::polyline(const ImVec2* pts, int n, ImU32 col, bool closed, float width) {
    if (!visible(col) || n < 2) return;
    colour(col);
    cairo_set_line_width(cr_, width);
    path(pts, n, closed);
    cairo_stroke(cr_);
}

// cairo fills any polygon, so convex shapes need no method of their own.
void CairoSurface::fillConvex(const ImVec2* pts, int n, ImU32 col) { fillConcave(pts, n, col); }

void CairoSurface::fillConcave(const ImVec2* pts, int n, ImU32 col) {
    if (!visible(col) || n < 3) return;
    colour(col);
    path(pts, n, true);
    cairo_fill(cr_);
}

// The segment count is ignored, since cairo draws a true arc. The path is cleared first, or
// cairo_arc would add a line from the last point to the circle.
void CairoSurface::circle(ImVec2 c, float r, ImU32 col, int, float width) {
    if (!visible(col)) return;
    colour(col);
    cairo_set_line_width(cr_, width);
    cairo_new_path(cr_);
    cairo_arc(cr_, c.x, c.y, r, 0, 2 * lf::kPi);
    cairo_stroke(cr_);
}

void CairoSurface::fillCircle(ImVec2 c, float r, ImU32 col, int) {
    if (!visible(col)) return;
    colour(col);
    cairo_new_path(cr_);
    cairo_arc(cr_, c.x, c.y, r, 0, 2 * lf::kPi);
    cairo_fill(cr_);
}

void CairoSurface::rect(ImVec2 a, ImVec2 b, ImU32 col, float rounding, float width) {
    if (!visible(col)) return;
    colour(col);
    cairo_set_line_width(cr_, width);
    roundedRect(a, b, rounding);
    cairo_stroke(cr_);
}

void CairoSurface::fillRect(ImVec2 a, ImVec2 b, ImU32 col, float rounding) {
    if (!visible(col)) return;
    colour(col);
    roundedRect(a, b, rounding);
    cairo_fill(cr_);
}

// The width is the advance, not the inked extent, so trailing spaces count. The height is the
// nominal font size, the same line height that text centres on.
ImVec2 CairoSurface::textSize(const char* text) {
    cairo_text_extents_t ext;
    cairo_text_extents(cr_, text, &ext);
    return ImVec2(float(ext.x_advance), fontSize_);
}

void CairoSurface::text(ImVec2 at, ImU32 col, const char* text) {
    if (!visible(col)) return;
    cairo_font_extents_t fe;
    cairo_font_extents(cr_, &fe);
    colour(col);
    cairo_new_path(cr_);
    // The toolkit places text by its top; cairo by the baseline.
    cairo_move_to(cr_, at.x, at.y + 0.5 * (fontSize_ - (fe.ascent + fe.descent)) + fe.ascent);
    cairo_show_text(cr_, text);
}

// The operator applies to everything drawn until endAdditive, not just to lines.
void CairoSurface::beginAdditive() {
    cairo_set_operator(cr_, blend_ == RayBlend::Add      ? CAIRO_OPERATOR_ADD
                            : blend_ == RayBlend::Screen ? CAIRO_OPERATOR_SCREEN
                                                         : CAIRO_OPERATOR_OVER);
}

void CairoSurface::endAdditive() { cairo_set_operator(cr_, CAIRO_OPERATOR_OVER); }

ImVec2 CairoSurface::logoSize() const {
    if (!logo_) return ImVec2(0, 0);
    return ImVec2(float(cairo_image_surface_get_width(logo_)), float(cairo_image_surface_get_height(logo_)));
}

// Stretches the logo to the given box. The save and restore keep the translation and scale from
// reaching later drawing. A white tint keeps the logo's own colours and uses only the tint's
// alpha: colors::kLogoTint paints it at about 84 per cent.
void CairoSurface::logo(ImVec2 topLeft, ImVec2 bottomRight, ImU32 tint) {
    if (!logo_) return;
    const ImVec2 size = logoSize();
    cairo_save(cr_);
    cairo_translate(cr_, topLeft.x, topLeft.y);
    cairo_scale(cr_, (bottomRight.x - topLeft.x) / size.x, (bottomRight.y - topLeft.y) / size.y);
    const ImVec4 t = ImGui::ColorConvertU32ToFloat4(tint);
    if (t.x == 1 && t.y == 1 && t.z == 1) {
        cairo_set_source_surface(cr_, logo_, 0, 0);
        cairo_paint_with_alpha(cr_, t.w);
    } else {
        // A coloured tint prints the logo's shape in that one colour.
        cairo_set_source_rgba(cr_, t.x, t.y, t.z, t.w);
        cairo_mask_surface(cr_, logo_, 0, 0);
    }
    cairo_restore(cr_);
}
