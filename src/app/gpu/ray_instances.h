#pragma once
#include <cstdint>
#include <vector>

#include "core/trace/trace.h"

// One traced segment as the ray shader reads it: both ends in bench
// millimetres, the colour as the draw list would pack it, and the intensity
// before the brightness setting scales it.
struct RayInstance {
    float ax, ay, bx, by;
    uint8_t rgb[4];  // the fourth byte is padding
    float weight;    // 0.9 sqrt(power) + 0.1
};

// The segments of a trace, in order, ready for one vertex buffer.
void packRayInstances(const lf::TraceResult& tr, std::vector<RayInstance>& out);
