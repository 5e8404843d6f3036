#pragma once
#include "ui/panels/length_entry.h"

// How one panel lays out its property rows and shows lengths. Every panel
// makes its own, so that no panel draws with another's label column or units.
struct RowStyle {
    float labelW;         // x at which the value widget of every row begins
    bool inches;          // unit of every length shown or typed
    LengthEntry& typing;  // the field in typed entry
};
