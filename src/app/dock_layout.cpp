/*
 * Opens a panel as a plain ImGui window, placing nothing itself.
 */
#include "app/dock_layout.h"

bool DockLayout::begin(const char* name, ImGuiWindowFlags flags) { return ImGui::Begin(name, nullptr, flags); }
