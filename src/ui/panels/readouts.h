#pragma once
#include "core/scene.h"
#include "ui/panels/row_style.h"
#include "ui/trace_cache.h"

// The contents of the "Readouts" window: the power budget, the detectors and
// the elements. A click on a row selects its element; the detectors' window
// boxes edit the scene. True when "Export parts list..." was clicked. The
// caller begins and ends the window.
bool readoutsPanel(lf::Scene& scene, int& selectedId, const TraceCache& trace, const RowStyle& rows, float uiScale);
