#pragma once
// Tracing with the mount bodies in the light: a copy of the bench whose mount
// edges absorb and count what they stop.
#include <vector>

#include "core/model/scene.h"
#include "core/trace/trace.h"

namespace lf {

// Light one mount body stopped, from one source, mW.
struct BlockedLight {
    int elementId = 0;
    int sourceId = 0;
    double power_mW = 0;
};

// Traces the bench with every mount body absorbing, as the program shows it
// when the mounts block light: the result counts the stopped light as
// absorbed and holds hits of the scene's own detectors only.
void traceWithMounts(const Scene& scene, const TraceSettings& settings, TraceWorkspace& workspace, TraceResult& out,
                     std::vector<BlockedLight>* blocked = nullptr);

// The trace the program shows: with the mounts in the light when the bench
// asks for it, without them otherwise.
void traceBench(const Scene& scene, const TraceSettings& settings, TraceWorkspace& workspace, TraceResult& out);
TraceResult traceBench(const Scene& scene, const TraceSettings& settings);

}  // namespace lf
