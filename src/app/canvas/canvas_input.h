#pragma once
#include <imgui.h>

#include "core/vec2.h"

// The mouse as the canvas sees it this frame, sampled once.
struct CanvasInput {
    ImVec2 mouse{0, 0};  // screen pixels
    lf::Vec2 bench;      // the bench point under the mouse, mm
    bool hovered = false;
    bool shift = false;
    bool alt = false;
};

// Where the readouts beside the mouse (an angle while rotating, an axis lock)
// sit, from the mouse.
inline const ImVec2 kMouseReadoutOffset(14, 10);
