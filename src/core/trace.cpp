#include "core/trace.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#include <tbb/partitioner.h>
#include <tbb/task_arena.h>

#include "core/trace_arena.h"
#include "core/trace_workspace.h"
#include "core/units.h"
#include "core/world_box.h"

namespace lf {

namespace {

// Every parallel trace runs in this one arena, whatever workspace it uses, so
// worker threads start once per process however many traces come and go.
tbb::task_arena traceArena;

// Fewer source rays than this are traced on the calling thread: waking the
// workers would cost more than such a bench takes.
constexpr int32_t kParallelMinRays = 16;

// What every ray tree of one trace shares.
struct Bench {
    const std::vector<Surface>& surfaces;
    const SurfaceGrid& grid;
    WorldBox box;
    const TraceSettings& settings;
};

// One popped ray: its run, its interaction, and how it is booked.
RayStep traceRun(const Bench& bench, const Ray& ray, const RayOrigin& origin, Hit& hit, std::vector<Ray>& stack,
                 TraceLog& log) {
    const TraceSettings& settings = bench.settings;
    if (ray.interactions > settings.maxInteractions || ray.power < origin.startPower * settings.dropThreshold) {
        return {ray.power, Account::Absorbed};
    }
    if (!bench.grid.nearest(bench.surfaces, ray, hit)) {
        const double o = distanceToBox(bench.box, ray.pos, ray.dir);
        if (0 < o && o < 1e29)
            appendSegment(log, ray.pos, ray.pos + o * ray.dir, ray.wavelength, ray.power, origin.brightness);
        return {ray.power, Account::LeftBench};
    }
    const Surface& s = bench.surfaces[size_t(hit.surface)];
    const Vec2 H = ray.pos + hit.t * ray.dir;
    appendSegment(log, ray.pos, H, ray.wavelength, ray.power, origin.brightness);
    Interaction io(ray, origin, H, ray.opl + ray.index * hit.t, s.element->id, s.u, s.v, stack, log);
    interact(s, hit, io);
    if (io.detected()) return {ray.power, Account::OnDetectors};
    return {std::max(0.0, ray.power - io.childPower()), Account::Absorbed};
}

// Traces a source ray and everything it spawns, depth first (the newest ray
// next), into the lane's log. The trace stops before any ray once `budget`
// segments exist, so a tree stops there too.
TreeSpan traceTree(const Bench& bench, const SourceRay& root, int64_t budget, uint32_t laneIndex, TraceLane& lane) {
    TraceLog& log = lane.log;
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
        const Ray ray = stack.back();
        stack.pop_back();
        const size_t segments = log.segments.size(), hits = log.hits.size();
        RayStep step = traceRun(bench, ray, root.origin, hit, stack, log);
        step.segments = uint8_t(log.segments.size() - segments);
        step.hits = uint8_t(log.hits.size() - hits);
        log.steps.push_back(step);
    }
    span.stepEnd = log.steps.size();
    return span;
}

// Books rays into the budget, in tracing order.
void bookSteps(const TraceLog& log, size_t firstStep, size_t stepEnd, TraceResult& out) {
    for (size_t i = firstStep; i < stepEnd; ++i) {
        const RayStep& step = log.steps[i];
        switch (step.account) {
            case Account::Absorbed: out.absorbed += step.power; break;
            case Account::LeftBench: out.leftBench += step.power; break;
            case Account::OnDetectors: out.onDetectors += step.power; break;
        }
    }
}

// The result's hit list of a detector.
std::vector<DetHit>& hitList(TraceWorkspace::Impl& w, int32_t detector, TraceResult& out) {
    const auto it = std::lower_bound(w.detectorIds.begin(), w.detectorIds.end(), detector);
    if (it == w.detectorIds.end() || *it != detector) return out.hits[detector];
    return *w.detectorHits[size_t(it - w.detectorIds.begin())];
}

// Makes room in the detectors' lists for the hits of these logs, so that a
// fresh result is written once rather than grown and copied.
void reserveHits(TraceWorkspace::Impl& w, const TraceLane* lane, const TraceLane* laneEnd) {
    w.hitCounts.assign(w.detectorIds.size(), 0);
    for (; lane != laneEnd; ++lane)
        for (int32_t id : lane->log.hitDetectors) {
            const auto it = std::lower_bound(w.detectorIds.begin(), w.detectorIds.end(), id);
            if (it != w.detectorIds.end() && *it == id) ++w.hitCounts[size_t(it - w.detectorIds.begin())];
        }
    for (size_t i = 0; i < w.detectorHits.size(); ++i) {
        std::vector<DetHit>& list = *w.detectorHits[i];
        const size_t need = list.size() + w.hitCounts[i];
        if (need > list.capacity()) list.reserve(std::max(need, 2 * list.capacity()));
    }
}

// Books hits into their detectors, in tracing order.
void bookHits(TraceWorkspace::Impl& w, const TraceLog& log, size_t firstHit, size_t hitEnd, TraceResult& out) {
    for (size_t h = firstHit; h < hitEnd; ++h) hitList(w, log.hitDetectors[h], out).push_back(log.hits[h]);
}

// Books one tree into the result ray by ray, in tracing order, stopping where
// a single trace would have stopped; false once the segment limit is reached.
bool join(TraceWorkspace::Impl& w, const TraceLog& log, const TreeSpan& tree, int64_t limit, TraceResult& out) {
    int64_t count = int64_t(out.segments.size());
    size_t i = tree.steps, hits = tree.hits;
    for (; i < tree.stepEnd && count < limit; ++i) {
        count += log.steps[i].segments;
        hits += log.steps[i].hits;
    }
    bookSteps(log, tree.steps, i, out);
    bookHits(w, log, tree.hits, hits, out);
    const auto first = log.segments.begin() + ptrdiff_t(tree.segments);
    out.segments.insert(out.segments.end(), first, first + ptrdiff_t(count - int64_t(out.segments.size())));
    // Rays left in the tree, or in its log, meet a full list.
    if (i < tree.stepEnd || tree.cut) {
        out.limitReached = true;
        return false;
    }
    return true;
}

// Empties the result but keeps its memory, with an entry for every detector.
void resetResult(const Scene& scene, TraceWorkspace::Impl& w, TraceResult& out) {
    std::vector<int32_t>& detectorIds = w.detectorIds;
    detectorIds.clear();
    for (const Element& e : scene.elements)
        if (e.type == ElemType::Detector) detectorIds.push_back(e.id);
    std::sort(detectorIds.begin(), detectorIds.end());
    detectorIds.erase(std::unique(detectorIds.begin(), detectorIds.end()), detectorIds.end());
    for (auto it = out.hits.begin(); it != out.hits.end();) {
        if (std::binary_search(detectorIds.begin(), detectorIds.end(), it->first)) {
            it->second.clear();
            ++it;
        } else {
            it = out.hits.erase(it);
        }
    }
    w.detectorHits.clear();
    for (int32_t id : detectorIds) w.detectorHits.push_back(&out.hits[id]);
    out.segments.clear();
    out.emitted = out.onDetectors = out.absorbed = out.leftBench = 0;
    out.sourceRays = 0;
    out.limitReached = false;
}

// One thread traces straight into the result's segment list: a tree stops
// before any ray once the limit is reached, so there is nothing to cut back.
// Hits gather in the log and are booked together, up to kHeldHits at a time.
void traceSingle(const Bench& bench, TraceWorkspace::Impl& w, TraceResult& out) {
    constexpr size_t kHeldHits = size_t(1) << 16;
    const int64_t limit = bench.settings.segmentLimit;
    TraceLane& lane = w.lanes[0];
    TraceLog& log = lane.log;
    log.clear();
    std::swap(log.segments, out.segments);
    const auto bookHeldHits = [&] {
        reserveHits(w, &lane, &lane + 1);
        bookHits(w, log, 0, log.hits.size(), out);
        log.hits.clear();
        log.hitDetectors.clear();
    };
    SourceRay root;
    while (!w.emission.done()) {
        if (int64_t(log.segments.size()) >= limit) {
            out.limitReached = true;
            break;
        }
        w.emission.next(root);
        if (log.hits.size() >= kHeldHits) bookHeldHits();
        log.steps.clear();
        const TreeSpan tree = traceTree(bench, root, limit - int64_t(log.segments.size()), 0, lane);
        bookSteps(log, 0, tree.stepEnd, out);
        if (tree.cut) {
            out.limitReached = true;
            break;
        }
    }
    bookHeldHits();
    std::swap(log.segments, out.segments);
}

// Batches of source rays traced side by side, each tree into the log of the
// task that took it, then joined in emission order. A batch holds about
// kBatchSegments segments, judged from the previous one; once a batch has
// traced twice that, no further tree of it starts (the first always does),
// so trees that grow without warning cannot pile up in memory. Trees left
// untraced open the next batch.
void traceParallel(const Bench& bench, TraceWorkspace::Impl& w, int threads, TraceResult& out) {
    constexpr int64_t kBatchSegments = 32768;
    constexpr int64_t kSharedCountStep = 1024;
    const int64_t limit = bench.settings.segmentLimit;
    size_t batch = size_t(8 * threads);
    w.roots.clear();
    while (!w.roots.empty() || !w.emission.done()) {
        const int64_t room = limit - int64_t(out.segments.size());
        if (room <= 0) {
            out.limitReached = true;
            return;
        }
        while (w.roots.size() < batch && !w.emission.done()) {
            w.roots.emplace_back();
            w.emission.next(w.roots.back());
        }
        for (TraceLane& lane : w.lanes) lane.log.clear();
        w.trees.assign(w.roots.size(), TreeSpan{});
        std::atomic<int64_t> traced{0};
        std::atomic<size_t> nextTree{0};
        const size_t trees = w.roots.size();
        // Trees are handed out in small runs, in order, to whichever task asks
        // next: a busy or descheduled thread holds back no more than its run.
        const size_t run = std::max<size_t>(1, trees / size_t(8 * threads));
        const auto traceTrees = [&](size_t laneIndex) {
            TraceLane& lane = w.lanes[laneIndex];
            // Small trees add to the shared count in bunches, so that the
            // threads do not pass its cache line to and fro at every tree.
            int64_t unshared = 0;
            for (size_t first = nextTree.fetch_add(run); first < trees; first = nextTree.fetch_add(run)) {
                for (size_t i = first; i < std::min(trees, first + run); ++i) {
                    if (i > 0 && traced.load(std::memory_order_relaxed) + unshared >= 2 * kBatchSegments) {
                        traced += unshared;
                        return;
                    }
                    w.trees[i] = traceTree(bench, w.roots[i], room, uint32_t(laneIndex), lane);
                    w.trees[i].traced = true;
                    unshared += int64_t(lane.log.segments.size() - w.trees[i].segments);
                    if (unshared >= kSharedCountStep) {
                        traced += unshared;
                        unshared = 0;
                    }
                }
            }
            traced += unshared;
        };
        // One task per lane, so a lane is never written by two threads; the
        // calling thread takes part and may well trace every tree itself.
        traceArena.execute([&] {
            tbb::parallel_for(
                tbb::blocked_range<size_t>(0, size_t(threads), 1),
                [&](const tbb::blocked_range<size_t>& r) {
                    for (size_t k = r.begin(); k != r.end(); ++k) traceTrees(k);
                },
                tbb::simple_partitioner());
        });
        const size_t before = out.segments.size();
        reserveHits(w, w.lanes.data(), w.lanes.data() + w.lanes.size());
        size_t joined = 0;
        for (; joined < w.trees.size() && w.trees[joined].traced; ++joined)
            if (!join(w, w.lanes[w.trees[joined].lane].log, w.trees[joined], limit, out)) return;
        w.roots.erase(w.roots.begin(), w.roots.begin() + ptrdiff_t(joined));
        // Trees cut off by the limit are wasted work, so a batch aims at the
        // room left too, and grows no faster than doubling in case the trees
        // grow with it.
        const int64_t perTree = std::max<int64_t>(1, int64_t(out.segments.size() - before) / int64_t(joined));
        const int64_t want = std::min(kBatchSegments, limit - int64_t(out.segments.size())) / perTree;
        batch = size_t(std::clamp<int64_t>(want, 2 * threads, std::min<int64_t>(4096, 2 * int64_t(batch))));
    }
}

// More tasks than the arena has threads would only queue up behind them.
int threadCount(const TraceSettings& settings) {
    const int cores = traceArena.max_concurrency();
    return settings.threads > 0 ? std::min(int(settings.threads), cores) : cores;
}

// Workspaces of finished one-off traces, lent to the next ones, so that a
// one-off trace grows no buffers that an earlier one already grew. Only a few
// are kept, and none that a huge bench has swollen.
class WorkspacePool {
public:
    TraceWorkspace take() {
        const std::lock_guard<std::mutex> lock(mutex_);
        if (idle_.empty()) return TraceWorkspace();
        TraceWorkspace w = std::move(idle_.back());
        idle_.pop_back();
        return w;
    }

