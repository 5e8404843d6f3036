#pragma once
#include <imgui.h>

// Length fields: drag to change, double-click or Ctrl+click to type a length
// with units. Values are millimetres; the field shows inches or millimetres.

// Unit of every length field; panels copy the App's choice in each frame.
extern bool gInches;
// x offset at which the value widget of every property row begins; each panel
// sets it at the start of its frame.
extern float gLabelW;

// The one field in typed entry (0 = none), frames since it opened, its text.
namespace lenEdit {
extern ImGuiID editId;
extern int editFrames;
extern char buf[96];
// The field whose typed text was not a length, until when (toolkit time) it
// says so, and what it says.
extern ImGuiID errorId;
extern double errorUntil;
extern char errorText[128];
}  // namespace lenEdit

// True when *value changed this frame.
bool lenField(const char* id, double* value, double min, double max, int decimalsIn, int decimalsMm,
              double minStep);

// A property row holding a length field.
bool propL(const char* label, double* value, double min, double max, const char* tooltip = nullptr,
           int decimalsIn = 3, int decimalsMm = 2, double minStep = 0.05);
