#pragma once
#include <string>

#include "ui/draw/view.h"

// The bench canvas between frames: where it looks, whether it fits the board
// next, the point under the mouse for the status bar, and the menu asked for.
struct CanvasState {
    View view;
    bool fitPending = true;         // fit the board in the canvas next frame
    bool fitFollowsResize = false;  // the view was fitted and not panned or zoomed since: a resize refits
    std::string cursorText;         // the bench point under the mouse, for the status bar
    bool openElementMenu = false;   // the selection's menu opens this frame
};
