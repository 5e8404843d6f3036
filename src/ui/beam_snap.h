#pragma once
#include <vector>

#include "core/model/scene.h"
#include "core/trace/beam_placement.h"
#include "core/trace/trace.h"
#include "ui/draw/view.h"
#include "ui/tools.h"

// An element about to be placed: where and how it stands, and the beam it
// was set on when it snapped to one.
struct PlacementPose {
    lf::Element element;
    lf::BeamPoint beam;
    bool foldLeft = false;
};

// Within this many pixels of a drawn ray, an element being placed snaps onto it.
constexpr double kBeamSnapPx = 8;

// Poses e for the mouse's bench point: on the nearest ray within reach,
// folding toward the mouse's side (the other side when flipped) or facing
// the beam; elsewhere, or with the grid freed, on the grid as before.
PlacementPose poseForPlacement(lf::Element e, const View& view, const std::vector<lf::Segment>& segments,
                               lf::Vec2 mouse, SnapGrid grid, bool free, bool flip, const lf::BoardHardware& board);
