/*
 * Draws the symbol of one optical element and tests whether the mouse is on it. drawElement builds
 * a Painter, which holds the element's origin and directions, and a Style with ghost dimming
 * applied to the body colours, then hands both to the routine for the element's type. Those
 * routines mostly work in millimetres along and across the axis; Painter::P turns such points into
 * pixels for the DrawSurface. Picking and the box corners use lf::localBounds, not the drawn
 * shape.
 */
#include "ui/draw/element_draw.h"
#include "ui/draw/colors.h"

#include <algorithm>
#include <cmath>

#include "core/base/units.h"
#include "core/model/geometry.h"
#include "core/model/spectrum.h"
#include "ui/draw/imgui_surface.h"

using lf::Element;
using lf::Vec2;

namespace {

// Symbol colours and sizes.
constexpr float kGhostAlpha = 0.55f;
constexpr float kLineWidth = 2.0f;
constexpr float kIconLineWidth = 1.6f;
constexpr float kPickPadPx = 5.0f;
constexpr float kPickMinHalfPx = 3.0f;

// Colour with its alpha scaled; the ghost preview draws everything at 55 %.
ImU32 withAlpha(ImU32 col, float factor) {
    // Factors multiply when calls are chained: the rays of a ghosted point source end at 0.55 *
    // 0.8 = 0.44 of their alpha.
    ImVec4 c = ImGui::ColorConvertU32ToFloat4(col);
    c.w *= factor;
    return ImGui::ColorConvertFloat4ToU32(c);
}

ImU32 spectralColour(double wavelengthNm) {
    float rgb[3];
    lf::wavelengthToRGB(wavelengthNm, rgb);
    return ImGui::ColorConvertFloat4ToU32(ImVec4(rgb[0], rgb[1], rgb[2], 1.0f));
}

ImU32 sourceColour(const Element& e) {
    switch (e.specKind) {
        case lf::SpectrumKind::Single: return spectralColour(e.wavelength);
        case lf::SpectrumKind::Lines:
            return spectralColour(e.lines.empty() ? e.wavelength : e.lines[e.lines.size() / 2]);
        case lf::SpectrumKind::Tungsten: return colors::kTungsten;
        case lf::SpectrumKind::Deuterium: return colors::kDeuterium;
        case lf::SpectrumKind::Cfl: return colors::kCfl;
        case lf::SpectrumKind::Flat:
        case lf::SpectrumKind::Sunlight: break;
    }
    return colors::kWhiteLight;
}

// What every symbol shares: the painter, ghost factor, base width and colours.
struct Style {
    float ghost;
    float lw;
    bool icon;
    bool selected;
    // Already dimmed by drawElement; passing them through dim again would fade a ghost to 0.55 *
    // 0.55, about 0.30.
    ImU32 bodyFill, bodyOutline, face;
    ImU32 dim(ImU32 col) const { return withAlpha(col, ghost); }
};

void drawSource(const Painter& p, const Element& e, const Style& s) {
    const double half = 0.5 * e.size;
    const ImU32 col = s.dim(sourceColour(e));
    switch (e.srcKind) {
        case lf::SourceKind::Point: {
            const ImU32 rayCol = withAlpha(col, 0.8f);
            const bool all = e.spreadDeg > 360 || e.spreadDeg >= 359.9;
            const int n = all ? 8 : 3;
            for (int k = 0; k < n; k++) {
                // A full circle gets a ray every 45 degrees; otherwise a spread of 30 gives rays
                // at -15, 0 and 15.
                const double deg = all ? 45.0 * k : (k - 1) * 0.5 * e.spreadDeg;
                const Vec2 d = lf::dirFromDeg(deg);
                p.line(6.5 * d.x, 6.5 * d.y, 11 * d.x, 11 * d.y, rayCol, 1.4f);
            }
            const ImVec2 c = p.P(0, 0);
            // The body has a 5 mm radius but at least 4 px, since at 0.5 px per mm it would shrink
            // to 2.5 px.
            const float r = std::max(4.0f, float(5.0 * p.view.scale));
            p.out->fillCircle(c, r, s.bodyFill, 24);
            p.out->circle(c, r, s.bodyOutline, 24, 1.3f);
            p.out->fillCircle(c, 0.45f * r, col, 16);
            break;
        }
        case lf::SourceKind::DiffuseArea:
            p.quad(-4, 0, -half, half, s.bodyFill, s.bodyOutline, 1.2f);
            p.line(0, half, 0, -half, col, s.lw + 1);
            break;
        case lf::SourceKind::Laser: {
            const double h = std::max(half + 2, 8.0);
            p.quad(-40, 0, -h, h, s.bodyFill, s.bodyOutline, 1.2f);
            p.quad(-9, -6, -h, h, s.dim(colors::kAccent), 0, 0);
            p.line(0, half, 0, -half, col, s.lw + 1.5f);
            break;
        }
        case lf::SourceKind::Collimated:
            p.quad(-22, 0, -half - 3, half + 3, s.bodyFill, s.bodyOutline, 1.2f);
            p.line(0, half, 0, -half, col, s.lw + 1);
            break;
    }
}

void drawMirror(const Painter& p, const Element& e, const Style& s) {
    double k = 0;
    const double c = lf::mirrorCurvature(e, k);
    const double half = 0.5 * e.size;
    // The back lies 4 mm behind the vertex or the rim, whichever is further back: a rim sag of 3
    // gives -4, a rim sag of -3 gives -7.
    const double back = std::min(lf::conicSag(c, k, half), 0.0) - 4;
    constexpr int kFacePoints = 25;
    ImVec2 pts[kFacePoints + 2];
    for (int i = 0; i < kFacePoints; i++) {
        const double t = i * e.size / (kFacePoints - 1) - half;
        pts[i] = p.P(lf::conicSag(c, k, t), t);
    }
    // The face ends at +half, so the back corner on that side comes first; the other order would
    // make the outline cross itself.
    pts[kFacePoints] = p.P(back, half);
    pts[kFacePoints + 1] = p.P(back, -half);
    p.out->fillConcave(pts, kFacePoints + 2, s.dim(colors::kSubstrateFill));
    p.out->polyline(pts, kFacePoints + 2, s.dim(colors::kSubstrateOutline), true, 1.0f);
    p.out->polyline(pts, kFacePoints, s.face, false, s.lw + 0.6f);
    // The focus lies at half the radius of curvature, so c = 0.01 puts the cross at 50 mm. A flat
    // mirror has none, and c = 0 would divide by zero.
    if (s.selected && c != 0) cross(*p.out, p.P(0.5 / c, 0), 5, colors::kAccent);
}

void drawNodalPlanes(const Painter& p, double half, const lf::LensInfo& li) {
    const double f = li.efl;
    // A negative focal length flips the arrowheads: their strokes start 6 px beyond the tip
    // instead of 6 px inside it, and so point inwards. An infinite one counts as positive.
    const double sgn = (std::isfinite(f) && f < 0) ? -1.0 : 1.0;
    const double a = 6.0 / p.view.scale;
    const double planes[2] = {li.frontNodal, li.rearNodal};
    for (int i = 0; i < 2; i++) {
        const double z = planes[i];
        // Coinciding nodal points show as one plane.
        if (i == 1 && z == planes[0]) break;
        p.line(z, -half, z, half, colors::kNodalPlane, 1.2f);
        if (i == 1) continue;
        for (double r : {-1.0, 1.0}) {
            const double b = r * (half - sgn * a);
            p.line(z - a, b, z, r * half, colors::kNodalPlane, 1.2f);
            p.line(z + a, b, z, r * half, colors::kNodalPlane, 1.2f);
        }
    }
}

void drawLensMarkers(const Painter& p, const lf::LensInfo& li) {
    for (double z : {li.frontNodal, li.rearNodal}) {
        const ImVec2 c = p.P(z, 0);
        const ImVec2 diamond[4] = {ImVec2(c.x - 4, c.y), ImVec2(c.x, c.y - 4), ImVec2(c.x + 4, c.y),
                                   ImVec2(c.x, c.y + 4)};
        p.out->fillConvex(diamond, 4, colors::kAccent);
    }
    const double f = li.efl;
    if (!std::isfinite(f) || std::fabs(f) >= 5000) return;
    // Each focus is measured from its own nodal point. With nodal points at -1 and 1, f = 50 gives
    // -51 and 51, while f = -50 gives 49 and -49.
    const ImVec2 front = p.P(li.frontNodal - f, 0), rear = p.P(li.rearNodal + f, 0);
    cross(*p.out, front, 5, colors::kAccent);
    cross(*p.out, rear, 5, colors::kAccent);
    p.out->line(front, rear, colors::kFocalLine, 1.0f);
}

void drawLens(const Painter& p, const Element& e, const Style& s) {
    double c1 = 0, c2 = 0;
    lf::lensCurvatures(e, c1, c2);
    const double t = e.thickness, half = 0.5 * e.size;
    constexpr int kSide = 21;
    ImVec2 pts[2 * kSide];
    for (int i = 0; i < kSide; i++) {
        const double y = i * e.size / (kSide - 1) - half;
        pts[i] = p.P(lf::conicSag(c1, 0, y) - t / 2, y);
        // Filled from the far end, so the outline runs up the first surface and back down the
        // second: i = 0 writes slots 0 and 41, i = 20 writes 20 and 21. The 42 points must stay
        // within kConcaveFillMaxPoints.
        pts[2 * kSide - 1 - i] = p.P(lf::conicSag(c2, 0, y) + t / 2, y);
    }
    p.out->fillConcave(pts, 2 * kSide, s.dim(colors::kGlassFill));
    // Icons stop here, so a thumbnail shows no focal markers even with DrawSelected set.
    if (s.icon) {
        p.out->polyline(pts, 2 * kSide, s.dim(colors::kGlassOutline), true, 1.4f);
        return;
    }
    p.out->polyline(pts, 2 * kSide, s.dim(colors::kGlassOutline), true, 1.6f);
    const lf::LensInfo li = lf::lensInfo(e, lf::kDLineNm);
    if (e.lModel == lf::LensModel::Ideal) drawNodalPlanes(p, half, li);
    if (s.selected) drawLensMarkers(p, li);
}

void drawGrating(const Painter& p, const Element& e, const Style& s) {
    const double half = 0.5 * e.size;
    if (e.gratingReflective)
        p.quad(-4, 0, -half, half, s.dim(colors::kSubstrateFill), s.dim(colors::kSubstrateOutline), 1.0f);
    // About one ruling per 4 px of drawn height, whatever the groove density: 25 mm at scale 4 is
    // 100 px, so n = 25 and 26 ticks are drawn. The lower bound also keeps n from being zero as a
    // divisor.
    const int n = std::clamp(int(float(e.size * p.view.scale) * 0.25f), 5, 80);
    const double tick = (s.icon ? 3.0 : 4.0) / p.view.scale;
    const ImU32 ruling = s.dim(colors::kRuling);
    for (int i = 0; i <= n; i++) {
        const double y = e.size * i / n - half;
        p.line(0, y, tick, y, ruling, 1.0f);
    }
    p.line(0, half, 0, -half, s.dim(colors::kGratingLine), s.lw);
}

void drawBeamSplitter(const Painter& p, const Element& e, const Style& s) {
    const double half = 0.5 * e.size;
    const ImU32 col = s.dim(e.polarizing ? colors::kSplitterPolarizing : colors::kSplitter);
    if (e.cube) {
        // The corners lie on the axis and the lateral line, so size is the square's diagonal and
        // the splitting line below runs along it.
        const ImVec2 pts[4] = {p.P(0, -half), p.P(half, 0), p.P(0, half), p.P(-half, 0)};
        p.out->fillConvex(pts, 4, s.dim(colors::kCubeFill));
        p.out->polyline(pts, 4, s.dim(e.polarizing ? colors::kCubeOutlinePolarizing : colors::kCubeOutline), true,
                        1.4f);
    }
    p.line(0, half, 0, -half, col, std::max(float(p.view.scale), s.lw));
}

void drawDichroic(const Painter& p, const Element& e, const Style& s) {
    const double half = 0.5 * e.size;
    // The first band's centre sets the colour, so 500 to 600 shows as 550. The clamp below draws a
    // band centred at 800 as 690.
    const double wl = e.bands.empty() ? 550.0 : 0.5 * (e.bands[0].lo + e.bands[0].hi);
    const double behind = -2.2 / p.view.scale;
    p.line(behind, half, behind, -half, s.dim(colors::kDichroicSubstrate), s.lw);
    p.line(0, half, 0, -half, s.dim(spectralColour(std::clamp(wl, 400.0, 690.0))), s.lw + 0.6f);
}

void drawDetector(const Painter& p, const Element& e, const Style& s) {
    const double half = 0.5 * e.size;
    p.quad(-7, 0, -(half + 2), half + 2, s.bodyFill, s.bodyOutline, 1.2f);
    p.line(0, half, 0, -half, s.dim(colors::kSensorFace), s.lw + 1);
}

void drawAperture(const Painter& p, const Element& e, const Style& s) {
    const double half = 0.5 * e.size, o = 0.5 * e.opening, d = 4.0 / p.view.scale;
    const ImU32 col = s.dim(colors::kApertureBlade);
    const float blade = std::max(float(1.2 * p.view.scale), s.lw + 1);
    // The blades leave the opening free: size 30 with opening 10 draws from 5 to 15 on each side
    // of the axis.
    p.line(0, o, 0, half, col, blade);
    p.line(0, -o, 0, -half, col, blade);
    p.line(d, o, -d, o, col, 1.4f);
    p.line(d, -o, -d, -o, col, 1.4f);
}

void drawPlate(const Painter& p, const Element& e, const Style& s) {
    const bool polarizer = e.type == lf::ElemType::Polarizer;
    const double half = 0.5 * e.size;
    const ImU32 outline = s.dim(polarizer ? colors::kPolarizerOutline : colors::kWavePlateOutline);
    p.quad(-1.5, 1.5, -half, half, s.dim(polarizer ? colors::kPolarizerFill : colors::kWavePlateFill), outline, 1.2f);
    const ImVec2 c = p.P(0, 0);
    const float r = s.icon ? 6.5f : std::clamp(float(0.45 * p.view.scale * half), 5.0f, 11.0f);
    p.out->fillCircle(c, r, s.dim(colors::kKnob), 20);
    p.out->circle(c, r, outline, 20, 1.2f);
    // The dial shows the axis as seen along the beam, not turned with the element.
    const float th = float(lf::radians(e.axisDeg));
    // Screen y grows downwards, so the sine is negated to turn the axis counterclockwise: 90
    // degrees points up.
    const ImVec2 d(0.8f * r * std::cos(th), -0.8f * r * std::sin(th));
    if (polarizer) {
        p.out->line(c - d, c + d, s.dim(colors::kAccent), 1.6f);
        return;
    }
    p.out->line(c - d, c + d, outline, 1.6f);
    // At right angles to d and 0.35 of its length; these ticks set a wave plate apart from a
    // polarizer.
    const ImVec2 tick(0.35f * 0.8f * r * std::sin(th), 0.35f * 0.8f * r * std::cos(th));
    for (float side : {0.55f, -0.55f}) {
        const ImVec2 m = c + d * side;
        p.out->line(m - tick, m + tick, outline, 1.3f);
    }
}

Painter painterFor(DrawSurface& out, const View& view, const Element& e) {
    const Vec2 axis = lf::dirFromDeg(e.angle);
    // The lateral direction is the axis turned by 90 degrees, (1, 0) giving (0, 1). The Painter
    // only points to out and must not outlive it.
    return Painter{&out, view, lf::elementOrigin(e), axis, Vec2{-axis.y, axis.x}};
}

}  // namespace

