#pragma once
// A sweep, or any run that fills a table point by point, on a thread of its
// own, for a window that keeps drawing while the points are traced.
#include <functional>
#include <memory>

#include "core/sweep/sweep.h"

namespace lf {

class SweepJob {
public:
    SweepJob();
    ~SweepJob();  // cancels and waits for a running sweep
    SweepJob(SweepJob&&) noexcept;
    SweepJob& operator=(SweepJob&&) noexcept;

    // Starts the whole grid on a copy of the bench; a running sweep is cancelled first.
    void start(const Scene& scene, const SweepGrid& grid, const SweepOptions& options);
    // Starts `work`, which owns what it reads and counts its `points` in the progress given.
    void start(std::function<SweepTable(SweepProgress&)> work, uint64_t points);
    void cancel();
    bool running() const;
    // Share of the points traced so far, 0..1.
    double progress() const;
    // Once the run has ended (finished or cancelled): its table, moved out;
    // false while running or when nothing is left to take.
    bool take(SweepTable& out);

private:
    struct Run;
    std::unique_ptr<Run> run_;
};

}  // namespace lf
