#pragma once
#include "core/model/field_ranges.h"
#include "ui/panels/row_style.h"

// Length fields: drag to change, double-click or Ctrl+click to type a length
// with units. Values are millimetres; the field shows inches or millimetres.

// True when *value changed this frame.
bool lenField(const RowStyle& rows, const char* id, double* value, double min, double max, int decimalsIn,
              int decimalsMm, double minStep);

// A property row holding a length field.
bool propL(const RowStyle& rows, const char* label, double* value, double min, double max,
           const char* tooltip = nullptr, int decimalsIn = 3, int decimalsMm = 2, double minStep = 0.05);
// The same over a field of the range table, offering the limits sanitize keeps.
bool propL(const RowStyle& rows, const char* label, double* value, lf::Field field, const char* tooltip = nullptr,
           int decimalsIn = 3, int decimalsMm = 2, double minStep = 0.05);
