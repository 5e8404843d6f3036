#pragma once
// How a trace's source rays are spread over threads: traced in batches on
// lanes side by side and joined into the result in emission order, or traced
// on the calling thread alone. The ray trees themselves are trace.cpp's.
#include <cstdint>

#include "core/trace/bench_surfaces.h"
#include "core/trace/ray.h"
#include "core/trace/trace.h"
#include "core/trace/trace_workspace.h"

namespace lf {

// What every ray tree of one trace shares.
struct TraceBench {
    const BenchSurfaces& surfaces;
    const TraceSettings& settings;
};

// Traces a source ray and everything it spawns, depth first, into the lane's
// log, stopping before any ray once `budget` segments exist.
TreeSpan traceTree(const TraceBench& bench, const SourceRay& root, int64_t budget, uint32_t laneIndex, TraceLane& lane);

// Traces the trees of n (at most kPacketRays) source rays side by side, the
// same trees traceTree traces: one ray of every open tree per round, so that
// the hit search runs for a packet. The first tree is written straight into
// the lane's log, as traceTree would write it, and so is each next one that
// is still being traced when the ones before it are done; the call fills
// `spans` with where they lie there and says how many they are. Every other
// tree is left in its packet tree's log, for keepPacketTree. Each tree may
// draw `budget` segments, or with `chained` what the trees before it leave
// of them.
size_t tracePacket(const TraceBench& bench, const SourceRay* roots, size_t n, int64_t budget, bool chained,
                   uint32_t laneIndex, TraceLane& lane, TreeSpan* spans);

// Appends a packet's tree to a log (its hits to the result, when the log
// sends them there), cut back to where traceTree with `budget` would have
// stopped it, and says where it lies there.
TreeSpan keepPacketTree(const PacketTree& tree, int64_t budget, uint32_t laneIndex, TraceLog& log);

// Traces every ray the workspace's emission hands out into the result, whose
// detector lists the workspace knows.
void traceSourceRays(const TraceBench& bench, TraceWorkspace::Impl& w, TraceResult& out);

}  // namespace lf
