#pragma once
#include <imgui.h>

// The toolkit's fill handles convex shapes only; mirror and lens bodies are not.
constexpr int kConcaveFillMaxPoints = 64;

// Fills a simple polygon of 3..kConcaveFillMaxPoints screen points, in either
// winding, by ear clipping. With the draw list's antialiased fill on, only the
// polygon's boundary gets the soft fringe, so no seams show between triangles.
void addConcavePolyFilled(ImDrawList* dl, const ImVec2* pts, int n, ImU32 col);
