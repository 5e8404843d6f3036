#pragma once
#include <set>
#include <string>

#include "core/model/scene.h"
#include "ui/display_prefs.h"
#include "ui/draw/view.h"
#include "ui/panels/panel_look.h"
#include "ui/panels/row_style.h"
#include "ui/trace_cache.h"

// Each shown detector's profile, spectrum and figures: a card in the docked
// "Detectors" strip, or, once popped out, a window of its own (`floating`).
// Hiding a card or closing a window clears the detector's showWindow. A
// popped-out window opens where it hides no element and no ray of the bench,
// clear of the other windows; with no such place, in the largest free place
// when a useful window fits there, else over the bench where the user may
// move it. Its place is remembered in placedWindows, and `said` tells where it
// opened. Both return the id of the detector whose "Export CSV..." was
// clicked, else 0.

// Whether the strip holds a card.
bool anyDockedCard(const lf::Scene& scene, const std::set<int>& floating);

// The cards, side by side, inside the caller's "Detectors" window.
int detectorStrip(lf::Scene& scene, TraceCache& trace, DisplayPrefs& display, std::set<int>& floating,
                  std::set<int>& placedWindows, const RowStyle& rows, const PanelLook& look);

// The popped-out windows.
int detectorWindows(lf::Scene& scene, TraceCache& trace, DisplayPrefs& display, std::set<int>& placedWindows,
                    std::set<int>& floating, const View& view, const RowStyle& rows, const PanelLook& look,
                    std::string& said);
