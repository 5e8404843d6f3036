#pragma once
// Sweeps: the bench traced and analysed at every point of a grid of field
// values, on all cores, one row of figures per point.
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/analysis/detector_figures.h"
#include "core/model/scene.h"
#include "core/sweep/sweep_grid.h"
#include "core/trace/trace.h"

namespace lf {

struct SweepOptions {
    TraceSettings settings;    // each point is traced on one thread
    bool interference = true;  // as the program's window traces
    int threads = 0;           // points side by side: 0 for every core
};

// A grid value the bench could not take: sanitize stored another.
struct SweepRepair {
    size_t axis = 0;
    double asked = 0, stored = 0;
};

// Rows of numbers under named columns: "point" (the grid index), one column
// per varied field holding the value stored, then each detector's figures.
struct SweepTable {
    std::vector<std::string> columns;
    std::vector<double> cells;  // row after row
    uint64_t gridPoints = 0;    // points in the whole grid, over all shards
    uint64_t firstPoint = 0;    // grid index of the first row
    bool firstShard = true;     // its CSV starts with the header line
    bool cancelled = false;     // rows not reached hold NaN figures
    // Each grid value brought into range, once, in the order of the points
    // where it was first met.
    std::vector<SweepRepair> repairs;

    size_t rows() const { return columns.empty() ? 0 : cells.size() / columns.size(); }
    double at(size_t row, size_t column) const { return cells[row * columns.size() + column]; }
};

// A running sweep's progress, read while it runs; setting cancel stops it
// after the points in flight.
struct SweepProgress {
    std::atomic<bool> cancel{false};
    std::atomic<uint64_t> done{0};
};

// The figure columns of each detector follow its name and a dot: the swept
// figures of kDetectorFigures, named by detectorFigureNames().

// False, with a reason, when the shard holds more than kMaxRunPoints.
bool sweepFits(const SweepGrid& grid, const Shard& shard, std::string* error = nullptr);

// Traces the points of one shard of the grid. The grid's element ids must
// name elements of the scene, as parseSweepAxis leaves them.
SweepTable runSweep(const Scene& scene, const SweepGrid& grid, const Shard& shard, const SweepOptions& options,
                    SweepProgress* progress = nullptr);

// The lanes that run `count` points side by side: `threads` (0 for every
// core of the trace arena), no more than there are points, at least 1.
int sweepLanes(uint64_t count, int threads);
// Runs point(lane, i) once for each i below `count` on that many lanes (the
// calling thread is lane 0), each lane taking the next point until none is
// left; stops taking points once progress->cancel is set, and counts each
// point done in progress->done.
void runOnLanes(uint64_t count, int lanes, SweepProgress* progress,
                const std::function<void(int lane, uint64_t index)>& point);

// Sets a point's values on a copy of the bench, as the sweep traces it.
void applySweepPoint(Scene& scene, const SweepGrid& grid, uint64_t point);

// "Laser.wavelength: 100 brought into range: 200", as the layout reader says it.
std::string sweepRepairText(const SweepTable& table, const SweepRepair& repair);

// The table as CSV (the header line only on the first shard, so that the
// shards' files concatenate to the whole run's) and as JSON (one document
// per shard, whose "rows" concatenate to the whole run's).
std::string sweepCsv(const SweepTable& table);
std::string sweepJson(const SweepTable& table);

}  // namespace lf
