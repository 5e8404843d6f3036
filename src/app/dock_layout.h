#pragma once
#include <imgui.h>

// The main window's fixed layout of panels: "Elements" on the left, "Bench" in
// the centre, "Properties" above the tabbed "Bench & rays" / "Readouts" on the
// right, with draggable splitters. Docked panels call begin() in place of
// ImGui::Begin and always call ImGui::End() afterwards.
class DockLayout {
public:
    bool begin(const char* name, ImGuiWindowFlags flags = 0);
};
