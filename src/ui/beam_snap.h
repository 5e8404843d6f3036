#pragma once
#include <vector>

#include "core/model/scene.h"
#include "core/trace/beam_placement.h"

// An element about to be placed or moved: where and how it stands, and the
// beam it went onto (found false when it landed off every beam).
struct PlacementPose {
    lf::Element element;
    lf::BeamPoint beam;
    bool foldLeft = false;
};

// How far beyond a beam's drawn width it pulls an element, in pixels at scale 1.
constexpr double kBeamPullPx = 14;

// The placing rule, one for a click and a drag: e goes to `landing`, where
// the grid put the aimed-at point `aim`; but when the aim or the landing lies
// within `pull` (mm) beyond a beam's half width of one of its axes, and e's
// kind meets beams, e goes onto that axis, slid along it to the grid, and
// turns to fold the beam toward the aim's side (the other side when flipped)
// or to face it.
PlacementPose poseOnBench(lf::Element e, const std::vector<lf::BeamAxis>& axes, lf::Vec2 aim, lf::Vec2 landing,
                          double pull, const lf::GridLines& grid, bool flip);
