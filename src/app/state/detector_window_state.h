#pragma once
#include <set>

#include "ui/draw/view.h"

// Where the detector windows stand: they wait for the canvas to settle after
// start-up or a layout reset, each is placed once per bench, and a detector's
// figures sit in the strip unless popped out.
struct DetectorWindowState {
    // Canvas frames left before the detector windows are drawn.
    int settleFrames = 4;
    // Detector windows already placed for this bench, by element id.
    std::set<int> placed;
    // Detectors whose figures float in a window of their own, not in the strip.
    std::set<int> floating;
    // The canvas view the windows were last checked against: a refit since may have put the bench under one.
    View seenView;
};
