#include "core/sweep/sweep.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <limits>
#include <map>

#include <tbb/task_group.h>

#include "core/analysis/bench_analysis.h"
#include "core/beams/beam_path.h"
#include "core/model/element_fields.h"
#include "core/trace/trace_arena.h"

namespace lf {

namespace {

// One lane's copy of the bench and the memory its traces reuse, and the
// repairs it met: by axis and value asked, the first point and value stored.
struct Worker {
    Scene scene;
    TraceWorkspace workspace;
    BenchAnalysis analysis;
    std::map<std::pair<size_t, double>, std::pair<uint64_t, double>> repairs;
};

double storedValue(const Scene& scene, const SweepAxis& axis) {
    std::string text;
    const Element* e = scene.find(axis.elementId);
    if (!e || !readField(*e, axis.field, text)) return std::numeric_limits<double>::quiet_NaN();
    return parseDouble(text.c_str());
}

// The repairs of every lane, each value once, in the order of its first point.
std::vector<SweepRepair> mergeRepairs(const std::vector<Worker>& workers) {
    std::map<std::pair<size_t, double>, std::pair<uint64_t, double>> first;
    for (const Worker& w : workers)
        for (const auto& [key, met] : w.repairs) {
            auto it = first.find(key);
            if (it == first.end() || met.first < it->second.first) first[key] = met;
        }
    std::vector<std::pair<uint64_t, SweepRepair>> ordered;
    for (const auto& [key, met] : first) ordered.push_back({met.first, SweepRepair{key.first, key.second, met.second}});
    std::sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first < b.first : a.second.axis < b.second.axis;
    });
    std::vector<SweepRepair> out;
    for (const auto& o : ordered) out.push_back(o.second);
    return out;
}

// What a row reads for a detector the analysis left out.
const DetStats kNoReading;

std::vector<const Element*> detectorsOf(const Scene& scene) {
    std::vector<const Element*> out;
    for (const Element& e : scene.elements)
        if (e.type == ElemType::Detector) out.push_back(&e);
    return out;
}

}  // namespace

void applySweepPoint(Scene& scene, const SweepGrid& grid, uint64_t point) {
    for (size_t a = 0; a < grid.axes.size(); ++a) {
        const SweepAxis& axis = grid.axes[a];
        if (Element* e = scene.find(axis.elementId))
            applyField(scene, *e, axis.field, formatDoubleExact(grid.value(point, a)));
    }
}

std::string sweepRepairText(const SweepTable& table, const SweepRepair& repair) {
    return repairText(table.columns.at(1 + repair.axis), formatDouble(repair.asked), formatDouble(repair.stored));
}

bool sweepFits(const SweepGrid& grid, const Shard& shard, std::string* error) {
    const PointRange range = shardPoints(grid.points(), shard);
    if (range.end - range.first <= kMaxRunPoints) return true;
    if (error)
        *error = "this run would trace " + std::to_string(range.end - range.first) + " points; more than " +
                 std::to_string(kMaxRunPoints) + " need --shard";
    return false;
}

int sweepLanes(uint64_t count, int threads) {
    const int cores = sharedTraceArena().max_concurrency();
    const int lanes = threads > 0 ? std::min(threads, cores) : cores;
    return int(std::clamp<uint64_t>(count, 1, uint64_t(lanes)));
}

