#pragma once
#include <imgui.h>

#include "app/dock/dock_layout.h"

// The program's dark theme with the orange accent, scaled for the display.
void applyStyle(ImGuiStyle& style, DockLayout::Style& dockStyle, float uiScale);
