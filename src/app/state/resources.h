#pragma once
#include <imgui.h>

#include <cstdint>

#include "app/dock/dock_layout.h"
#include "app/gpu/ray_renderer.h"
#include "app/theme/ui_sizes.h"

// What the window was set up with: fonts, images, the rays' GPU drawing, the
// interface scale and the dock layout of the panels.
struct Resources {
    struct Image {
        uint32_t texture = 0;
        int width = 0;
        int height = 0;
    };

    Image logo, logoSmall, iconSmall;
    ImFont* fontMain = nullptr;
    ImFont* fontSmall = nullptr;
    ImFont* fontLarge = nullptr;
    RayRenderer rayRenderer;
    float uiScale = 1.0f;
    UiSizes px;  // the window's own sizes at uiScale
    DockLayout dock;
    bool resetLayout = false;
};
