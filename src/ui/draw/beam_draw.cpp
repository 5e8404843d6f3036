/*
 * Draws laser beams as magnified envelopes around their central rays. drawBeamEnvelopes first gets
 * one magnification for all beams from envelopeMagnification, then has drawRun fill each run of
 * each branch, and last adds waist marks and the factor labels. Only widths across the beam are
 * magnified; lengths along it stay true to the bench.
 */
#include "ui/draw/beam_draw.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

#include "core/model/spectrum.h"
#include "ui/draw/colors.h"

using lf::Vec2;

namespace {

// Envelope points at about this spacing on screen, so that a focus keeps its shape.
constexpr float kSamplePx = 4;
// Caps the work when zoomed far in: at 4 px apart the cap is reached at 1600 px, and longer runs
// get wider spacing.
constexpr int kMaxSamples = 400;
constexpr int kMaxMagnification = 1000000;

ImU32 beamColour(double wavelengthNm, unsigned alpha) {
    float rgb[3];
    lf::wavelengthToRGB(wavelengthNm, rgb);
    return ImGui::ColorConvertFloat4ToU32(ImVec4(rgb[0], rgb[1], rgb[2], float(alpha) / 255.0f));
}

// One run's envelope as filled quads between its two edges, and the edges.
void drawRun(DrawSurface& out, const View& view, const lf::BeamBranch& b, const lf::BeamRun& run, double mag,
             ImU32 fill, ImU32 edge, float width) {
    const double len = lf::length(run.b - run.a);
    // A run without length has no direction, and the next line would divide by zero.
    if (len <= 0) return;
    const Vec2 dir = (run.b - run.a) * (1 / len), across{-dir.y, dir.x};
    const float screenLen = float(len * view.scale);
    // A run 100 px long is cut into 25 pieces; a very short one still gets one.
    const int n = std::clamp(int(screenLen / kSamplePx), 1, kMaxSamples);
    ImVec2 prevL, prevR;
    // n pieces need n + 1 samples; the first only sets the starting edge points.
    for (int i = 0; i <= n; ++i) {
        const double s = len * i / n;
        const double w = lf::figuresAlong(b, run, s, true).radius * mag;
        const Vec2 c = run.a + s * dir;
        const ImVec2 l = view.toScreen(c + w * across), r = view.toScreen(c - w * across);
        if (i > 0) {
            const ImVec2 quad[4] = {prevL, l, r, prevR};
            out.fillConvex(quad, 4, fill);
            out.line(prevL, l, edge, width);
            out.line(prevR, r, edge, width);
        }
        prevL = l;
        prevR = r;
    }
}

}  // namespace

int envelopeMagnification(const lf::BeamTrace& beams, double scale, int chosen) {
    // Each laser's widest 1/e² radius, at the ends of its runs.
    std::map<int, double> widest;
    for (const lf::BeamBranch& b : beams.branches) {
        // A laser's entry starts at 0 and is shared by all its branches.
        double& r = widest[b.laserId];
        for (const lf::BeamRun& run : b.runs) {
            const double len = lf::length(run.b - run.a);
            r = std::max({r, lf::figuresAlong(b, run, 0, true).radius, lf::figuresAlong(b, run, len, true).radius});
        }
    }
    double narrowest = 0;
    for (const auto& [id, r] : widest)
        if (r > 0 && (narrowest == 0 || r < narrowest)) narrowest = r;
    // With a widest radius of 0.05 mm at 2 px per mm and a choice of 1, the width is 0.2 px, then
    // 2, then 20, so the result is 100. Without any positive radius the choice stands.
    int mag = std::max(1, chosen);
    while (narrowest > 0 && 2 * narrowest * mag * scale < kMinEnvelopePx && mag <= kMaxMagnification / 10) mag *= 10;
    return mag;
}

void drawBeamEnvelopes(DrawSurface& out, const View& view, const lf::BeamTrace& beams, int chosen, float uiScale) {
    const int magnification = envelopeMagnification(beams, view.scale, chosen);
    const double mag = magnification;
    const float width = 1.0f * uiScale;
    for (const lf::BeamBranch& b : beams.branches) {
        const ImU32 fill = beamColour(b.wavelength, colors::kBeamFillAlpha);
        const ImU32 edge = beamColour(b.wavelength, colors::kBeamEdgeAlpha);
        for (const lf::BeamRun& run : b.runs) drawRun(out, view, b, run, mag, fill, edge, width);
        // A waist: a stroke across the beam, a little past its edges.
        for (const lf::BeamWaist& w : b.waists) {
            if (!w.tangential) continue;
            for (const lf::BeamRun& run : b.runs) {
                const double len = lf::length(run.b - run.a);
                // The waist belongs to the run whose stretch of distance along the beam contains
                // it.
                if (run.jump || w.distance < run.distance || w.distance > run.distance + len || len <= 0) continue;
                const Vec2 dir = (run.b - run.a) * (1 / len), across{-dir.y, dir.x};
                // Dividing by the view's scale turns pixels into mm, so the overhang looks the
                // same at any zoom.
                const double reach = w.radius * mag + 5 * uiScale / view.scale;
                out.line(view.toScreen(w.at + reach * across), view.toScreen(w.at - reach * across), colors::kWaistMark,
                         1.5f * uiScale);
                // A waist just where two runs meet lies in both; stopping here marks it once.
                break;
            }
        }
    }
    if (mag == 1) return;
    // The factor beside each laser's exit.
    char label[16];
    std::snprintf(label, sizeof label, "\u00d7%d", magnification);
    for (const lf::BeamBranch& b : beams.branches) {
        // Branches with a parent are skipped, so the label is not repeated where a beam splits.
        if (b.parent >= 0 || b.runs.empty()) continue;
        const lf::BeamRun& run = b.runs.front();
        const double len = lf::length(run.b - run.a);
        const Vec2 dir = len > 0 ? (run.b - run.a) * (1 / len) : Vec2{1, 0}, across{-dir.y, dir.x};
        const double w = lf::figuresAlong(b, run, 0, true).radius * mag;
        const ImVec2 at = view.toScreen(run.a + (w + 6 * uiScale / view.scale) * across);
        out.text(ImVec2(at.x + 4 * uiScale, at.y - out.fontSize()), colors::kWaistMark, label);
    }
}
