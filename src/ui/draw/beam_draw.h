#pragma once
#include "core/beams/beam_path.h"
#include "ui/draw/draw_surface.h"
#include "ui/draw/view.h"

// The magnifications the beam envelope is drawn at; small beams need them.
constexpr int kBeamMagnifications[] = {1, 10, 100};

// The narrowest laser's envelope is drawn at least this many pixels wide.
constexpr double kMinEnvelopePx = 4;

// The factor the envelope is drawn at: the chosen magnification, times ten
// as often as it takes for every laser's beam to be at least kMinEnvelopePx
// wide where it is widest, at `scale` pixels per mm.
int envelopeMagnification(const lf::BeamTrace& beams, double scale, int chosen);

// The 1/e² envelope of every laser beam in the bench plane, around its
// central ray and magnified (at least `magnification` times, more when it
// would be drawn too thin to see), with a mark across the beam at each waist
// and, when magnified, the factor written by each laser.
void drawBeamEnvelopes(DrawSurface& out, const View& view, const lf::BeamTrace& beams, int magnification,
                       float uiScale);