    void give(TraceWorkspace&& w) {
        constexpr size_t kKept = 4;
        constexpr size_t kLargestKept = size_t(32) << 20;  // bytes
        if (bytesHeld(w.impl()) > kLargestKept) return;
        const std::lock_guard<std::mutex> lock(mutex_);
        if (idle_.size() < kKept) idle_.push_back(std::move(w));
    }

private:
    template <typename T>
    static size_t bytesOf(const std::vector<T>& v) {
        return v.capacity() * sizeof(T);
    }

    static size_t bytesHeld(const TraceWorkspace::Impl& w) {
        size_t bytes = bytesOf(w.roots) + bytesOf(w.trees) + bytesOf(w.surfaces);
        for (const TraceLane& lane : w.lanes)
            bytes += bytesOf(lane.stack) + bytesOf(lane.log.segments) + bytesOf(lane.log.hits) +
                     bytesOf(lane.log.hitDetectors) + bytesOf(lane.log.steps);
        return bytes;
    }

    std::mutex mutex_;
    std::vector<TraceWorkspace> idle_;
};

WorkspacePool idleWorkspaces;

}  // namespace

tbb::task_arena& sharedTraceArena() { return traceArena; }

TraceWorkspace::TraceWorkspace() : impl_(std::make_unique<Impl>()) {}
TraceWorkspace::~TraceWorkspace() = default;
TraceWorkspace::TraceWorkspace(TraceWorkspace&&) noexcept = default;
TraceWorkspace& TraceWorkspace::operator=(TraceWorkspace&&) noexcept = default;

