/*
 * Tests parameter sweeps from the axis text to the finished table. An axis text is parsed into
 * values, axes combine into a grid, a shard picks a run of its points, and runSweep sets the
 * fields, traces each point and fills one row. The main check is exact equality: a row must match
 * a separate analysis of the same bench, and joined shards or simultaneous sweeps must give the
 * same CSV as one sweep alone. Further tests cover the field table that sweeps write through,
 * cancelling, and memory and thread growth over many runs.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "core/analysis/bench_analysis.h"
#include "core/analysis/detector_figures.h"
#include "core/model/element_fields.h"
#include "core/model/examples.h"
#include "core/model/layout_file.h"
#include "core/sweep/sweep.h"
#include "support/builders.h"
#include "support/process_status.h"

namespace lf {
using namespace testing;
namespace {

// Uses EXPECT because ASSERT returns without a value and so cannot stand in a function that
// returns one.
SweepGrid gridOf(const Scene& s, const char* axisText) {
    SweepGrid grid;
    SweepAxis axis;
    EXPECT_TRUE(parseSweepAxis(s, axisText, axis));
    EXPECT_TRUE(addSweepAxis(grid, axis));
    return grid;
}

// The tests below address this bench by number as well as by name: 1 is Source 1, 2 is Mirror 1, 3
// is Mirror 2, 4 is Lens 1 and 5 is the detector.
Scene foldBench() {
    Scene s;
    EXPECT_TRUE(loadScene(s, std::string(LF_TEST_DATA) + "/two_mirror_fold.lfl"));
    return s;
}

TEST(SweepGrid, ValuesIncludeBothEndsExactly) {
    struct Case {
        const char* text;
        size_t count;
        double second, last;
    };
    // A range is start:stop:step with both ends included when the step lands on the stop. 0:1:0.3
    // gives 0, 0.3, 0.6 and 0.9, and a negative step counts down. A zero step is accepted only
    // when start and stop are equal.
    const Case cases[] = {
        {"44:46:0.05", 41, 44.05, 46},  // 0.05 added 40 times overshoots 46
        {"0:1:0.1", 11, 0.1, 1},
        {"1:0:-0.25", 5, 0.75, 0},
        {"0:1:0.3", 4, 0.3, 0.9},        // a step that does not land on the stop
        {"0:1e-1:1e-2", 11, 0.01, 0.1},  // exponents step in binary and still end on the stop
        {"-46:-44:1", 3, -45, -44},
        {"7", 1, 7, 7},
        {"3:3:0", 1, 3, 3},
    };
    for (const Case& c : cases) {
        std::vector<double> v;
        ASSERT_TRUE(parseGridValues(c.text, v)) << c.text;
        ASSERT_EQ(v.size(), c.count) << c.text;
        // Compared without tolerance, so a value must be the very double its decimal text parses
        // to, not a running sum with rounding error. A single value has no second entry, so the
        // first is checked instead.
        EXPECT_EQ(v[c.count > 1 ? 1 : 0], c.second) << c.text;
        EXPECT_EQ(v.back(), c.last) << c.text;
    }
    // Besides malformed text, this refuses a step that cannot reach the stop and a range that is
    // too long: 0:1e9:1e-3 would hold about 1e12 values.
    for (const char* bad : {"1:2:0", "1:2:-1", "a:2:1", "1:2", "1:2:3:4", "", "1:inf:1", "0:1e9:1e-3"}) {
        std::vector<double> v;
        std::string error;
        EXPECT_FALSE(parseGridValues(bad, v, &error)) << bad;
        EXPECT_FALSE(error.empty()) << bad;
    }
}

TEST(SweepGrid, ShardsCoverTheGridInOrder) {
    for (uint64_t points : {uint64_t(0), uint64_t(1), uint64_t(7), uint64_t(1000), kMaxGridPoints}) {
        for (uint64_t count : {1, 3, 8, 1000}) {
            uint64_t next = 0;
            for (uint64_t i = 0; i < count; ++i) {
                const PointRange r = shardPoints(points, Shard{i, count});
                // Each shard starts where the one before ended, which rules out both gaps and
                // overlaps. With more shards than points some ranges are empty.
                EXPECT_EQ(r.first, next) << points << " in " << count;
                // Keeps the shares even: 7 points in 3 shards allow at most 7 / 3 + 1 = 3 in one.
                EXPECT_LE(r.end - r.first, points / count + 1);
                next = r.end;
            }
            EXPECT_EQ(next, points);
        }
    }
    Shard s;
    EXPECT_TRUE(parseShard("2/5", s));
    EXPECT_EQ(s.index, 2u);
    EXPECT_EQ(s.count, 5u);
    // The index counts from zero, so 5/5 is already one past the last shard.
    for (const char* bad : {"5/5", "1/0", "-1/4", "1", "a/b", "1/2/3"}) EXPECT_FALSE(parseShard(bad, s)) << bad;
}

TEST(ElementFields, EveryRangedFieldIsAKeyOfTheFile) {
    // The range table and the file's key list must not drift apart.
    for (const FieldRange& r : kFieldRanges) {
        FieldInfo f;
        ASSERT_TRUE(findField(r.key, f)) << r.key;
        // Compares addresses: the field must point at this very row of the range table, not at a
        // copy that could differ later.
        EXPECT_EQ(f.range, &r) << r.key;
    }
}

TEST(ElementFields, SetRepairsAsTheReaderAndRefusesWhatItCannotRead) {
    Scene s = foldBench();
    Element& lens = *findElement(s, "Lens 1");
    std::string text, error;
    // A readable number out of range is not refused. It is stored as the nearest allowed value and
    // the call still succeeds.
    ASSERT_TRUE(setField(s, lens.id, "r1", "1"));  // below the rim's limit
    ASSERT_TRUE(readField(lens, "r1", text));
    EXPECT_EQ(parseDouble(text.c_str()), kRimMargin * lens.size / 2);
    // The long decimal is the double nearest to 0.1 written out, so it reads back in its shortest
    // form.
    ASSERT_TRUE(setField(s, lens.id, "angle", "0.1000000000000000055511151231257827"));
    ASSERT_TRUE(readField(lens, "angle", text));
    EXPECT_EQ(text, "0.1");  // full precision, where the file keeps ten digits

    // Taken after the two accepted changes. lens refers to the element in the scene, so comparing
    // it with this copy shows that refused calls left it alone.
    const Element before = lens;
    for (const char* bad : {"abc", "1 2", "", "1x"}) {
        EXPECT_FALSE(setField(s, lens.id, "thickness", bad, &error)) << bad;
        EXPECT_NE(error.find("thickness takes a number"), std::string::npos) << error;
    }
    EXPECT_FALSE(setField(s, lens.id, "material", "1.5", &error));
    EXPECT_FALSE(setField(s, lens.id, "id", "9", &error));
    EXPECT_FALSE(setField(s, lens.id, "colour", "1", &error));
    EXPECT_FALSE(setField(s, 99, "x", "1", &error));
    EXPECT_EQ(lens.thickness, before.thickness);
    EXPECT_EQ(lens.material, before.material);

    // An emptied name takes the first free one of its kind, as when read from a file.
    ASSERT_TRUE(setField(s, findElement(s, "Mirror 1")->id, "name", ""));
    // Emptying the name frees "Mirror 1", which is then the first free one, so the mirror gets it
    // back.
    EXPECT_NE(findElement(s, "Mirror 1"), nullptr);
    EXPECT_EQ(findElement(s, "3"), findElement(s, "Mirror 2"));  // by id when no name matches
}

TEST(Sweep, RowsEqualSeparateTracesAndShardsJoinToTheWhole) {
    const Scene base = foldBench();
    SweepGrid grid;
    for (const char* text : {"Mirror 1.angle=134.5:135.5:0.5", "Lens 1.x=310:330:10"}) {
        SweepAxis axis;
        std::string error;
        ASSERT_TRUE(parseSweepAxis(base, text, axis, &error)) << error;
        ASSERT_TRUE(addSweepAxis(grid, axis));
    }
    ASSERT_EQ(grid.points(), 9u);
    SweepOptions options;
    options.threads = 2;
    const SweepTable whole = runSweep(base, grid, Shard{}, options);
    ASSERT_EQ(whole.rows(), 9u);
    // With two axes, columns 1 and 2 hold their values and the figures of the single detector
    // start at column 3.
    ASSERT_EQ(whole.columns.size(), 3u + detectorFigureNames().size());
    for (size_t r = 0; r < whole.rows(); ++r) {
        Scene point = base;
        // The value passes through text, so it needs the exact format. A lost digit would move the
        // bench slightly and break the exact comparisons below.
        ASSERT_TRUE(setField(point, 2, "angle", formatDoubleExact(whole.at(r, 1))));
        ASSERT_TRUE(setField(point, 4, "x", formatDoubleExact(whole.at(r, 2))));
        const BenchAnalysis a = analyzeBench(point, TraceSettings{}, true);
        const DetStats& st = a.detStats.at(5);
        EXPECT_EQ(whole.at(r, 3), st.power) << "row " << r;
        EXPECT_EQ(whole.at(r, 4), st.centroid) << "row " << r;
        EXPECT_EQ(whole.at(r, 5), st.fwhm) << "row " << r;
    }
    EXPECT_EQ(whole.at(8, 1), 135.5);
    EXPECT_EQ(whole.at(8, 2), 330);

    // Plain concatenation must equal the whole table, so whatever the CSV prints once may come
    // from one shard only.
    std::string joined;
    for (uint64_t i = 0; i < 4; ++i) {
        joined += sweepCsv(runSweep(base, grid, Shard{i, 4}, options));
    }
    EXPECT_EQ(joined, sweepCsv(whole));
}

// Guards rows that recorded the value asked for: a "100" row identical to the
// "200" row, with no word that the bench could not take 100 nm.
TEST(Sweep, RowsHoldTheValueStoredAndEachRepairIsReportedOnce) {
    const Scene base = foldBench();
    SweepGrid grid;
    for (const char* text : {"Source 1.wavelength=100:300:100", "Mirror 1.angle=134.5:135:0.5"}) {
        SweepAxis axis;
        ASSERT_TRUE(parseSweepAxis(base, text, axis));
        ASSERT_TRUE(addSweepAxis(grid, axis));
    }
    SweepOptions options;
    options.threads = 2;
    const SweepTable t = runSweep(base, grid, Shard{}, options);
    ASSERT_EQ(t.rows(), 6u);
    // The first axis changes slowest. Rows 0 and 1 asked for 100 and were stored as 200, rows 2
    // and 3 asked for 200, and rows 4 and 5 hold 300.
    for (size_t r = 0; r < t.rows(); ++r) {
        EXPECT_EQ(t.at(r, 1), r < 4 ? 200 : 300) << "row " << r;  // 100 nm is below the range
        Scene point = base;
        ASSERT_TRUE(setField(point, 1, "wavelength", formatDoubleExact(t.at(r, 1))));
        ASSERT_TRUE(setField(point, 2, "angle", formatDoubleExact(t.at(r, 2))));
        const BenchAnalysis a = analyzeBench(point, TraceSettings{}, true);
        EXPECT_EQ(t.at(r, 3), a.detStats.at(5).power) << "row " << r;
    }
    // Met at two points, said once.
    ASSERT_EQ(t.repairs.size(), 1u);
    EXPECT_EQ(sweepRepairText(t, t.repairs[0]), "Source 1.wavelength: 100 brought into range: 200");
}

TEST(DetectorFigures, SweepColumnsAreTheSweptFiguresOfTheTable) {
    const std::vector<std::string> names = detectorFigureNames();
    // The order matters too, since the sweep tests read power, centroid and width by column
    // number.
    EXPECT_EQ(names,
              (std::vector<std::string>{"power_mW", "centroid_mm", "fwhm_mm", "rmsWidth_mm", "beamDiameter_mm"}));
    // Sweeps skip the path figures, so no swept figure may read them.
    const Scene michelson = makeExample(ExampleId::Michelson);
    TraceWorkspace workspace;
    BenchAnalysis with, without;
    analyzeBench(michelson, TraceSettings{}, true, workspace, with);
    // The last argument turns the path figures off. Both runs share one workspace, so the second
    // also shows that nothing it needs is left over from the first.
    analyzeBench(michelson, TraceSettings{}, true, workspace, without, false);
    for (const auto& [id, stats] : with.detStats) {
        ASSERT_FALSE(stats.paths.empty());
        for (const DetectorFigure& f : kDetectorFigures)
            if (f.swept) {
                const double a = f.read(stats, with.beams, id), b = f.read(without.detStats.at(id), without.beams, id);
                // NaN is unequal to itself, so a figure missing on both sides needs its own test.
                EXPECT_TRUE(a == b || (std::isnan(a) && std::isnan(b))) << f.name;
            }
    }
    // A format belongs to a line of the text report.
    for (const DetectorFigure& f : kDetectorFigures)
        if (f.format) EXPECT_NE(f.label, nullptr) << f.name;
}

TEST(ElementFields, EveryFieldBelongsToKindsAndPercentagesAreFractions) {
    for (const FieldInfo& f : elementFields()) {
        EXPECT_NE(f.kinds, 0) << f.key;
        if (f.range) {
            EXPECT_EQ(f.kinds, f.range->kinds) << f.key;
        }
        if (f.percent) {
            // A percentage is stored as a fraction, so its range must end at 1. A percent field
            // without a range yields 0 here and fails.
            EXPECT_EQ(f.range ? f.range->max : 0, 1) << f.key;
        }
    }
    std::vector<std::string> flat;
    for (const FieldInfo& f : elementFields(ElemType::Mirror)) flat.push_back(f.key);
    for (const char* key : {"x", "angle", "size", "roc", "reflectivity", "mountWidth"})
        EXPECT_NE(std::find(flat.begin(), flat.end(), key), flat.end()) << key;
    for (const char* key : {"r1", "wavelength", "pixels"})
        EXPECT_EQ(std::find(flat.begin(), flat.end(), key), flat.end()) << key;
}

TEST(Sweep, CancelStopsAndLeavesUnreachedRowsEmpty) {
    const Scene base = foldBench();
    SweepGrid grid;
    SweepAxis axis;
    ASSERT_TRUE(parseSweepAxis(base, "Mirror 1.angle=100:170:0.01", axis));
    ASSERT_TRUE(addSweepAxis(grid, axis));
    SweepProgress progress;
    // Set before the sweep starts, so the 7001 points cannot all be traced first.
    progress.cancel = true;
    const SweepTable t = runSweep(base, grid, Shard{}, SweepOptions{}, &progress);
    EXPECT_TRUE(t.cancelled);
    EXPECT_EQ(t.rows(), grid.points());
    // With one axis the figures start at column 2. The axis value in column 1 is filled in even
    // for a row that was not traced.
    EXPECT_TRUE(std::isnan(t.at(t.rows() - 1, 2)));
    EXPECT_EQ(t.at(t.rows() - 1, 1), 170);
}

// A sweep borrows the process's trace threads: one that made a task arena of
// its own per call grew by 7 kB a sweep and slowed down as sweeps went on.
TEST(Sweep, ManySweepsKeepMemoryAndThreadsFlat) {
    const Scene base = foldBench();
    const SweepGrid grid = gridOf(base, "Mirror 1.angle=134:136:0.5");
    SweepOptions options;
    options.threads = 2;
    // Warms up first, so that threads and buffers made once are already in the baseline.
    for (int i = 0; i < 50; ++i) runSweep(base, grid, Shard{}, options);
    const long rssBefore = processStatus("VmRSS"), threadsBefore = processStatus("Threads");
    ASSERT_GT(rssBefore, 0);
    long threadsMost = threadsBefore;
    for (int i = 0; i < 3000; ++i) {
        ASSERT_EQ(runSweep(base, grid, Shard{}, options).rows(), 5u);
        if (i % 250 == 0) threadsMost = std::max(threadsMost, processStatus("Threads"));
    }
    // AddressSanitizer holds freed memory back, so resident size grows under it without a leak.
    // Otherwise the limit is 5 MB, while a loss of 7 kB a sweep would come to about 21 MB.
    if (!kAddressSanitizer) {
        EXPECT_LT(processStatus("VmRSS") - rssBefore, 5 * 1024) << "kB grown over 3 000 sweeps";
    }
    EXPECT_LE(threadsMost, threadsBefore + long(std::thread::hardware_concurrency())) << "threads";
}

// Sweeps from several threads at once, and a parallel trace beside them,
// share the arena's places without waiting on each other for good, and each
// sweep gives the table it gives alone.
TEST(Sweep, SweepsSideBySideGiveTheTableOfOne) {
    const Scene base = foldBench();
    const SweepGrid grid = gridOf(base, "Mirror 1.angle=134:136:0.05");
    const Scene fan = bench({at(makePreset(PresetId::Point), 100, 200), at(makePreset(PresetId::Biconvex), 200, 200)});
    const TraceResult fanAlone = trace(fan, TraceSettings{});
    ASSERT_GE(fanAlone.sourceRays, 16) << "enough rays for the parallel trace";
    for (int threads : {1, 2, 3}) {
        SCOPED_TRACE(threads);
        SweepOptions options;
        options.threads = threads;
        const std::string alone = sweepCsv(runSweep(base, grid, Shard{}, options));
        // Sized before the threads start and not resized after, so the reference each thread
        // writes through stays valid.
        std::vector<std::string> together(3);
        std::vector<std::thread> callers;
        for (std::string& out : together)
            callers.emplace_back([&] { out = sweepCsv(runSweep(base, grid, Shard{}, options)); });
        size_t fanSegments = 0;
        // Runs on this thread while the three callers sweep, so both kinds of work compete for the
        // same places.
        for (int i = 0; i < 20; ++i) fanSegments = trace(fan, TraceSettings{}).segments.size();
        // The joins must come before the comparison, as the strings are still being written until
        // then.
        for (std::thread& t : callers) t.join();
        for (const std::string& out : together) EXPECT_EQ(out, alone);
        EXPECT_EQ(fanSegments, fanAlone.segments.size());
    }
}

}  // namespace
}  // namespace lf
