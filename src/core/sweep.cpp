/*
 * Traces the bench once for each point of a sweep grid, or of one shard of it, and collects the
 * detectors' figures in a table. runSweep lays out the columns, fills in the point numbers and
 * axis values, and then lets TBB threads trace the points side by side. Each thread works on its
 * own copy of the bench and writes only to the rows of its points, so the table needs no lock. The
 * shared progress object carries the count of finished points out and the wish to cancel in.
 */
#include "core/sweep.h"

#include <cmath>
#include <limits>

#include <tbb/blocked_range.h>
#include <tbb/enumerable_thread_specific.h>
#include <tbb/parallel_for.h>
#include <tbb/task_arena.h>

#include "core/beam_path.h"
#include "core/bench_analysis.h"
#include "core/element_fields.h"

namespace lf {

namespace {

// The figures a row gives for each detector, from its reading; the laser
// beam's diameter follows them.
struct DetectorFigure {
    const char* name;
    double (*of)(const DetStats&);
};
// The order here is the order of a detector's columns. detectorFigureNames and runPoint both walk
// this table and put the beam diameter last, so the two must change together.
constexpr DetectorFigure kDetectorFigures[] = {
    {"power_mW", [](const DetStats& s) { return s.power; }},
    {"centroid_mm", [](const DetStats& s) { return s.centroid; }},
    {"fwhm_mm", [](const DetStats& s) { return s.fwhm; }},
    {"rmsWidth_mm", [](const DetStats& s) { return s.rmsWidth; }},
};

constexpr const char* kBeamDiameter = "beamDiameter_mm";

}  // namespace

// Twice the radius of the strongest beam that arrives, the first one on a tie. Without a beam it
// is NaN, so that no beam can't be mistaken for a beam of zero width.
double beamDiameter(const BeamTrace& beams, int detectorId) {
    const auto it = beams.arrivals.find(detectorId);
    if (it == beams.arrivals.end() || it->second.empty()) return std::numeric_limits<double>::quiet_NaN();
    const BeamArrival* strongest = &it->second.front();
    for (const BeamArrival& a : it->second)
        if (a.stop.power > strongest->stop.power) strongest = &a;
    return 2 * strongest->stop.t.radius;
}

namespace {

// One thread's copy of the bench and the memory its traces reuse.
struct Worker {
    Scene scene;
    TraceWorkspace workspace;
    BenchAnalysis analysis;
};

// The pointers lead into scene.elements and hold only while that vector isn't changed.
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

// Axes are applied in order, so a later one acts on what the earlier ones left. An axis whose
// element isn't found is skipped.
void applySweepPoint(Scene& scene, const SweepGrid& grid, uint64_t point) {
    for (size_t a = 0; a < grid.axes.size(); ++a) {
        const SweepAxis& axis = grid.axes[a];
        if (Element* e = scene.find(axis.elementId))
            applyField(scene, *e, axis.field, formatDoubleExact(grid.value(point, a)));
    }
}

// The limit holds for the shard, not the whole grid, so a larger grid can still run in pieces.
// Exactly kMaxRunPoints is accepted, and error may be null.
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

    // Cells lie row after row: the point, the axes, then five figures per detector. With two axes
    // and one detector the width is 8, so row 3 starts at cell 24 and its figures at cell 27.
    const size_t width = table.columns.size();
    const size_t axes = grid.axes.size();
    const uint64_t count = range.end > range.first ? range.end - range.first : 0;
    // NaN marks figures not traced yet. The points and axis values are filled in before tracing,
    // so a cancelled table still tells which rows are blank.
    table.cells.assign(size_t(count) * width, std::numeric_limits<double>::quiet_NaN());
    for (uint64_t r = 0; r < count; ++r) {
        double* row = &table.cells[size_t(r) * width];
        row[0] = double(range.first + r);
        for (size_t a = 0; a < axes; ++a) row[1 + a] = grid.value(range.first + r, a);
    }

    TraceSettings settings = options.settings;
    settings.threads = 1;  // the points are what runs side by side
    // A thread's Worker is made at its first point and kept for the later ones, which lets the
    // traces reuse their memory.
    tbb::enumerable_thread_specific<Worker> workers;
    auto runPoint = [&](uint64_t r) {
        Worker& w = workers.local();
        // Starts again from the bench as given, so nothing an earlier point changed on this thread
        // carries over.
        w.scene = scene;
        applySweepPoint(w.scene, grid, range.first + r);
        analyzeBench(w.scene, settings, options.interference, w.workspace, w.analysis);
        double* out = &table.cells[size_t(r) * width + 1 + axes];
        for (const Element* d : detectors) {
            const auto it = w.analysis.detStats.find(d->id);
            // A detector without a reading gets 0 here, while its beam diameter below is NaN if no
            // beam arrives.
            for (const DetectorFigure& f : kDetectorFigures)
                *out++ = it == w.analysis.detStats.end() ? 0 : f.of(it->second);
            *out++ = beamDiameter(w.analysis.beams, d->id);
        }
    };

    // Zero or fewer threads leaves the number to TBB.
    tbb::task_arena arena(options.threads > 0 ? options.threads : tbb::task_arena::automatic);
    arena.execute([&] {
        tbb::parallel_for(tbb::blocked_range<uint64_t>(0, count), [&](const tbb::blocked_range<uint64_t>& block) {
            for (uint64_t r = block.begin(); r != block.end(); ++r) {
                // Looked at before each point, so a trace under way is finished. The return ends
                // only this block; other blocks find the flag themselves.
                if (progress && progress->cancel.load(std::memory_order_relaxed)) return;
                runPoint(r);
                if (progress) progress->done.fetch_add(1, std::memory_order_relaxed);
            }
        });
    });
    // A cancel that comes after the last point doesn't count, as the table is complete. This
    // relies on the caller handing in progress with done at zero.
    table.cancelled = progress && progress->cancel.load() && progress->done.load() < count;
    return table;
}

}  // namespace lf
