#pragma once
#include <string>
#include <vector>

#include "core/check/bench_check.h"
#include "ui/draw/draw_surface.h"
#include "ui/draw/view.h"

// The contents of the "Bench check" window: one line per finding, those marked
// expected last and dimmed; a click on a line selects the element it names, a
// right-click marks it expected or not (on the scene's element). True when a
// mark changed. The caller begins and ends the window.
bool benchCheckPanel(const std::vector<lf::CheckItem>& items, lf::Scene& scene, int& selectedId);

// The "Stray light" part of the same window: the threshold (mW, edited in
// place) and one line per stray beam above it, clicked and marked like the
// findings above. True when the threshold changed, so that the caller lists
// them again; a mark changes the scene, which does that by itself.
bool strayLightPanel(const std::vector<lf::CheckItem>& strays, double& threshold_mW, lf::Scene& scene,
                     int& selectedId, float uiScale);

// The tab's label: "Bench check", with the number of findings not marked expected.
std::string benchCheckTabLabel(size_t count);

// A small warning mark on the canvas at each finding not marked expected.
void drawCheckMarks(DrawSurface& out, const View& view, const std::vector<lf::CheckItem>& items, float uiScale);
// A ring at each stray beam not marked expected, where it leaves the board or
// ends, with a short stroke along its heading when it leaves.
void drawStrayMarks(DrawSurface& out, const View& view, const std::vector<lf::CheckItem>& strays, float uiScale);
