#include "core/trace/trace_workspace.h"

#include <mutex>

namespace lf {

namespace {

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
        size_t bytes = bytesOf(w.bench.surfaces) + bytesOf(w.pieces);
        for (const TraceBatch& batch : w.batches) bytes += bytesOf(batch.roots) + bytesOf(batch.trees);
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

TraceWorkspace::TraceWorkspace() : impl_(std::make_unique<Impl>()) {}
TraceWorkspace::~TraceWorkspace() = default;
TraceWorkspace::TraceWorkspace(TraceWorkspace&&) noexcept = default;
TraceWorkspace& TraceWorkspace::operator=(TraceWorkspace&&) noexcept = default;

const BenchSurfaces& TraceWorkspace::bench() const { return impl_->bench; }

void TraceWorkspace::buildBench(const Scene& scene, const TraceSettings& settings) {
    impl_->bench.build(scene, settings);
}

TraceWorkspace takeIdleWorkspace() { return idleWorkspaces.take(); }

void giveIdleWorkspace(TraceWorkspace&& workspace) { idleWorkspaces.give(std::move(workspace)); }

}  // namespace lf
