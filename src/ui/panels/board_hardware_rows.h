#pragma once
#include "core/model/scene.h"
#include "ui/display_prefs.h"
#include "ui/panels/row_style.h"

// The board's hole grid and the bench-wide hardware settings, as rows of the
// "Bench & rays" panel. True when the board's size in millimetres changed.
bool boardHardwareRows(lf::Scene& scene, DisplayPrefs& display, const RowStyle& rows);

// The selected element's mount, as rows of the "Properties" panel.
void mountRows(lf::Element& e, const RowStyle& rows);
