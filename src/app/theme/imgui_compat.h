#pragma once
#include <imgui.h>

// Style colour names of newer toolkit releases, mapped onto the 1.90 ones that
// play the same part. Colours the 1.90 toolkit has no slot for at all (tab
// overlines, the empty dock background) belong to DockLayout::Style.
namespace compat {
constexpr ImGuiCol TabSelected = ImGuiCol_TabActive;
constexpr ImGuiCol TabDimmed = ImGuiCol_TabUnfocused;
constexpr ImGuiCol TabDimmedSelected = ImGuiCol_TabUnfocusedActive;
constexpr ImGuiCol NavCursor = ImGuiCol_NavHighlight;
}  // namespace compat
