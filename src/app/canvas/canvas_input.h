#pragma once
#include <imgui.h>

#include "core/base/vec2.h"
#include "ui/draw/view.h"

// The mouse and keys as the canvas sees them this frame, sampled once.
struct CanvasInput {
    ImVec2 mouse{0, 0};  // screen pixels
    lf::Vec2 bench;      // the bench point under the mouse, mm
    ImVec2 mouseDelta{0, 0};
    float wheel = 0;
    bool hovered = false;
    bool shift = false;
    bool alt = false;
    bool clickedLeft = false, clickedRight = false, clickedMiddle = false;
    bool releasedRight = false;
    bool anyDown = false;      // a button is held
    bool leftDragged = false;  // the left button moved past the drag threshold since its press
};

// Reads this frame's input over the canvas item just submitted.
CanvasInput readCanvasInput(const View& view);

// What a left press on the canvas starts.
enum class LeftPress { None, AimPoint, Place, Measure, Rotate, Grab, Pan };

// What the mouse asks of the canvas this frame, decided from the input and
// the state before it; App::carryOut does it.
struct CanvasIntent {
    int hoveredId = 0;
    bool onCorner = false;  // over a corner dot of the selection: rotates
    float zoom = 0;         // wheel steps about the mouse
    LeftPress left = LeftPress::None;
    int grabId = 0;         // Grab: the element pressed on
    bool pan = false;       // a right or middle press starts a pan
    int menuTargetId = 0;   // the element a right press may open the menu of
    bool release = false;   // every button is up: a drag ends
    bool openMenu = false;  // a right click, not a pan, on an element
};

// Where the readouts beside the mouse (an angle while rotating, an axis lock)
// sit, from the mouse.
inline const ImVec2 kMouseReadoutOffset(14, 10);
