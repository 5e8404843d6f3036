#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "core/base/vec2.h"
#include "core/model/polarization.h"
#include "core/model/scene.h"

namespace lf {

struct TraceSettings {
    int32_t maxInteractions = 40;
    double dropThreshold = 0.001;
    int32_t segmentLimit = 400000;
    double beyondBoard = 150;  // mm
    // Threads that trace source rays side by side: 0 for every core, 1 for
    // the single-threaded trace. The result is the same bit for bit.
    int32_t threads = 0;
};

// A drawn straight run of a ray; power is 0..1 after the source's brightness
// scale. A ghost run belongs to light a glass face reflected.
struct Segment {
    Vec2 a, b;
    float wavelength = 0;
    float power = 0;
    bool ghost = false;
};

// A ray that reached a detector's sensitive face.
struct DetHit {
    double pos = 0;
    double wavelength = 0;
    double power = 0;
    int32_t source = 0;
    int32_t cell = -1;
    uint64_t rayKey = 0;
    double powerPerWeight = 0;
    uint64_t pathKey = 0;
    int32_t rayIndex = 0;
    int32_t group = 0;
    double opl = 0;
    double oplSlope = 0;
    Jones jones;
};

struct TraceResult {
    std::vector<Segment> segments;
    std::map<int, std::vector<DetHit>> hits;
    double emitted = 0;
    double onDetectors = 0;
    double absorbed = 0;
    double leftBench = 0;
    // mW: what ghost rays (light glass faces reflected, and all that came
    // of it) carried at their end; part of the three figures above.
    double ghosts = 0;
    int32_t sourceRays = 0;
    bool limitReached = false;

    TraceResult() = default;
    TraceResult(const TraceResult&) = default;
    TraceResult(TraceResult&&) noexcept = default;
    TraceResult& operator=(const TraceResult&) = default;
    TraceResult& operator=(TraceResult&&) noexcept = default;
    // Leaves its lists' memory to later traces, so that theirs is not faulted in anew.
    ~TraceResult();
};

struct BenchSurfaces;

// Working memory kept from one trace to the next, so that a retrace does not
// fault its buffers in again. A workspace serves one trace at a time; a caller
// tracing from several threads keeps one per thread. A new workspace takes
// the memory of one that is gone, and worker threads and the spectral cells
// of continuous sources are shared by the whole process, so a fresh workspace
// is cheap too.
class TraceWorkspace {
public:
    struct Impl;
    TraceWorkspace();
    ~TraceWorkspace();
    TraceWorkspace(TraceWorkspace&&) noexcept;
    TraceWorkspace& operator=(TraceWorkspace&&) noexcept;
    Impl& impl() { return *impl_; }

    // The surfaces, grid and tracing area of the bench last traced (or
    // built), for the walks that follow the trace on the same bench: the
    // beam walk and the bench check. They point into that bench's scene.
    const BenchSurfaces& bench() const;
    // Builds them for a bench without tracing it.
    void buildBench(const Scene& scene, const TraceSettings& settings);

private:
    std::unique_ptr<Impl> impl_;
};

// Traces into out, reusing its memory and the workspace's.
void trace(const Scene& scene, const TraceSettings& settings, TraceWorkspace& workspace, TraceResult& out);
TraceResult trace(const Scene& scene, const TraceSettings& settings);

}  // namespace lf
