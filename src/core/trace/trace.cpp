/*
 * Follows light from a scene's sources and collects drawn segments, detector hits and power sums.
 * A trace empties the result, builds the surfaces, starts the emission on them and hands over to
 * traceSourceRays. That driver calls back into the tree functions here: a packet of trees is
 * traced into private logs, then the part of each tree that fits the budget is appended to a
 * lane's log as a TreeSpan. The steps logged per ray carry the counts that let a tree be cut
 * between two rays.
 */
#include "core/trace/trace.h"

#include <algorithm>

#include "core/trace/ray_step.h"
#include "core/trace/trace_batches.h"
#include "core/trace/trace_pool.h"
#include "core/trace/trace_workspace.h"

namespace lf {

namespace {

// One popped ray: its run, drawn, and its interaction.
RayStep traceRun(const TraceBench& bench, const Ray& ray, const RayOrigin& origin, Hit& hit, std::vector<Ray>& stack,
                 TraceLog& log) {
    return stepRay(bench.surfaces, bench.settings, ray, origin, hit, stack, log, [&](const RayRun& run) {
        if (run.hasEnd())
            appendSegment(log, ray.pos, run.end, ray.wavelength, ray.power, origin.brightness, ray.ghost);
    });
}

// Empties the result but keeps its memory, with an entry for every detector.
// The segment list keeps its length too: each way of tracing sets it.
void resetResult(const Scene& scene, TraceWorkspace::Impl& w, TraceResult& out) {
    std::vector<int32_t>& detectorIds = w.detectorIds;
    detectorIds.clear();
    // Ids are sorted and made unique because hits are booked by binary search: detectors 7, 3, 7
    // give the list 3, 7.
    for (const Element& e : scene.elements)
        if (e.type == ElemType::Detector) detectorIds.push_back(e.id);
    std::sort(detectorIds.begin(), detectorIds.end());
    detectorIds.erase(std::unique(detectorIds.begin(), detectorIds.end()), detectorIds.end());
    // Lists of detectors still in the scene are cleared but keep their capacity; entries of
    // detectors that are gone are erased.
    for (auto it = out.hits.begin(); it != out.hits.end();) {
        if (std::binary_search(detectorIds.begin(), detectorIds.end(), it->first)) {
            it->second.clear();
            ++it;
        } else {
            it = out.hits.erase(it);
        }
    }
    w.detectorHits.clear();
    // Entry i points at the list of detectorIds[i]. Map nodes do not move, so the pointers hold
    // even when booking adds another detector to the map.
    for (int32_t id : detectorIds) w.detectorHits.push_back(&out.hits[id]);
    out.emitted = out.onDetectors = out.absorbed = out.leftBench = out.ghosts = 0;
    out.sourceRays = 0;
    out.limitReached = false;
}

}  // namespace

// Traces a source ray and everything it spawns, depth first (the newest ray
// next), into the lane's log. The trace stops before any ray once `budget`
// segments exist, so a tree stops there too.
TreeSpan traceTree(const TraceBench& bench, const SourceRay& root, int64_t budget, uint32_t laneIndex,
                   TraceLane& lane) {
    TraceLog& log = lane.log;
    // The log may already hold earlier trees, so the span notes where this one starts and the
    // budget counts from there.
    TreeSpan span{laneIndex, log.segments.size(), log.hits.size(), log.steps.size()};
    std::vector<Ray>& stack = lane.stack;
    stack.clear();
    stack.push_back(root.ray);
    Hit hit;
    while (!stack.empty()) {
        if (int64_t(log.segments.size() - span.segments) >= budget) {
            span.cut = true;
            break;
        }
        // Copied before the pop, since tracing this ray may push others onto the same stack.
        const Ray ray = stack.back();
        stack.pop_back();
        const size_t segments = log.segments.size(), hits = log.hits.size();
        RayStep step = traceRun(bench, ray, root.origin, hit, stack, log);
        step.segments = uint8_t(log.segments.size() - segments);
        step.hits = uint8_t(log.hits.size() - hits);
        log.steps.push_back(step);
    }
    span.segmentEnd = log.segments.size();
    span.hitEnd = log.hits.size();
    span.stepEnd = log.steps.size();
    return span;
}

// Advances n trees in step, one ray of each per round, so that their hit searches can run
// together. Each tree has its own stack and log, which keeps its rays in the order it would have
// alone. The budget holds for each tree separately, and n may not exceed kPacketRays, the size of
// the local arrays.
void tracePacket(const TraceBench& bench, const SourceRay* roots, size_t n, int64_t budget, TraceLane& lane) {
    const BenchSurfaces& surfaces = bench.surfaces;
    for (size_t j = 0; j < n; ++j) {
        PacketTree& tree = lane.packet[j];
        tree.stack.clear();
        tree.log.clear();
        tree.cut = false;
        tree.stack.push_back(roots[j].ray);
    }
    Ray rays[kPacketRays];
    const Ray* packet[kPacketRays];
    size_t owner[kPacketRays];
    Hit hits[kPacketRays];
    bool met[kPacketRays];
    for (bool open = true; open;) {
        // One ray of each tree still open, in the order its own tree takes them.
        open = false;
        size_t m = 0;
        for (size_t j = 0; j < n; ++j) {
            PacketTree& tree = lane.packet[j];
            // The empty stack is tested first, so a tree that ends exactly on the budget does not
            // count as cut.
            if (tree.stack.empty() || tree.cut) continue;
            if (int64_t(tree.log.segments.size()) >= budget) {
                tree.cut = true;
                continue;
            }
            open = true;
            rays[m] = tree.stack.back();
            tree.stack.pop_back();
            // A spent ray is booked without a hit search and does not take its slot: m stays, and
            // the next tree's ray overwrites it.
            if (raySpent(rays[m], roots[j].origin, bench.settings)) {
                tree.log.steps.push_back({rays[m].power, Account::Absorbed, 0, 0, rays[m].ghost});
                continue;
            }
            packet[m] = &rays[m];
            // Slots are dense while trees drop out, so owner leads back to the tree. With tree 1
            // finished and tree 2's ray spent, slots 0 and 1 belong to trees 0 and 3.
            owner[m++] = j;
        }
        // The rays popped this round were all spent, but their trees may hold more, so the next
        // round decides.
        if (m == 0) continue;
        if (surfaces.grid.active()) {
            for (size_t k = 0; k < m; ++k) met[k] = surfaces.grid.nearest(surfaces.surfaces, rays[k], hits[k]);
        } else {
            nearestHits(surfaces.surfaces, packet, m, hits, met);
        }
        for (size_t k = 0; k < m; ++k) {
            TraceLog& log = lane.packet[owner[k]].log;
            const Ray& ray = rays[k];
            const RayOrigin& origin = roots[owner[k]].origin;
            const size_t segments = log.segments.size(), detected = log.hits.size();
            RayStep step = finishStep(
                surfaces, ray, origin, met[k], hits[k], lane.packet[owner[k]].stack, log, [&](const RayRun& run) {
                    if (run.hasEnd())
                        appendSegment(log, ray.pos, run.end, ray.wavelength, ray.power, origin.brightness,
                                      ray.ghost);
                });
            step.segments = uint8_t(log.segments.size() - segments);
            step.hits = uint8_t(log.hits.size() - detected);
            log.steps.push_back(step);
        }
    }
}

// Appends a packet's tree to the lane's log, cut where a tree traced alone under this budget would
// have stopped. The budget may be smaller than the one the packet ran with, as earlier trees of
// the packet use up room.
TreeSpan keepPacketTree(const PacketTree& tree, int64_t budget, uint32_t laneIndex, TraceLog& log) {
    const TraceLog& from = tree.log;
    size_t stepEnd = from.steps.size(), segmentEnd = from.segments.size(), hitEnd = from.hits.size();
    bool cut = tree.cut;
    if (int64_t(segmentEnd) >= budget) {
        int64_t reached = 0;
        size_t i = 0;
        hitEnd = 0;
        // Whole rays are kept until the budget is reached, so the last may overshoot it. With
        // budget 5 and rays adding 2, 2, 3 and 1 segments, three rays and 7 segments stay, and the
        // tree counts as cut.
        for (; i < stepEnd && reached < budget; ++i) {
            reached += from.steps[i].segments;
            hitEnd += from.steps[i].hits;
        }
        cut = cut || i < stepEnd;
        stepEnd = i;
        segmentEnd = size_t(reached);
    }
    TreeSpan span{laneIndex, log.segments.size(), log.hits.size(), log.steps.size()};
    log.segments.insert(log.segments.end(), from.segments.begin(), from.segments.begin() + ptrdiff_t(segmentEnd));
    log.hits.insert(log.hits.end(), from.hits.begin(), from.hits.begin() + ptrdiff_t(hitEnd));
    // Detector ids run parallel to the hits, so both end at the same index.
    log.hitDetectors.insert(log.hitDetectors.end(), from.hitDetectors.begin(),
                            from.hitDetectors.begin() + ptrdiff_t(hitEnd));
    log.steps.insert(log.steps.end(), from.steps.begin(), from.steps.begin() + ptrdiff_t(stepEnd));
    span.segmentEnd = log.segments.size();
    span.hitEnd = log.hits.size();
    span.stepEnd = log.steps.size();
    span.cut = cut;
    return span;
}

void trace(const Scene& scene, const TraceSettings& settings, TraceWorkspace& workspace, TraceResult& out) {
    TraceWorkspace::Impl& w = workspace.impl();
    resetResult(scene, w, out);

    w.bench.build(scene, settings);
    const TraceBench bench{w.bench, settings};
    // Comes after the reset, which zeroes sourceRays, and after the build, whose surfaces it
    // takes; the estimate below reads sourceRays.
    w.emission.start(scene, w.bench.surfaces, out);

    // Room for a dozen or so runs per emitted ray, so that large benches do
    // not copy their segments over and over while the list grows.
    const int64_t expected = std::min<int64_t>(settings.segmentLimit, 16 * int64_t(out.sourceRays));
    // A negative limit would turn into a huge size here, hence the floor of 0.
    reserveSegments(out.segments, size_t(std::max<int64_t>(0, expected)));

    traceSourceRays(bench, w, out);
}

TraceResult trace(const Scene& scene, const TraceSettings& settings) {
    TraceWorkspace workspace;
    TraceResult result;
    trace(scene, settings, workspace, result);
    return result;
}

// The body runs before the members are destroyed, so keepLists still finds the lists whole.
TraceResult::~TraceResult() { keepLists(*this); }

}  // namespace lf
