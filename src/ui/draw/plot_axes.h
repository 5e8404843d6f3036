#pragma once
#include <imgui.h>

#include <string>
#include <vector>

// The value axes every plot draws: round ticks, labels with units, and the
// rule that a range within the figures' own rounding is one flat level.

// A range narrower than this share of its values is rounding, not change.
constexpr double kFlatRelative = 1e-9;

// The values a plot axis spans.
struct AxisRange {
    double lo = 0, hi = 1;
    bool flat = false;  // lo..hi was within rounding: drawn as one level at `level`
    double level = 0;
};

// The axis over data from lo to hi; a flat range is widened about its level
// so that the level sits in the middle.
AxisRange axisRange(double lo, double hi);

// Where a value falls on the axis, 0 at lo and 1 at hi.
double axisFraction(const AxisRange& axis, double v);

// Round tick values within lo..hi, 1, 2 or 5 times a power of ten apart, at
// most maxTicks of them, and the decimals that print them all exactly.
struct AxisTicks {
    std::vector<double> values;
    int decimals = 0;
};
AxisTicks niceTicks(double lo, double hi, int maxTicks);

// A tick value without exponent, with the unit when it is given.
std::string tickLabel(double v, int decimals, const char* unit = nullptr);

// The value axis on the left of a plot from p0 (top left) to p1: grid lines
// and labels inside the plot, the top label carrying the unit. A flat axis
// shows its one level, labelled with its value in full.
void drawValueAxis(ImDrawList* dl, ImVec2 p0, ImVec2 p1, const AxisRange& axis, const char* unit, ImFont* font);

// The decades of a logarithmic axis that spans `decades` below top.
void drawLogAxis(ImDrawList* dl, ImVec2 p0, ImVec2 p1, double top, int decades, const char* unit, ImFont* font);

// The axis under a plot from x0 to x1 at height y: ticks and their labels
// below it, the last label carrying the unit; returns the height used.
float drawBottomAxis(ImDrawList* dl, float x0, float x1, float y, const AxisRange& axis, const char* unit,
                     ImFont* font);