ImVec2 Painter::P(double a, double b) const { return view.toScreen(origin + a * axis + b * lateral); }

void Painter::line(double a0, double b0, double a1, double b1, ImU32 col, float width) const {
    out->line(P(a0, b0), P(a1, b1), col, width);
}

void Painter::quad(double a0, double a1, double b0, double b1, ImU32 fill, ImU32 outline, float width) const {
    const ImVec2 pts[4] = {P(a0, b0), P(a1, b0), P(a1, b1), P(a0, b1)};
    if (fill) out->fillConvex(pts, 4, fill);
    if (outline) out->polyline(pts, 4, outline, true, width);
}

void drawElement(ImDrawList* dl, const View& view, const Element& e, int flags) {
    ImGuiSurface surface(dl);
    drawElement(surface, view, e, flags);
}

void drawElement(DrawSurface& out, const View& view, const Element& e, int flags) {
    const Painter p = painterFor(out, view, e);
    // Style has no defaults, so every field must be set here, and ghost before the first dim call,
    // which reads it.
    Style s;
    s.ghost = (flags & DrawGhost) ? kGhostAlpha : 1.0f;
    s.icon = (flags & DrawIcon) != 0;
    s.lw = s.icon ? kIconLineWidth : kLineWidth;
    s.selected = (flags & DrawSelected) != 0;
    s.bodyFill = s.dim(colors::kBodyFill);
    s.bodyOutline = s.dim(colors::kBodyOutline);
    s.face = s.dim(colors::kFace);
    switch (e.type) {
        case lf::ElemType::Source: drawSource(p, e, s); break;
        case lf::ElemType::Mirror: drawMirror(p, e, s); break;
        case lf::ElemType::Lens: drawLens(p, e, s); break;
        case lf::ElemType::Grating: drawGrating(p, e, s); break;
        case lf::ElemType::BeamSplitter: drawBeamSplitter(p, e, s); break;
        case lf::ElemType::Dichroic: drawDichroic(p, e, s); break;
        case lf::ElemType::Detector: drawDetector(p, e, s); break;
        case lf::ElemType::Aperture: drawAperture(p, e, s); break;
        case lf::ElemType::Polarizer:
        case lf::ElemType::WavePlate: drawPlate(p, e, s); break;
        case lf::ElemType::BeamBlock: {
            const double half = 0.5 * e.size;
            p.quad(-2, 2, -half, half, s.dim(colors::kBlockFill), s.bodyOutline, 1.2f);
            break;
        }
    }
}

