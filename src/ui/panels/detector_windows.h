#pragma once
#include <set>

#include "core/scene.h"
#include "ui/display_prefs.h"
#include "ui/panels/panel_look.h"
#include "ui/panels/row_style.h"
#include "ui/trace_cache.h"
#include "ui/draw/view.h"

// One window per detector whose window is shown: its profile, spectrum and
// figures. Closing a window clears the detector's showWindow. A window shown
// for the first time in this bench is placed beside the canvas clear of the
// others and remembered in placedWindows. Returns the id of the detector whose
// "Export CSV..." was clicked, else 0.
int detectorWindows(lf::Scene& scene, TraceCache& trace, DisplayPrefs& display, std::set<int>& placedWindows,
                    const View& view, const RowStyle& rows, const PanelLook& look);
