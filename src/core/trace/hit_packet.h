#pragma once
// The hit search for a packet of rays at once: each element's bound test,
// frame change and surface roots run for the packet's rays side by side.
#include <cstddef>
#include <vector>

#include "core/trace/ray.h"
#include "core/trace/surfaces.h"

namespace lf {

// Two doubles fill the vector registers every x86-64 has; packets of four,
// split over two registers each, measured slower than single rays.
constexpr size_t kPacketRays = 2;

// For each of the first n (at most kPacketRays) rays, what nearestHit finds
// for it, bit for bit: `met[k]` and the nearest hit in `hits[k]`.
void nearestHits(const std::vector<Surface>& surfaces, const Ray* const* rays, size_t n, Hit* hits, bool* met);

}  // namespace lf
