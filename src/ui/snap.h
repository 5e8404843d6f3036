#pragma once
#include <imgui.h>

#include <utility>
#include <vector>

#include "core/base/vec2.h"
#include "core/model/scene.h"
#include "core/trace/beam_placement.h"
#include "ui/draw/view.h"
#include "ui/snap_result.h"
#include "ui/tools.h"

// A point the measure tool snaps to, labelled with a static text.
using NamedPoint = std::pair<lf::Vec2, const char*>;
using SnapSegment = std::pair<lf::Vec2, lf::Vec2>;

// Appends e's named points (corners, centre, kind-specific features) and the
// segments the measure tool slides along (box edges, axis, sensor, surface).
void snapFeatures(const lf::Element& e, std::vector<NamedPoint>& points, std::vector<SnapSegment>& segments);

// The grid's spacing, mm: 1/4 in, 1/2 in or the board's hole pitch; 0 with no grid.
double gridStep(SnapGrid grid, const lf::BoardHardware& board);

// The lines of a snap grid on this board: every quarter or half inch from the
// board's corner, or through the hole centres; none when off.
lf::GridLines gridLines(SnapGrid grid, const lf::BoardHardware& board);

// p on the grid, or on the board's hole centres (unchanged with no grid, or when free).
lf::Vec2 snapPoint(lf::Vec2 p, SnapGrid grid, bool free, const lf::BoardHardware& board);

// The measure tool's point for the mouse: the nearest named point within
// 11 px, else the nearest point on an edge within 8 px, else the grid point;
// the mouse's own bench point when free.
SnapResult measureSnap(const View& view, const lf::Scene& scene, SnapGrid grid, ImVec2 mouse, bool free);
