#pragma once
#include "core/model/scene.h"
#include "core/trace/trace.h"
#include "ui/display_prefs.h"
#include "ui/panels/row_style.h"

// The contents of the "Bench & rays" window: the board, the trace settings and
// the display preferences. True when the board changed size. The caller
// begins and ends the window.
bool benchSettingsPanel(lf::Scene& scene, lf::TraceSettings& settings, DisplayPrefs& display, const RowStyle& rows);
