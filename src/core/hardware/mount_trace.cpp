#include "core/hardware/mount_trace.h"

#include <cmath>
#include <map>

#include "core/hardware/mounts.h"

namespace lf {

namespace {

// Each blocking edge becomes a detector facing out of the body: its back
// absorbs what starts inside, its face records who was stopped and how much.
Scene withMountEdges(const Scene& scene, std::map<int, int>& owner) {
    Scene copy = scene;
    copy.elements.reserve(scene.elements.size() * 5);
    for (const Footprint& f : footprints(scene)) {
        for (const MountEdge& edge : f.edges) {
            Element d;
            d.type = ElemType::Detector;
            d.name = "mount";
            const Vec2 mid = (edge.a + edge.b) * 0.5;
            d.x = mid.x;
            d.y = mid.y;
            d.angle = degrees(std::atan2(edge.normal.y, edge.normal.x));
            d.size = length(edge.b - edge.a);
            d.pixels = 8;
            d.showWindow = false;
            d.mount = MountKind::None;
            owner[copy.add(d)->id] = f.elementId;
        }
    }
    return copy;
}

}  // namespace

void traceWithMounts(const Scene& scene, const TraceSettings& settings, TraceWorkspace& workspace, TraceResult& out,
                     std::vector<BlockedLight>* blocked) {
    std::map<int, int> owner;
    const Scene copy = withMountEdges(scene, owner);
    trace(copy, settings, workspace, out);
    // The walks after a trace take its surfaces from the workspace; they are
    // the bench's own, not those of the copy, which is gone on return.
    workspace.buildBench(scene, settings);
    std::map<std::pair<int, int>, double> stopped;  // (element, source) -> mW
    double moved = 0;
    for (const auto& [edgeId, element] : owner) {
        const auto it = out.hits.find(edgeId);
        if (it == out.hits.end()) continue;
        for (const DetHit& hit : it->second) {
            stopped[{element, hit.source}] += hit.power;
            moved += hit.power;
        }
        out.hits.erase(it);
    }
    // The mounts absorb what their edges recorded.
    out.onDetectors -= moved;
    out.absorbed += moved;
    if (blocked) {
        blocked->clear();
        for (const auto& [key, power] : stopped) blocked->push_back({key.first, key.second, power});
    }
}

void traceBench(const Scene& scene, const TraceSettings& settings, TraceWorkspace& workspace, TraceResult& out) {
    if (scene.hardware.mountsBlockLight) traceWithMounts(scene, settings, workspace, out);
    else trace(scene, settings, workspace, out);
}

TraceResult traceBench(const Scene& scene, const TraceSettings& settings) {
    TraceWorkspace workspace;
    TraceResult out;
    traceBench(scene, settings, workspace, out);
    return out;
}

}  // namespace lf
