#pragma once
#include <string>

#include "core/base/vec2.h"

// Where the measure tool's mouse point snapped to, and what it is called.
struct SnapResult {
    lf::Vec2 pos;
    std::string label;
    bool snapped = false;
};
