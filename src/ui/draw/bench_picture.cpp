/*
 * Draws a bench from above onto any DrawSurface: board, holes, rulers, rays, labels and logo. Each
 * part turns bench millimetres into pixels through the View. Bench y grows upwards while screen y
 * grows downwards, so the board's top-left pixel comes from {0, depth}. drawBenchPicture paints
 * the parts from back to front, and that order decides what covers what. The parts keep no state
 * between calls; colours that differ between screen and paper come in through BenchColors.
 */
#include "ui/draw/bench_picture.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>

#include "core/base/units.h"
#include "core/hardware/bill_of_materials.h"
#include "core/model/board_grid.h"
#include "core/model/spectrum.h"
#include "core/report/canvas_text.h"
#include "ui/draw/beam_draw.h"
#include "ui/draw/colors.h"
#include "ui/draw/element_draw.h"
#include "ui/draw/label_layout.h"
#include "ui/draw/mount_picture.h"
#include "ui/draw/paper_colors.h"
#include "ui/draw/paper_ink.h"

namespace {

// An eighth of an inch, so a hole is a quarter inch across. Metric boards use the same radius,
// whatever their pitch.
constexpr double kHoleRadiusMm = 3.175;
// Compared with pixels per inch, not per hole: 14 is reached at about 0.55 pixels per millimetre,
// and the 5 below it at about 0.2.
constexpr float kHoleLinesMinPx = 14;  // pixels per inch
constexpr float kHolesMinPx = 5;
constexpr float kLabelPadPx = 5;
constexpr float kHoleRingPx = 0.8f;
// Ghosts are drawn at this share of the alpha their power gives, so that a
// bench with bare glass still reads as its main beams.
constexpr float kGhostRayShare = 0.45f;
// The logo of an exported picture, as a share of the margin above the board.
constexpr float kPictureLogoShare = 0.6f;

// Visits just the holes near the view, so a close zoom on a large board stays cheap. The view's
// edges are turned into column and row numbers and then clamped to the board. With a pitch of 25
// mm and a view from x = 100 to 300, columns 3 to 12 are drawn, if the board has that many. When
// the view misses the board, a range comes out with its start past its end and the loops do
// nothing.
void drawHoles(DrawSurface& out, const View& view, const lf::Scene& scene, const colors::BenchColors& ink) {
    const lf::Vec2 topLeft = view.toBench(view.pos), bottomRight = view.toBench(view.pos + view.size);
    const double pitch = lf::holePitch(scene.hardware);
    const int columns = lf::holeCount(scene.hardware, lf::boardWidthMm(scene));
    const int rows = lf::holeCount(scene.hardware, lf::boardDepthMm(scene));
    const int i0 = std::max(0, int(std::floor(topLeft.x / pitch - 1)));
    const int i1 = std::min(columns - 1, int(std::ceil(bottomRight.x / pitch)));
    // The lowest row comes from the bottom of the view and the highest from its top, because bench
    // y runs upwards.
    const int j0 = std::max(0, int(std::floor(bottomRight.y / pitch - 1)));
    const int j1 = std::min(rows - 1, int(std::ceil(topLeft.y / pitch)));
    const float h = float(kHoleRadiusMm * view.scale);
    const int segments = h > 8 ? 24 : 12;
    for (int j = j0; j <= j1; j++) {
        for (int i = i0; i <= i1; i++) {
            const ImVec2 c = view.toScreen(lf::holeCentre(scene.hardware, i, j));
            // Tested before the small-hole case, so the ring style keeps its circles at every
            // zoom.
            if (ink.holeRings) {
                out.circle(c, h, ink.holeRim, segments, kHoleRingPx);
                continue;
            }
            // Below about 12.8 pixels per inch a disc would be a blur of a few pixels, so a 2 by 2
            // pixel square stands for it and costs less to draw.
            if (h < 1.6f) {
                out.fillRect(c - ImVec2(1, 1), c + ImVec2(1, 1), ink.hole, 0);
                continue;
            }
            out.fillCircle(c, h, ink.hole, segments);
            if (h > 3) out.circle(c, h + 0.8f, ink.holeRim, segments, 1.0f);
        }
    }
}

// A metric board's rulers tick at round millimetres, labelled in millimetres.
void drawMetricRulers(DrawSurface& out, const View& view, const lf::Scene& scene, float uiScale,
                      const colors::BenchColors& ink) {
    // Width and depth are in millimetres and the step is too, so tick positions need no
    // conversion.
    const double W = lf::boardWidthMm(scene), D = lf::boardDepthMm(scene);
    const ImVec2 tl = view.toScreen({0, D}), br = view.toScreen({W, 0});
    const double step = lf::metricRulerStep(view.scale, 34 * uiScale);
    char label[32];
    // Each position is i * step rather than a running sum, so rounding errors do not build up. The
    // 1e-9 keeps the tick that falls exactly on the board's edge when the product lands a hair
    // above W. The step must be greater than zero for the loop to end.
    for (int i = 0; i * step <= W + 1e-9; i++) {
        const float x = view.toScreen({i * step, 0}).x;
        out.line(ImVec2(x, br.y), ImVec2(x, br.y + 5), ink.outline, 1.0f);
        std::snprintf(label, sizeof label, "%.0f", i * step);
        const ImVec2 ts = out.textSize(label);
        out.text(ImVec2(x - 0.5f * ts.x, br.y + 7), ink.text, label);
    }
    for (int j = 0; j * step <= D + 1e-9; j++) {
        const float y = view.toScreen({0, j * step}).y;
        out.line(ImVec2(tl.x, y), ImVec2(tl.x - 5, y), ink.outline, 1.0f);
        std::snprintf(label, sizeof label, "%.0f", j * step);
        const ImVec2 ts = out.textSize(label);
        // Labels on the left ruler are right-aligned: each ends 8 pixels from the board, 3 pixels
        // beyond the end of its tick.
        out.text(ImVec2(tl.x - 8 - ts.x, y - 0.5f * ts.y), ink.text, label);
    }
    out.text(ImVec2(tl.x, tl.y - out.fontSize() - 5), ink.text, lf::boardCaption(scene).c_str());
}

}  // namespace

