#pragma once
#include <string>
#include <vector>

#include "core/check/bench_check.h"
#include "ui/draw/draw_surface.h"
#include "ui/draw/view.h"

// The contents of the "Bench check" window: one line per finding; a click on
// a line selects the element it names. The caller begins and ends the window.
void benchCheckPanel(const std::vector<lf::CheckItem>& items, int& selectedId);

// The tab's label: "Bench check", with the number of findings when there are any.
std::string benchCheckTabLabel(size_t count);

// A small warning mark on the canvas at each finding.
void drawCheckMarks(DrawSurface& out, const View& view, const std::vector<lf::CheckItem>& items, float uiScale);
