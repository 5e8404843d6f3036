#pragma once
#include <set>
#include <string>

#include "ui/draw/view.h"

// The bench canvas between frames: where it looks, whether it fits the board
// next, the point under the mouse for the status bar, the menu asked for, and
// what a drag took off a beam.
struct CanvasState {
    View view;
    bool fitPending = true;         // fit the board in the canvas next frame
    bool fitFollowsResize = false;  // the view was fitted and not panned or zoomed since: a resize refits
    bool stripSeen = false;         // whether the Detectors strip was shown when the canvas was last placed
    std::string cursorText;         // the bench point under the mouse, for the status bar
    bool openElementMenu = false;   // the selection's menu opens this frame
    std::set<int> offBeam;          // lenses and detectors a drag took off the beam they sat on
};
