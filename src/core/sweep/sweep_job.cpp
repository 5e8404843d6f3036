/*
 * Runs one piece of table-filling work at a time on a worker thread, for an owner that polls it.
 * After start(), running() turns false once the table is stored, and take() then joins the thread
 * and empties the job.
 */
#include "core/sweep/sweep_job.h"

#include <thread>

namespace lf {

struct SweepJob::Run {
    SweepProgress progress;
    SweepTable table;
    std::atomic<bool> ended{false};
    uint64_t points = 0;
    std::thread worker;

    // The worker writes into this Run, so it must be joined before the members go; the wait lasts
    // until the work returns.
    ~Run() {
        progress.cancel = true;
        if (worker.joinable()) worker.join();
    }
};

SweepJob::SweepJob() = default;
SweepJob::~SweepJob() = default;
SweepJob::SweepJob(SweepJob&&) noexcept = default;
SweepJob& SweepJob::operator=(SweepJob&&) noexcept = default;

void SweepJob::start(const Scene& scene, const SweepGrid& grid, const SweepOptions& options) {
    start([scene, grid, options](SweepProgress& progress) { return runSweep(scene, grid, Shard{}, options, &progress); },
          grid.points());
}

void SweepJob::start(std::function<SweepTable(SweepProgress&)> work, uint64_t points) {
    run_.reset();
    run_ = std::make_unique<Run>();
    Run& r = *run_;
    r.points = points;
    // The reference stays valid when the SweepJob is moved, since the Run keeps its heap address.
    r.worker = std::thread([&r, work = std::move(work)] {
        r.table = work(r.progress);
        r.ended = true;
    });
}

void SweepJob::cancel() {
    if (run_) run_->progress.cancel = true;
}

bool SweepJob::running() const { return run_ && !run_->ended; }

double SweepJob::progress() const {
    if (!run_ || run_->points == 0) return 0;
    return double(run_->progress.done.load()) / double(run_->points);
}

bool SweepJob::take(SweepTable& out) {
    if (!run_ || !run_->ended) return false;
    run_->worker.join();
    out = std::move(run_->table);
    run_.reset();
    return true;
}

}  // namespace lf
