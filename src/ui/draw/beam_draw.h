#pragma once
#include "core/beams/beam_path.h"
#include "ui/draw/draw_surface.h"
#include "ui/draw/view.h"

// The magnifications the beam envelope is drawn at; small beams need them.
constexpr int kBeamMagnifications[] = {1, 10, 100};

// The 1/e² envelope of every laser beam in the bench plane, around its
// central ray and `magnification` times as wide, with a mark across the beam
// at each waist and, when magnified, the factor written by each laser.
void drawBeamEnvelopes(DrawSurface& out, const View& view, const lf::BeamTrace& beams, int magnification,
                       float uiScale);
