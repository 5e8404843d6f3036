#pragma once
#include <string>
#include <vector>

#include "core/hardware/hardware_check.h"

// The collisions of the bench's hardware, found again whenever the trace key
// changes while the mounts or their list are shown.
struct HardwareCheck {
    std::vector<lf::Collision> collisions;
    std::string key;
    bool showList = false;
};
