#pragma once
#include <imgui.h>

#include "ui/draw/view.h"

// A one-line hint in a box centred at the top of the canvas; outline 0 for none.
void canvasHint(ImDrawList* dl, const View& view, const char* text, ImU32 textCol, ImU32 outline);