// Paints shadow, board, hole lines, holes and then the outline, so the outline's stroke stays
// whole over lines that run to the edge.
void drawBoard(DrawSurface& out, const View& view, const lf::Scene& scene, bool showHoles,
               const colors::BenchColors& ink) {
    const double W = lf::boardWidthMm(scene), D = lf::boardDepthMm(scene);
    const ImVec2 tl = view.toScreen({0, D}), br = view.toScreen({W, 0});
    // The corner radius is 3 mm on the board but stops growing at 6 pixels, which it reaches at 2
    // pixels per millimetre.
    const float r = std::min(float(3 * view.scale), 6.0f);
    out.fillRect(tl + ImVec2(3, 4), br + ImVec2(3, 4), ink.boardShadow, r);
    out.fillRect(tl, br, ink.board, r);

    // The pixel thresholds are per inch, whatever the pitch.
    const float p = float(lf::kMmPerInch * view.scale);
    // Lines need a closer zoom than holes. At 0.5 pixels per millimetre p is 12.7, so holes are
    // drawn without lines. The lines do not depend on showHoles.
    if (p >= kHoleLinesMinPx) {
        for (int i = 0; i < lf::holeCount(scene.hardware, W); i++) {
            const float x = view.toScreen(lf::holeCentre(scene.hardware, i, 0)).x;
            out.line(ImVec2(x, tl.y), ImVec2(x, br.y), ink.holeLine, 1.0f);
        }
        for (int j = 0; j < lf::holeCount(scene.hardware, D); j++) {
            const float y = view.toScreen(lf::holeCentre(scene.hardware, 0, j)).y;
            out.line(ImVec2(tl.x, y), ImVec2(br.x, y), ink.holeLine, 1.0f);
        }
    }
    if (showHoles && p >= kHolesMinPx) drawHoles(out, view, scene, ink);
    out.rect(tl, br, ink.outline, r, 1.5f);
}

// Metric boards go to drawMetricRulers, which has no use for the inches flag. Otherwise the ticks
// stand at whole inches, and the flag reaches only rulerLabel, so it changes the text and not the
// tick positions.
void drawRulers(DrawSurface& out, const View& view, const lf::Scene& scene, bool inches, float uiScale,
                const colors::BenchColors& ink) {
    if (scene.hardware.metric) {
        drawMetricRulers(out, view, scene, uiScale, ink);
        return;
    }
    const double W = lf::boardWidthMm(scene), D = lf::boardDepthMm(scene);
    const ImVec2 tl = view.toScreen({0, D}), br = view.toScreen({W, 0});
    const int step = lf::rulerStep(float(lf::kMmPerInch * view.scale), 34 * uiScale);
    // i counts inches along the board. The far edge gets a tick only when the step divides the
    // width: 24 with a step of 5 ends at 20.
    for (int i = 0; i <= scene.boardWidth; i += step) {
        const float x = view.toScreen({i * lf::kMmPerInch, 0}).x;
        out.line(ImVec2(x, br.y), ImVec2(x, br.y + 5), ink.outline, 1.0f);
        const std::string label = lf::rulerLabel(i, inches);
        const ImVec2 ts = out.textSize(label.c_str());
        out.text(ImVec2(x - 0.5f * ts.x, br.y + 7), ink.text, label.c_str());
    }
    for (int j = 0; j <= scene.boardDepth; j += step) {
        const float y = view.toScreen({0, j * lf::kMmPerInch}).y;
        out.line(ImVec2(tl.x, y), ImVec2(tl.x - 5, y), ink.outline, 1.0f);
        const std::string label = lf::rulerLabel(j, inches);
        const ImVec2 ts = out.textSize(label.c_str());
        out.text(ImVec2(tl.x - 8 - ts.x, y - 0.5f * ts.y), ink.text, label.c_str());
    }
    out.text(ImVec2(tl.x, tl.y - out.fontSize() - 5), ink.text, lf::boardCaption(scene).c_str());
}

