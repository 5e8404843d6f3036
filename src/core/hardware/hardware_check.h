#pragma once
// Where the hardware on the board collides: two mount footprints overlapping,
// a mount body standing in a beam, a footprint off the board.
#include <string>
#include <vector>

#include "core/hardware/mount_trace.h"
#include "core/hardware/mounts.h"
#include "core/model/scene.h"
#include "core/trace/trace.h"

namespace lf {

enum class CollisionKind { Overlap, InBeam, OffBoard };

struct Collision {
    CollisionKind kind = CollisionKind::Overlap;
    std::vector<int> elementIds;  // both mounts of an overlap; the mount otherwise
    std::string text;
    double powerBlocked_mW = 0;  // in a beam: what the body stops
    int sourceId = 0;            // in a beam: whose light
};

// Footprints overlapping by more than this (mm) collide; touching is fine.
constexpr double kOverlapToleranceMm = 0.05;

bool footprintsOverlap(const Footprint& a, const Footprint& b);
bool footprintOffBoard(const Footprint& f, const Scene& scene);

// Every collision of the scene, traced with the mounts in the light.
std::vector<Collision> findCollisions(const Scene& scene, const TraceSettings& settings);
// The same from light already found blocked.
std::vector<Collision> findCollisions(const Scene& scene, const std::vector<BlockedLight>& blocked);

}  // namespace lf
