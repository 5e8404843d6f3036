#include "core/trace/trace_batches.h"

#include <algorithm>
#include <atomic>

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#include <tbb/partitioner.h>
#include <tbb/task_arena.h>

#include "core/trace/trace_arena.h"
#include "core/trace/trace_pool.h"

namespace lf {

namespace {

// Every parallel trace runs in this one arena, whatever workspace it uses, so
// worker threads start once per process however many traces come and go.
tbb::task_arena traceArena;

// Fewer source rays than this are traced on the calling thread: waking the
// workers would cost more than such a bench takes.
constexpr int32_t kParallelMinRays = 16;
// Nor is a batch expected to draw fewer segments than this, nor the first,
// which only learns what a tree costs.
constexpr int64_t kParallelMinSegments = 512;

// Books rays into the budget, in tracing order.
void bookSteps(const TraceLog& log, size_t firstStep, size_t stepEnd, TraceResult& out) {
    for (size_t i = firstStep; i < stepEnd; ++i) {
        const RayStep& step = log.steps[i];
        switch (step.account) {
            case Account::Absorbed: out.absorbed += step.power; break;
            case Account::LeftBench: out.leftBench += step.power; break;
            case Account::OnDetectors: out.onDetectors += step.power; break;
        }
        if (step.ghost) out.ghosts += step.power;
    }
}

// The result's hit list of a detector.
std::vector<DetHit>& hitList(TraceWorkspace::Impl& w, int32_t detector, TraceResult& out) {
    const auto it = std::lower_bound(w.detectorIds.begin(), w.detectorIds.end(), detector);
    if (it == w.detectorIds.end() || *it != detector) return out.hits[detector];
    return *w.detectorHits[size_t(it - w.detectorIds.begin())];
}

// Makes room in the detectors' lists for the hits of these logs, so that a
// fresh result is written once rather than grown and copied, in memory that
// earlier results left when there is some.
void reserveHits(TraceWorkspace::Impl& w, const TraceLane* lane, const TraceLane* laneEnd) {
    w.hitCounts.assign(w.detectorIds.size(), 0);
    for (; lane != laneEnd; ++lane)
        for (int32_t id : lane->log.hitDetectors) {
            const auto it = std::lower_bound(w.detectorIds.begin(), w.detectorIds.end(), id);
            if (it != w.detectorIds.end() && *it == id) ++w.hitCounts[size_t(it - w.detectorIds.begin())];
        }
    for (size_t i = 0; i < w.detectorHits.size(); ++i) {
        std::vector<DetHit>& list = *w.detectorHits[i];
        reserveHitList(list, list.size() + w.hitCounts[i]);
    }
}

// Books hits into their detectors, in tracing order.
void bookHits(TraceWorkspace::Impl& w, const TraceLog& log, size_t firstHit, size_t hitEnd, TraceResult& out) {
    for (size_t h = firstHit; h < hitEnd; ++h) hitList(w, log.hitDetectors[h], out).push_back(log.hits[h]);
}

// Notes where a joined tree's segments go, as part of the piece before it
// when both lie back to back in one log.
void placeSegments(std::vector<JoinPiece>& pieces, uint32_t lane, size_t from, size_t count, size_t to) {
    if (count == 0) return;
    if (!pieces.empty()) {
        JoinPiece& last = pieces.back();
        if (last.lane == lane && last.from + last.count == from && last.to + last.count == to) {
            last.count += count;
            return;
        }
    }
    pieces.push_back({lane, from, count, to});
}

// Books one tree into the result ray by ray, in tracing order, stopping where
// a single trace would have stopped, and notes where its segments go; false
// once the segment limit is reached. `count` is the result's segments so far.
bool join(TraceWorkspace::Impl& w, const TreeSpan& tree, int64_t limit, int64_t& count, TraceResult& out) {
    const TraceLog& log = w.lanes[tree.lane].log;
    size_t stepEnd = tree.stepEnd, hitEnd = tree.hitEnd;
    int64_t segments = int64_t(tree.segmentEnd - tree.segments);
    // Only a tree that reaches the limit is walked ray by ray to find where
    // a single trace would have stopped.
    if (count + segments >= limit) {
        int64_t reached = count;
        size_t i = tree.steps;
        hitEnd = tree.hits;
        for (; i < tree.stepEnd && reached < limit; ++i) {
            reached += log.steps[i].segments;
            hitEnd += log.steps[i].hits;
        }
        stepEnd = i;
        segments = reached - count;
    }
    bookSteps(log, tree.steps, stepEnd, out);
    bookHits(w, log, tree.hits, hitEnd, out);
    placeSegments(w.pieces, tree.lane, tree.segments, size_t(segments), size_t(count));
    count += segments;
    // Rays left in the tree, or in its log, meet a full list.
    if (stepEnd < tree.stepEnd || tree.cut) {
        out.limitReached = true;
        return false;
    }
    return true;
}

// Copies the joined segments into the result, the first `end` of which they
// fill, on every lane when there are enough of them to pay for waking it.
void copyPieces(TraceWorkspace::Impl& w, size_t end, TraceResult& out) {
    constexpr size_t kParallelCopy = 16384;
    constexpr size_t kCopyChunk = 4096;
    // The list kept its length from the last trace, so only growth beyond
    // it is filled before being overwritten.
    if (out.segments.size() < end) out.segments.resize(end);
    if (w.pieces.empty()) return;
    const size_t begin = w.pieces.front().to;
    // Copies what lies in [a, b) of the result.
    const auto copyRange = [&](size_t a, size_t b) {
        auto piece = std::upper_bound(w.pieces.begin(), w.pieces.end(), a,
                                      [](size_t at, const JoinPiece& p) { return at < p.to + p.count; });
        for (; piece != w.pieces.end() && piece->to < b; ++piece) {
            const size_t first = std::max(a, piece->to), last = std::min(b, piece->to + piece->count);
            const Segment* from = w.lanes[piece->lane].log.segments.data() + piece->from + (first - piece->to);
            std::copy(from, from + (last - first), out.segments.data() + first);
        }
    };
    if (end - begin < kParallelCopy) {
        copyRange(begin, end);
    } else {
        traceArena.execute([&] {
            tbb::parallel_for(tbb::blocked_range<size_t>(begin, end, kCopyChunk),
                              [&](const tbb::blocked_range<size_t>& r) { copyRange(r.begin(), r.end()); });
        });
    }
    w.pieces.clear();
}

// One thread traces straight into the result's segment list: a tree stops
// before any ray once the limit is reached, so there is nothing to cut back.
// Trees go in packets, each packet's trees with the room left before the
// first, and each is then cut back to where a tree traced alone after the
// ones before it would have stopped. Hits gather in the log and are booked
// together, up to kHeldHits at a time.
void traceSingle(const TraceBench& bench, TraceWorkspace::Impl& w, TraceResult& out) {
    constexpr size_t kHeldHits = size_t(1) << 16;
    const int64_t limit = bench.settings.segmentLimit;
    TraceLane& lane = w.lanes[0];
    TraceLog& log = lane.log;
    log.clear();
    out.segments.clear();
    std::swap(log.segments, out.segments);
    const auto bookHeldHits = [&] {
        reserveHits(w, &lane, &lane + 1);
        bookHits(w, log, 0, log.hits.size(), out);
        log.hits.clear();
        log.hitDetectors.clear();
    };
    SourceRay roots[kPacketRays];
    bool open = true;
    while (open && !w.emission.done()) {
        if (int64_t(log.segments.size()) >= limit) {
            out.limitReached = true;
            break;
        }
        size_t n = 0;
        while (n < kPacketRays && !w.emission.done()) w.emission.next(roots[n++]);
        tracePacket(bench, roots, n, limit - int64_t(log.segments.size()), lane);
        for (size_t j = 0; j < n && open; ++j) {
            const int64_t room = limit - int64_t(log.segments.size());
            if (room <= 0) {
                out.limitReached = true;
                open = false;
                break;
            }
            if (log.hits.size() >= kHeldHits) bookHeldHits();
            log.steps.clear();
            const TreeSpan tree = keepPacketTree(lane.packet[j], room, 0, log);
            bookSteps(log, tree.steps, tree.stepEnd, out);
            if (tree.cut) {
                out.limitReached = true;
                open = false;
            }
        }
    }
    bookHeldHits();
    std::swap(log.segments, out.segments);
}

// Batches: a batch holds about kBatchSegments segments, judged from the
// batch before it, and at most kMostTrees source rays; once it has traced
// twice the segments it aims at, no further run of its trees starts, so trees
// that grow without warning cannot pile up in memory.
constexpr int64_t kBatchSegments = 32768;
constexpr int64_t kMostTrees = 4096;

// How many source rays the next batch takes, given what a tree costs and the
// room left. Trees cut off by the limit are wasted work, so a batch aims at
// the room left too.
size_t batchSize(int64_t perTree, int64_t room, int threads) {
    return size_t(std::clamp<int64_t>(std::min(kBatchSegments, room) / perTree, 2 * threads, kMostTrees));
}

// Emits source rays until the batch holds `size`.
void emitInto(Emission& emission, std::vector<SourceRay>& roots, size_t size) {
    while (roots.size() < size && !emission.done()) {
        roots.emplace_back();
        emission.next(roots.back());
    }
}

// Traces a batch's trees on `lanes` of the batch's lanes, each tree into the
// log of the task that took it; `sideWork` runs first on whichever task
// starts first.
template <typename SideWork>
void traceBatch(const TraceBench& bench, TraceWorkspace::Impl& w, TraceBatch& batch, int threads, int lanes,
                int64_t room, int64_t perTree, SideWork&& sideWork) {
    constexpr int64_t kRunSegments = 1024;
    constexpr int64_t kSharedCountStep = 1024;
    const size_t trees = batch.roots.size();
    for (int k = 0; k < threads; ++k) w.lanes[batch.firstLane + size_t(k)].log.clear();
    batch.trees.assign(trees, TreeSpan{});
    std::atomic<int64_t> traced{0};
    std::atomic<size_t> nextTree{0};
    std::atomic<bool> sideTaken{false};
    // Trees go out in runs of about kRunSegments, in order, to whichever task
    // asks next; until a batch has shown what a tree costs, one at a time. A
    // task finishes every run it takes, so the traced trees are the batch's
    // first ones and none is traced in vain; no run starts once the batch has
    // traced its share, or enough to fill the room left. A run that alone
    // outgrows that share stops early.
    const size_t run = perTree == 0 ? 1
                                    : size_t(std::clamp<int64_t>(kRunSegments / perTree, 1,
                                                                 std::max<int64_t>(1, int64_t(trees) / (4 * threads))));
    const int64_t enough = std::min(2 * kBatchSegments, room);
    const auto traceTrees = [&](size_t k) {
        if (!sideTaken.exchange(true)) sideWork();
        const uint32_t laneIndex = uint32_t(batch.firstLane + k);
        TraceLane& lane = w.lanes[laneIndex];
        // Trees add to the shared count in bunches, so that the threads do
        // not pass its cache line to and fro at every tree.
        int64_t unshared = 0;
        while (traced.load(std::memory_order_relaxed) + unshared < enough) {
            const size_t first = nextTree.fetch_add(run);
            if (first >= trees) break;
            const size_t runStart = lane.log.segments.size();
            const size_t runEnd = std::min(trees, first + run);
            for (size_t i = first; i < runEnd; i += kPacketRays) {
                if (int64_t(lane.log.segments.size() - runStart) >= enough) break;
                const size_t n = std::min(kPacketRays, runEnd - i);
                tracePacket(bench, &batch.roots[i], n, room, lane);
                for (size_t j = 0; j < n; ++j) {
                    TreeSpan& tree = batch.trees[i + j];
                    tree = keepPacketTree(lane.packet[j], room, laneIndex, lane.log);
                    tree.traced = true;
                    unshared += int64_t(tree.segmentEnd - tree.segments);
                }
                if (unshared >= kSharedCountStep) {
                    traced += unshared;
                    unshared = 0;
                }
            }
        }
        traced += unshared;
    };
    // One task per lane, so a lane is never written by two threads; the
    // calling thread takes part and may well trace every tree itself. A lone
    // lane stays out of the arena, whose workers would wake only to spin.
    if (lanes == 1) {
        traceTrees(0);
    } else {
        traceArena.execute([&] {
            tbb::parallel_for(
                tbb::blocked_range<size_t>(0, size_t(lanes), 1),
                [&](const tbb::blocked_range<size_t>& r) {
                    for (size_t k = r.begin(); k != r.end(); ++k) traceTrees(k);
                },
                tbb::simple_partitioner());
        });
    }
    batch.ready = 0;
    while (batch.ready < trees && batch.trees[batch.ready].traced) ++batch.ready;
}

// Joins a batch's traced trees into the result; false once the segment limit
// is reached.
bool joinBatch(TraceWorkspace::Impl& w, const TraceBatch& batch, int threads, int64_t limit, int64_t& count,
               TraceResult& out) {
    const TraceLane* lanes = w.lanes.data() + batch.firstLane;
    reserveHits(w, lanes, lanes + threads);
    bool open = true;
    for (size_t i = 0; i < batch.ready && open; ++i) open = join(w, batch.trees[i], limit, count, out);
    copyPieces(w, size_t(count), out);
    return open;
}

// Source rays are traced in batches side by side and joined in emission
// order. While one batch is traced, the task that starts first joins the
// batch before it and emits the rays of the batch after, so that the serial
// work hides behind the tracing. Trees left untraced open the next batch.
void traceParallel(const TraceBench& bench, TraceWorkspace::Impl& w, int threads, TraceResult& out) {
    const int64_t limit = bench.settings.segmentLimit;
    TraceBatch* tracing = &w.batches[0];
    TraceBatch* next = &w.batches[1];
    tracing->firstLane = 0;
    next->firstLane = size_t(threads);
    for (TraceBatch& batch : w.batches) {
        batch.roots.clear();
        batch.ready = 0;
    }
    w.pieces.clear();
    const TraceBatch* joining = nullptr;
    int64_t count = 0;    // segments joined into the result
    int64_t settled = 0;  // and those the batch waiting to be joined adds
    int64_t perTree = 0;  // segments per tree in the last batch traced
    // The first batch is small: it is there to learn what a tree costs.
    emitInto(w.emission, tracing->roots, size_t(8 * threads));
    while (!tracing->roots.empty() && settled < limit) {
        const int64_t room = limit - settled;
        const size_t nextSize = perTree == 0 ? 0 : batchSize(perTree, room, threads);
        // Waking a second thread costs more than a small batch takes.
        const int64_t expected = perTree * int64_t(tracing->roots.size());
        const int lanes = expected < kParallelMinSegments ? 1 : threads;
        traceBatch(bench, w, *tracing, threads, lanes, room, perTree, [&] {
            if (joining) joinBatch(w, *joining, threads, limit, count, out);
            emitInto(w.emission, next->roots, nextSize);
        });
        int64_t segments = 0;
        for (size_t i = 0; i < tracing->ready; ++i)
            segments += int64_t(tracing->trees[i].segmentEnd - tracing->trees[i].segments);
        settled = count + segments;
        perTree = std::max<int64_t>(1, segments / int64_t(tracing->ready));
        // Untraced trees come before the rays emitted meanwhile.
        next->roots.insert(next->roots.begin(), tracing->roots.begin() + ptrdiff_t(tracing->ready),
                           tracing->roots.end());
        if (next->roots.empty() && settled < limit)
            emitInto(w.emission, next->roots, batchSize(perTree, limit - settled, threads));
        joining = tracing;
        std::swap(tracing, next);
        next->roots.clear();
    }
    const bool open = !joining || joinBatch(w, *joining, threads, limit, count, out);
    if (open && count >= limit && (!tracing->roots.empty() || !w.emission.done())) out.limitReached = true;
    out.segments.resize(size_t(count));
}

// More tasks than the arena has threads would only queue up behind them.
int threadCount(const TraceSettings& settings) {
    const int cores = traceArena.max_concurrency();
    return settings.threads > 0 ? std::min(int(settings.threads), cores) : cores;
}

}  // namespace

tbb::task_arena& sharedTraceArena() { return traceArena; }

void traceSourceRays(const TraceBench& bench, TraceWorkspace::Impl& w, TraceResult& out) {
    const int threads = std::max(1, threadCount(bench.settings));
    // Two sets of lanes: one batch is traced while the one before is joined.
    if (w.lanes.size() < size_t(2 * threads)) w.lanes.resize(size_t(2 * threads));
    if (threads == 1 || out.sourceRays < kParallelMinRays) {
        traceSingle(bench, w, out);
        return;
    }
    traceParallel(bench, w, threads, out);
}

}  // namespace lf
