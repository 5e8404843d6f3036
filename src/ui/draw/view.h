#pragma once
#include <imgui.h>

#include "core/vec2.h"

// The canvas transform between bench millimetres (y up) and screen pixels (y down).
struct View {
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
};