bool hitElement(const View& view, const Element& e, ImVec2 mouse) {
    double a0 = 0, a1 = 0, hl = 0;
    lf::localBounds(e, a0, a1, hl);
    const Vec2 o = lf::elementOrigin(e);
    const double pad = kPickPadPx / view.scale;
    const Vec2 d = view.toBench(mouse) - o;
    const Vec2 u = lf::dirFromDeg(e.angle);
    // Undoes Painter::P: dot products with the axis and the lateral direction give the mouse
    // position in the element's own frame, in mm.
    const double s = d.x * u.x + d.y * u.y;
    const double t = -d.x * u.y + d.y * u.x;
    // The bounds along the axis need not be centred on the origin, so the distance is taken from
    // their middle. At scale 2, bounds of -1 to 1 give max(1.5, 1) plus a pad of 2.5, so 4 mm to
    // either side.
    return std::fabs(s - 0.5 * (a0 + a1)) <= std::max(kPickMinHalfPx / view.scale, 0.5 * (a1 - a0)) + pad &&
           std::fabs(t) <= hl + pad;
}

void obbCorners(const View& view, const Element& e, float padPx, ImVec2 out[4]) {
    double a0 = 0, a1 = 0, hl = 0;
    lf::localBounds(e, a0, a1, hl);
    const Vec2 o = lf::elementOrigin(e);
    const Vec2 u = lf::dirFromDeg(e.angle), v{-u.y, u.x};
    const double pad = padPx / view.scale;
    // The corners run round the box, so they can be joined as a closed outline. A pad of 6 px at
    // scale 3 becomes 2 mm on each side.
    out[0] = view.toScreen(o + (a0 - pad) * u - (hl + pad) * v);
    out[1] = view.toScreen(o + (a1 + pad) * u - (hl + pad) * v);
    out[2] = view.toScreen(o + (a1 + pad) * u + (hl + pad) * v);
    out[3] = view.toScreen(o + (a0 - pad) * u + (hl + pad) * v);
}

// The arms follow the screen axes and have a pixel length, so the mark neither turns with an
// element nor grows with zoom.
void cross(DrawSurface& out, ImVec2 p, float halfLen, ImU32 col) {
    out.line(ImVec2(p.x - halfLen, p.y), ImVec2(p.x + halfLen, p.y), col, 1.3f);
    out.line(ImVec2(p.x, p.y - halfLen), ImVec2(p.x, p.y + halfLen), col, 1.3f);
}
