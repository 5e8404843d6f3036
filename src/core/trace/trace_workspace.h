#pragma once
// The tracer's working memory, kept in a TraceWorkspace between traces.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/trace/bench_surfaces.h"
#include "core/trace/emission.h"
#include "core/trace/hit_packet.h"
#include "core/trace/ray.h"
#include "core/trace/trace.h"

namespace lf {

// One of the trees a lane traces side by side: its pending rays and, for all
// but the first, which writes straight into the lane's log, its own log.
struct PacketTree {
    std::vector<Ray> stack;
    TraceLog log;
    bool cut = false;  // rays were left when the segment budget ran out
};

// One task's pending rays and what it traced. Lanes sit on cache lines of
// their own: each push moves a vector's end, and two threads writing one line
// would take it from each other at every ray.
struct alignas(64) TraceLane {
    std::vector<Ray> stack;
    TraceLog log;
    PacketTree packet[kPacketRays];
};

// Where one source ray's tree lies in its lane's log.
struct TreeSpan {
    uint32_t lane = 0;
    size_t segments = 0, hits = 0, steps = 0;  // first entries
    size_t segmentEnd = 0, hitEnd = 0, stepEnd = 0;
    bool cut = false;  // rays were left when the segment budget ran out
    bool traced = false;
};

// Joined trees whose segments lie back to back in one lane's log, and where
// they go in the result.
struct JoinPiece {
    uint32_t lane = 0;
    size_t from = 0, count = 0, to = 0;
};

// Source rays traced side by side, and where each one's tree lies once traced.
struct TraceBatch {
    std::vector<SourceRay> roots;
    std::vector<TreeSpan> trees;
    size_t firstLane = 0;  // its lanes in the workspace's list
    size_t ready = 0;      // its first trees, all traced: the ones to join
};

struct TraceWorkspace::Impl {
    BenchSurfaces bench;
    Emission emission;
    std::vector<TraceLane> lanes;
    TraceBatch batches[2];
    std::vector<JoinPiece> pieces;
    std::vector<int32_t> detectorIds;                // sorted
    std::vector<std::vector<DetHit>*> detectorHits;  // the result's list of each
    ResultHits resultHits;                           // the same lists by id
    std::vector<size_t> hitCounts;
    // Each detector's hits in the last trace, by id, to make room for in a
    // fresh result at once.
    std::vector<int32_t> countedIds;
    std::vector<size_t> countedHits;
};

}  // namespace lf
