#pragma once
#include <imgui.h>

#include <algorithm>
#include <cmath>

#include "core/base/vec2.h"

// The canvas transform between bench millimetres (y up) and screen pixels (y down).
struct View {
    static constexpr double kMinScale = 0.05, kMaxScale = 200;  // pixels per mm

    ImVec2 pos{0, 0};
    ImVec2 size{100, 100};
    lf::Vec2 center{0, 0};
    double scale = 1.5;  // pixels per mm

    ImVec2 toScreen(lf::Vec2 p) const {
        const ImVec2 mid(pos.x + 0.5f * size.x, pos.y + 0.5f * size.y);
        return ImVec2(mid.x + float((p.x - center.x) * scale), mid.y - float((p.y - center.y) * scale));
    }
    lf::Vec2 toBench(ImVec2 s) const {
        const float dx = s.x - pos.x - 0.5f * size.x;
        const float dy = s.y - pos.y - 0.5f * size.y;
        return {dx / scale + center.x, center.y - dy / scale};
    }

    static double limitScale(double s) { return std::clamp(s, kMinScale, kMaxScale); }
    // Zooms by `factor`, keeping the bench point under `screen` where it is.
    void zoomAbout(ImVec2 screen, double factor) {
        const double s = limitScale(scale * factor);
        const float rx = screen.x - (pos.x + 0.5f * size.x), ry = screen.y - (pos.y + 0.5f * size.y);
        center.x += rx / scale - rx / s;
        center.y -= ry / scale - ry / s;
        scale = s;
    }
    // Moves the canvas to a new rectangle while every bench point keeps its
    // screen pixel: the zoom stays and the centre follows the canvas's middle.
    void keepOnScreen(ImVec2 newPos, ImVec2 newSize) {
        center.x += (newPos.x - pos.x + 0.5 * (newSize.x - size.x)) / scale;
        center.y -= (newPos.y - pos.y + 0.5 * (newSize.y - size.y)) / scale;
    }
    // Pans the least that brings the screen box lo..hi inside the canvas,
    // `margin` pixels in, along each direction where it fits.
    void bringIntoView(ImVec2 lo, ImVec2 hi, float margin) {
        const auto shift = [margin](float boxLo, float boxHi, float canvasLo, float canvasHi) {
            if (boxHi - boxLo + 2 * margin > canvasHi - canvasLo) return 0.0f;
            if (boxLo < canvasLo + margin) return canvasLo + margin - boxLo;
            if (boxHi > canvasHi - margin) return canvasHi - margin - boxHi;
            return 0.0f;
        };
        center.x -= shift(lo.x, hi.x, pos.x, pos.x + size.x) / scale;
        center.y += shift(lo.y, hi.y, pos.y, pos.y + size.y) / scale;
    }
    // Zooms by `factor` about the middle of the canvas.
    void zoomBy(double factor) { scale = limitScale(scale * factor); }
};
