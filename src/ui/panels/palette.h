#pragma once
#include "ui/panels/panel_look.h"
#include "ui/tools.h"

// The contents of the "Elements" window: a tile per preset. A click arms the
// preset for placement (or disarms it) and switches to the select tool. The
// caller begins and ends the window.
void palettePanel(Placement& placement, Tool& tool, const PanelLook& look);