void runOnLanes(uint64_t count, int lanes, SweepProgress* progress,
                const std::function<void(int lane, uint64_t index)>& point) {
    std::atomic<uint64_t> next{0};
    // Runs at most `most` points on a lane; false once no point is left for it.
    auto runPoints = [&](int lane, uint64_t most) {
        for (uint64_t n = 0; n < most; ++n) {
            if (progress && progress->cancel.load(std::memory_order_relaxed)) return false;
            const uint64_t r = next.fetch_add(1, std::memory_order_relaxed);
            if (r >= count) return false;
            point(lane, r);
            if (progress) progress->done.fetch_add(1, std::memory_order_relaxed);
        }
        return true;
    };
    // The calling thread runs the first lane outside the process's trace
    // arena and the others are tasks in it, so a run holds no more of the
    // arena's places than its helpers and traces from other threads still get
    // in. A helper hands its thread back every few points: a thread that took
    // it up while waiting for a trace of its own is held only briefly.
    constexpr uint64_t kPointsPerTurn = 32;
    tbb::task_arena& arena = sharedTraceArena();
    tbb::task_group helpers;
    std::function<void(int)> helperTurn = [&](int lane) {
        if (runPoints(lane, kPointsPerTurn)) helpers.run([&helperTurn, lane] { helperTurn(lane); });
    };
    if (lanes > 1)
        arena.execute([&] {
            for (int lane = 1; lane < lanes; ++lane) helpers.run([&helperTurn, lane] { helperTurn(lane); });
        });
    runPoints(0, count);
    if (lanes > 1) arena.execute([&] { helpers.wait(); });
}

SweepTable runSweep(const Scene& scene, const SweepGrid& grid, const Shard& shard, const SweepOptions& options,
                    SweepProgress* progress) {
    const PointRange range = shardPoints(grid.points(), shard);
    SweepTable table;
    table.gridPoints = grid.points();
    table.firstPoint = range.first;
    table.firstShard = shard.index == 0;
    table.columns.push_back("point");
    for (const SweepAxis& axis : grid.axes) table.columns.push_back(axis.column);
    // The detectors are those of the bench as given; a sweep never adds or removes one.
    const std::vector<const Element*> detectors = detectorsOf(scene);
    for (const Element* d : detectors)
        for (const std::string& f : detectorFigureNames()) table.columns.push_back(d->name + "." + f);

    const size_t width = table.columns.size();
    const size_t axes = grid.axes.size();
    const uint64_t count = range.end > range.first ? range.end - range.first : 0;
    table.cells.assign(size_t(count) * width, std::numeric_limits<double>::quiet_NaN());
    for (uint64_t r = 0; r < count; ++r) {
        double* row = &table.cells[size_t(r) * width];
        row[0] = double(range.first + r);
        for (size_t a = 0; a < axes; ++a) row[1 + a] = grid.value(range.first + r, a);
    }

    TraceSettings settings = options.settings;
    settings.threads = 1;  // the points are what runs side by side
    // A lane keeps one bench copy and its tracer memory.
    std::vector<Worker> workers(static_cast<size_t>(sweepLanes(count, options.threads)));
    runOnLanes(count, int(workers.size()), progress, [&](int lane, uint64_t r) {
        Worker& w = workers[size_t(lane)];
        const uint64_t point = range.first + r;
        w.scene = scene;
        applySweepPoint(w.scene, grid, point);
        // The row holds the value the bench took, which a trace of it would show.
        double* row = &table.cells[size_t(r) * width];
        for (size_t a = 0; a < axes; ++a) {
            const double asked = row[1 + a], stored = storedValue(w.scene, grid.axes[a]);
            row[1 + a] = stored;
            if (stored != asked) w.repairs.emplace(std::make_pair(a, asked), std::make_pair(point, stored));
        }
        analyzeBench(w.scene, settings, options.interference, w.workspace, w.analysis);
        double* out = row + 1 + axes;
        for (const Element* d : detectors) {
            const auto it = w.analysis.detStats.find(d->id);
            const DetStats& stats = it == w.analysis.detStats.end() ? kNoReading : it->second;
            for (const DetectorFigure& f : kDetectorFigures)
                if (f.swept) *out++ = f.read(stats, w.analysis.beams, d->id);
        }
    });
    table.cancelled = progress && progress->cancel.load() && progress->done.load() < count;
    table.repairs = mergeRepairs(workers);
    return table;
}

}  // namespace lf
