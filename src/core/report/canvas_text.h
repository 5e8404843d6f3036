#pragma once
#include <map>
#include <string>

#include "core/analysis/beam_span.h"
#include "core/analysis/detector.h"
#include "core/base/vec2.h"
#include "core/model/scene.h"

// Texts the canvas draws: ruler numbers, element labels, the cursor position,
// the measure tool's readout.

namespace lf {

// Inches between ruler numbers: the first of 1, 2, 6, 12, 24, 48, ... whose
// spacing on screen is at least minGap pixels.
int rulerStep(float pxPerInch, float minGap);

// Millimetres between ruler numbers on a metric board: the first of 10, 20,
// 50, 100, 200, 500, ... whose spacing is at least minGap pixels.
double metricRulerStep(double pxPerMm, float minGap);

// The ruler number at a whole inch: the inch itself, or the millimetres.
std::string rulerLabel(int inch, bool inches);

// The name, a detector's received power, and a mark on locked elements.
std::string elementLabel(const Element& e, const std::map<int, DetStats>& detStats);

// The bench position under the mouse in both units, the chosen one first.
std::string cursorReadout(Vec2 p, bool inches);

// The measure line from a to b: length and angle, the two components, and
// what the ends snapped to (the third line only when either end has a label).
std::string measureReadout(Vec2 a, Vec2 b, const std::string& labelA, const std::string& labelB, bool inches);

// The measure line along a beam: the optical path and the length between its
// ends, and the beam's name; or why there is none.
std::string beamSpanReadout(const BeamSpan& span, bool inches);

}  // namespace lf
