#pragma once
#include <imgui.h>

// What panels draw with besides the main font.
struct PanelLook {
    float uiScale = 1;
    ImFont* fontSmall = nullptr;
    ImFont* fontLarge = nullptr;
};
