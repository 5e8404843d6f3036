#pragma once
#include <map>

#include "core/analysis/detector.h"
#include "core/model/scene.h"
#include "ui/panels/row_style.h"

// The "Paths" tab of the Readouts: each beam on each detector, element by
// element with the path and optical path up to it, then its group delay and
// GDD, and the arms' difference where one source arrives by two. A click on a
// row selects its element. Draws nothing when the tab is not open.
void pathTab(const lf::Scene& scene, int& selectedId, const std::map<int, lf::DetStats>& detStats,
             const RowStyle& rows);