// Draws each segment as one line whose alpha follows its power. With glow, the surface is switched
// to additive blending for the whole loop and must be switched back at the end, or whatever is
// drawn next would add up as well.
void drawRays(DrawSurface& out, const View& view, const lf::TraceResult& tr, float brightness, float width, bool glow) {
    if (glow) out.beginAdditive();
    // The view is grown by the line width, so a ray just outside the edge still shows the part of
    // its stroke that reaches in.
    const ImVec2 lo = view.pos - ImVec2(width, width), hi = view.pos + view.size + ImVec2(width, width);
    float lastWl = -1;
    float rgb[3] = {0, 0, 0};
    for (const lf::Segment& s : tr.segments) {
        // The colour is worked out again only when the wavelength changes, which saves work when
        // neighbouring segments share one. Starting at -1 makes the first real wavelength count as
        // a change.
        if (s.wavelength != lastWl) {
            lf::wavelengthToRGB(s.wavelength, rgb);
            lastWl = s.wavelength;
        }
        // The square root lifts weak rays: power 1 gives 1.0, 0.25 gives 0.55 and 0.01 still gives
        // 0.19, each times the brightness. Because of the 0.1 floor, the cut-off below can drop a
        // main ray only at a brightness under 0.2, and a ghost only under about 0.44.
        const float a = brightness * (0.9f * std::sqrt(s.power) + 0.1f) * (s.ghost ? kGhostRayShare : 1.0f);
        if (a < 0.02f) continue;
        // Segments wholly off the view would only feed the clipper.
        const ImVec2 p = view.toScreen(s.a), q = view.toScreen(s.b);
        // Compares bounding boxes only. A slanted segment that passes a corner of the view may get
        // through, which costs a line but changes nothing in the picture.
        if (std::max(p.x, q.x) < lo.x || std::min(p.x, q.x) > hi.x || std::max(p.y, q.y) < lo.y ||
            std::min(p.y, q.y) > hi.y)
            continue;
        const ImU32 col = ImGui::ColorConvertFloat4ToU32(ImVec4(rgb[0], rgb[1], rgb[2], std::min(a, 1.0f)));
        out.line(p, q, col, width);
    }
    if (glow) out.endAdditive();
}

// Works in two passes, since layoutLabels needs the boxes of all elements before it can place any
// label. The boxes and texts are filled in element order, and the second pass relies on labels[i]
// belonging to scene.elements[i].
void drawLabels(DrawSurface& out, const View& view, const lf::Scene& scene, const std::map<int, lf::DetStats>& detStats,
                int selectedId, const std::vector<ImRect>& avoid, ImVec2 mouse, const colors::BenchColors& ink,
                bool holes) {
    std::vector<ImRect> boxes;
    std::vector<std::string> texts;
    for (const lf::Element& e : scene.elements) {
        ImVec2 c[4];
        obbCorners(view, e, kLabelPadPx, c);
        // Starts from a real corner, because a box started at the origin would stretch to include
        // it. The result is the upright box around the turned element and its padding.
        ImRect box(c[0], c[0]);
        for (const ImVec2& k : c) box.Add(k);
        boxes.push_back(box);
        texts.push_back(lf::elementLabel(e, detStats) + (holes ? "  " + lf::holeLabel(scene, e) : ""));
    }
    const TextWidth width = [&](const std::string& t) { return out.textSize(t.c_str()).x; };
    const std::vector<PlacedLabel> labels = layoutLabels(boxes, texts, avoid, width, out.fontSize());
    const ImVec2 pad(kLabelPadX, kLabelPadY);
    const PlacedLabel* hovered = nullptr;
    for (size_t i = 0; i < labels.size(); ++i) {
        const PlacedLabel& l = labels[i];
        out.fillRect(l.rect.Min, l.rect.Max, ink.labelBack, 3);
        out.text(l.rect.Min + pad, scene.elements[i].id == selectedId ? colors::kAccent : ink.text, l.shown.c_str());
        // Only a shortened label can be hovered. If two overlap under the mouse, the later one
        // wins, as it is also the one painted on top.
        if (l.shown != l.full && l.rect.Contains(mouse)) hovered = &l;
    }
    // A shortened label shows whole under the mouse, above everything else.
    if (hovered) {
        // The box starts at the short label's corner and is sized for the full text, so the label
        // seems to grow in place to the right.
        const ImVec2 size = out.textSize(hovered->full.c_str());
        out.fillRect(hovered->rect.Min, hovered->rect.Min + size + pad * 2, colors::kReadoutBox, 3);
        out.text(hovered->rect.Min + pad, colors::kBoxText, hovered->full.c_str());
    }
}

