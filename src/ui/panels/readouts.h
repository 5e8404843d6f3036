#pragma once
#include "core/model/scene.h"
#include "ui/panels/row_style.h"
#include "ui/trace_cache.h"

// The contents of the "Readouts" window: the power budget, the detectors and
// the elements. A click on a row selects its element; the detectors' window
// boxes edit the scene. Returns which export button was clicked, if any. The
// caller begins and ends the window.
enum class ReadoutsExport { None, PartsList, BillOfMaterials };
ReadoutsExport readoutsPanel(lf::Scene& scene, int& selectedId, const TraceCache& trace, const RowStyle& rows,
                             float uiScale);
