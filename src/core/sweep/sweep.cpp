#include "core/sweep/sweep.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <limits>

#include <tbb/task_group.h>

#include "core/analysis/bench_analysis.h"
#include "core/beams/beam_path.h"
#include "core/model/element_fields.h"
#include "core/trace/trace_arena.h"

namespace lf {

namespace {

// The figures a row gives for each detector, from its reading; the laser
// beam's diameter follows them.
struct DetectorFigure {
    const char* name;
    double (*of)(const DetStats&);
};
constexpr DetectorFigure kDetectorFigures[] = {
    {"power_mW", [](const DetStats& s) { return s.power; }},
    {"centroid_mm", [](const DetStats& s) { return s.centroid; }},
    {"fwhm_mm", [](const DetStats& s) { return s.fwhm; }},
    {"rmsWidth_mm", [](const DetStats& s) { return s.rmsWidth; }},
};

constexpr const char* kBeamDiameter = "beamDiameter_mm";

}  // namespace

double beamDiameter(const BeamTrace& beams, int detectorId) {
    const auto it = beams.arrivals.find(detectorId);
    if (it == beams.arrivals.end() || it->second.empty()) return std::numeric_limits<double>::quiet_NaN();
    const BeamArrival* strongest = &it->second.front();
    for (const BeamArrival& a : it->second)
        if (a.stop.power > strongest->stop.power) strongest = &a;
    return 2 * strongest->stop.t.radius;
}

namespace {

// One lane's copy of the bench and the memory its traces reuse.
struct Worker {
    Scene scene;
    TraceWorkspace workspace;
    BenchAnalysis analysis;
};

std::vector<const Element*> detectorsOf(const Scene& scene) {
    std::vector<const Element*> out;
    for (const Element& e : scene.elements)
        if (e.type == ElemType::Detector) out.push_back(&e);
    return out;
}

}  // namespace

std::vector<std::string> detectorFigureNames() {
    std::vector<std::string> out;
    for (const DetectorFigure& f : kDetectorFigures) out.emplace_back(f.name);
    out.emplace_back(kBeamDiameter);
    return out;
}

void applySweepPoint(Scene& scene, const SweepGrid& grid, uint64_t point) {
    for (size_t a = 0; a < grid.axes.size(); ++a) {
        const SweepAxis& axis = grid.axes[a];
        if (Element* e = scene.find(axis.elementId))
            applyField(scene, *e, axis.field, formatDoubleExact(grid.value(point, a)));
    }
}

bool sweepFits(const SweepGrid& grid, const Shard& shard, std::string* error) {
    const PointRange range = shardPoints(grid.points(), shard);
    if (range.end - range.first <= kMaxRunPoints) return true;
    if (error)
        *error = "this run would trace " + std::to_string(range.end - range.first) + " points; more than " +
                 std::to_string(kMaxRunPoints) + " need --shard";
    return false;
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
    // Each lane takes the next point until none is left, so slow points
    // balance out; a lane keeps one bench copy and its tracer memory.
    tbb::task_arena& arena = sharedTraceArena();
    const int cores = arena.max_concurrency();
    int lanes = options.threads > 0 ? std::min(options.threads, cores) : cores;
    if (uint64_t(lanes) > count) lanes = int(std::max<uint64_t>(count, 1));
    std::vector<Worker> workers(static_cast<size_t>(lanes));
    std::atomic<uint64_t> next{0};
    // Runs at most `most` points on a lane; false once no point is left for it.
    auto runPoints = [&](int lane, uint64_t most) {
        Worker& w = workers[size_t(lane)];
        for (uint64_t n = 0; n < most; ++n) {
            if (progress && progress->cancel.load(std::memory_order_relaxed)) return false;
            const uint64_t r = next.fetch_add(1, std::memory_order_relaxed);
            if (r >= count) return false;
            w.scene = scene;
            applySweepPoint(w.scene, grid, range.first + r);
            analyzeBench(w.scene, settings, options.interference, w.workspace, w.analysis);
            double* out = &table.cells[size_t(r) * width + 1 + axes];
            for (const Element* d : detectors) {
                const auto it = w.analysis.detStats.find(d->id);
                for (const DetectorFigure& f : kDetectorFigures)
                    *out++ = it == w.analysis.detStats.end() ? 0 : f.of(it->second);
                *out++ = beamDiameter(w.analysis.beams, d->id);
            }
            if (progress) progress->done.fetch_add(1, std::memory_order_relaxed);
        }
        return true;
    };
    // The calling thread runs the first lane outside the process's trace
    // arena and the others are tasks in it, so a sweep holds no more of the
    // arena's places than its helpers and traces from other threads still get
    // in. A helper hands its thread back every few points: a thread that took
    // it up while waiting for a trace of its own is held only briefly.
    constexpr uint64_t kPointsPerTurn = 32;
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
    table.cancelled = progress && progress->cancel.load() && progress->done.load() < count;
    return table;
}

}  // namespace lf
