#pragma once
#include <utility>
#include <vector>

#include "core/scene.h"
#include "core/vec2.h"

// A point the measure tool snaps to, labelled with a static text.
using NamedPoint = std::pair<lf::Vec2, const char*>;
using SnapSegment = std::pair<lf::Vec2, lf::Vec2>;

// Appends e's named points (corners, centre, kind-specific features) and the
// segments the measure tool slides along (box edges, axis, sensor, surface).
void snapFeatures(const lf::Element& e, std::vector<NamedPoint>& points, std::vector<SnapSegment>& segments);