void trace(const Scene& scene, const TraceSettings& settings, TraceWorkspace& workspace, TraceResult& out) {
    TraceWorkspace::Impl& w = workspace.impl();
    resetResult(scene, w, out);

    w.surfaces.clear();
    w.surfaces.reserve(scene.elements.size());
    for (const Element& e : scene.elements) w.surfaces.push_back(makeSurface(e));
    w.grid.build(w.surfaces);
    const Bench bench{w.surfaces, w.grid, worldBox(scene, settings, w.surfaces), settings};
    w.emission.start(scene, w.surfaces, out);

    // Room for a dozen or so runs per emitted ray, so that large benches do
    // not copy their segments over and over while the list grows.
    const int64_t expected = std::min<int64_t>(settings.segmentLimit, 16 * int64_t(out.sourceRays));
    out.segments.reserve(size_t(std::max<int64_t>(0, expected)));

    const int threads = std::max(1, threadCount(settings));
    if (w.lanes.size() < size_t(threads)) w.lanes.resize(size_t(threads));
    if (threads == 1 || out.sourceRays < kParallelMinRays) {
        traceSingle(bench, w, out);
        return;
    }
    traceParallel(bench, w, threads, out);
}

TraceResult trace(const Scene& scene, const TraceSettings& settings) {
    TraceWorkspace workspace = idleWorkspaces.take();
    TraceResult result;
    trace(scene, settings, workspace, result);
    idleWorkspaces.give(std::move(workspace));
    return result;
}

}  // namespace lf
