#include "core/trace/trace_pool.h"

#include <algorithm>
#include <mutex>
#include <utility>

#include "core/trace/trace_workspace.h"

namespace lf {
namespace {

// Nothing larger than this is kept: a huge bench would hold its memory for
// good, and the next trace is most likely not as large.
constexpr size_t kLargestKept = size_t(32) << 20;  // bytes

template <typename T>
size_t bytesOf(const std::vector<T>& v) {
    return v.capacity() * sizeof(T);
}

size_t bytesHeld(const TraceWorkspace::Impl& w) {
    size_t bytes = bytesOf(w.bench.surfaces) + bytesOf(w.pieces);
    for (const TraceBatch& batch : w.batches) bytes += bytesOf(batch.roots) + bytesOf(batch.trees);
    for (const TraceLane& lane : w.lanes)
        bytes += bytesOf(lane.stack) + bytesOf(lane.log.segments) + bytesOf(lane.log.hits) +
                 bytesOf(lane.log.hitDetectors) + bytesOf(lane.log.steps);
    return bytes;
}

// Workspaces of finished traces, lent to the next ones, so that a new
// workspace grows no buffers that an earlier one already grew.
class WorkspacePool {
public:
    std::unique_ptr<TraceWorkspace::Impl> take() {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            if (!idle_.empty()) {
                std::unique_ptr<TraceWorkspace::Impl> w = std::move(idle_.back());
                idle_.pop_back();
                return w;
            }
        }
        return std::make_unique<TraceWorkspace::Impl>();
    }

    void give(std::unique_ptr<TraceWorkspace::Impl> w) {
        constexpr size_t kKept = 4;
        if (bytesHeld(*w) > kLargestKept) return;
        const std::lock_guard<std::mutex> lock(mutex_);
        if (idle_.size() < kKept) idle_.push_back(std::move(w));
    }

private:
    std::mutex mutex_;
    std::vector<std::unique_ptr<TraceWorkspace::Impl>> idle_;
};

// Emptied lists of one kind, by capacity, the smallest first. When too many
// or too much is kept, the smallest go: the large ones are the dear ones to
// fault in again.
template <typename T>
class ListPool {
public:
    void reserve(std::vector<T>& list, size_t need, size_t fresh) {
        if (need <= list.capacity()) return;
        std::vector<T> room;
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            const auto fit = std::lower_bound(kept_.begin(), kept_.end(), need,
                                              [](const std::vector<T>& v, size_t n) { return v.capacity() < n; });
            if (fit != kept_.end()) {
                bytes_ -= bytesOf(*fit);
                room = std::move(*fit);
                kept_.erase(fit);
            }
        }
        if (room.capacity() == 0) room.reserve(std::max(need, fresh));
        room.insert(room.end(), list.begin(), list.end());
        std::swap(room, list);
        give(std::move(room));
    }

    void give(std::vector<T>&& list) {
        constexpr size_t kKept = 16;
        constexpr size_t kMostBytes = size_t(64) << 20;
        if (list.capacity() == 0 || bytesOf(list) > kLargestKept) return;
        list.clear();
        std::vector<std::vector<T>> dropped;  // freed once the lock is let go
        const std::lock_guard<std::mutex> lock(mutex_);
        bytes_ += bytesOf(list);
        const auto at = std::upper_bound(kept_.begin(), kept_.end(), list.capacity(),
                                         [](size_t n, const std::vector<T>& v) { return n < v.capacity(); });
        kept_.insert(at, std::move(list));
        while (kept_.size() > kKept || bytes_ > kMostBytes) {
            bytes_ -= bytesOf(kept_.front());
            dropped.push_back(std::move(kept_.front()));
            kept_.erase(kept_.begin());
        }
    }

    size_t bytes() {
        const std::lock_guard<std::mutex> lock(mutex_);
        return bytes_;
    }

private:
    std::mutex mutex_;
    std::vector<std::vector<T>> kept_;
    size_t bytes_ = 0;
};

// The pools live as long as the process: a result or workspace may still be
// given back while static objects are being destroyed.
struct Pools {
    WorkspacePool workspaces;
    ListPool<Segment> segments;
    ListPool<DetHit> hits;
};

Pools& pools() {
    static Pools* const all = new Pools;
    return *all;
}

}  // namespace

std::unique_ptr<TraceWorkspace::Impl> takeWorkspace() { return pools().workspaces.take(); }

void keepWorkspace(std::unique_ptr<TraceWorkspace::Impl> workspace) {
    if (workspace) pools().workspaces.give(std::move(workspace));
}

void reserveSegments(std::vector<Segment>& list, size_t need) { pools().segments.reserve(list, need, need); }

void reserveHitList(std::vector<DetHit>& list, size_t need) {
    pools().hits.reserve(list, need, 2 * list.capacity());
}

void keepLists(TraceResult& result) {
    Pools& all = pools();
    all.segments.give(std::move(result.segments));
    for (auto& [id, hits] : result.hits) all.hits.give(std::move(hits));
}

size_t keptListBytes() { return pools().segments.bytes() + pools().hits.bytes(); }

}  // namespace lf
