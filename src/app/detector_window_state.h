#pragma once
#include <set>

// Where the detector windows stand: they wait for the canvas to settle after
// start-up or a layout reset, and each is placed once per bench.
struct DetectorWindowState {
    // Canvas frames left before the detector windows are drawn.
    int settleFrames = 4;
    // Detector windows already placed for this bench, by element id.
    std::set<int> placed;
};