void drawLogo(DrawSurface& out, const View& view, float uiScale) {
    const ImVec2 logoSize = out.logoSize() * (uiScale * 0.85f);
    // A surface without a logo reports a zero size, as CairoSurface does, and nothing is drawn.
    if (logoSize.x <= 0 || logoSize.y <= 0) return;
    const ImVec2 tl = view.pos + view.size - logoSize - ImVec2(14 * uiScale, 12 * uiScale);
    out.logo(tl, tl + logoSize, colors::kLogoTint);
}

namespace {

// Fits the logo into the margin between the view's top and the board. A margin of 50 pixels gives
// a height of 30, centred with 10 above and below; a logo image of 200 by 50 is then 120 wide. It
// is left out when there is no margin or it would run into the caption.
void drawPictureLogo(DrawSurface& out, const View& view, const lf::Scene& scene, const colors::BenchColors& ink) {
    // Above the board at its right end, clear of the rulers (below and left of
    // the board) and of the caption (above it at the left).
    const ImVec2 logoSize = out.logoSize();
    const ImVec2 boardTl = view.toScreen({0, lf::boardDepthMm(scene)});
    const ImVec2 boardBr = view.toScreen({lf::boardWidthMm(scene), 0});
    const float margin = boardTl.y - view.pos.y;
    if (logoSize.x <= 0 || logoSize.y <= 0 || margin <= 0) return;
    const float h = kPictureLogoShare * margin, w = h * logoSize.x / logoSize.y;
    const ImVec2 tl(boardBr.x - w, view.pos.y + 0.5f * (margin - h));
    // One font height is added as a gap after the caption.
    const float captionEnd = boardTl.x + out.textSize(lf::boardCaption(scene).c_str()).x + out.fontSize();
    if (tl.x < captionEnd || tl.x < view.pos.x) return;  // no room beside the caption
    out.logo(tl, tl + ImVec2(w, h), ink.logoTint);
}

}  // namespace

// Rays go on right after the board and rulers, so mounts, beam envelopes, elements and labels lie
// over them. The logo comes last.
void drawBenchPicture(DrawSurface& out, const View& view, const lf::Scene& scene, const lf::TraceResult& tr,
                      const std::map<int, lf::DetStats>& detStats, const BenchLook& look) {
    const bool paper = look.style == PictureStyle::Paper;
    const colors::BenchColors& ink = paper ? paper_colors::kBench : colors::kScreenBench;
    out.fillRect(view.pos, view.pos + view.size, ink.background, 0);
    drawBoard(out, view, scene, look.holes, ink);
    if (look.rulers) drawRulers(out, view, scene, look.inches, 1.0f, ink);
    if (look.rays) drawRays(out, view, tr, look.brightness, look.lineWidth, ink.glow);
    if (look.mounts) drawMounts(out, view, scene, look.collisions);
    if (look.beams) drawBeamEnvelopes(out, view, *look.beams, look.beamMagnification, 1.0f);
    // Only the element symbols pass through this wrapper; the other parts get their paper colours
    // from ink. It must live as long as the symbols reference that may point to it.
    PaperInk paperInk(out);
    DrawSurface& symbols = paper ? static_cast<DrawSurface&>(paperInk) : out;
    for (const lf::Element& e : scene.elements) drawElement(symbols, view, e, 0);
    // An exported picture has no selection or mouse: id 0 stands for no selected element, and a
    // mouse at -FLT_MAX lies in no label, so none opens to its full text. look.holes also adds the
    // hole names to the labels.
    if (look.labels) drawLabels(out, view, scene, detStats, 0, {}, ImVec2(-FLT_MAX, -FLT_MAX), ink, look.holes);
    if (look.logo) drawPictureLogo(out, view, scene, ink);
}
