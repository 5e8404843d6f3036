/*
 * Checks tolerance runs from text to yield. Texts are parsed and resolved against a scene into
 * fields, runTolerance fills a table with one row per run, and summarizeTolerance reduces that
 * table to column statistics and a pass count. The tables must repeat bit for bit for one seed,
 * however the runs are split, while the statistics are held against a closed formula and a small
 * hand-worked table.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "core/align/tolerance.h"
#include "core/align/tolerance_summary.h"
#include "core/model/element_fields.h"
#include "core/model/layout_file.h"

namespace lf {
namespace {

Scene fold() {
    Scene s;
    EXPECT_TRUE(loadScene(s, std::string(LF_TEST_DATA) + "/two_mirror_fold.lfl"));
    return s;
}

// Keeps the order of the texts, which matters: where two match the same field, the later one wins.
std::vector<ToleranceField> fieldsOf(const Scene& s, std::initializer_list<const char*> texts) {
    std::vector<Tolerance> tolerances;
    for (const char* t : texts) {
        Tolerance tolerance;
        EXPECT_TRUE(parseTolerance(t, tolerance)) << t;
        tolerances.push_back(tolerance);
    }
    std::vector<ToleranceField> fields;
    std::string error;
    EXPECT_TRUE(resolveTolerances(s, tolerances, fields, &error)) << error;
    return fields;
}

// NaN equals NaN: a dark figure reads NaN in every table alike.
bool sameCells(const std::vector<double>& a, const std::vector<double>& b) {
    // Comparing bytes allows no rounding difference at all, and would even tell 0.0 from -0.0.
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

TEST(Tolerance, TextsReadTheirSpreadAndUnit) {
    struct Case {
        const char* text;
        const char* pattern;
        const char* field;
        Spread spread;
        double amount;  // in the field's unit
    };
    // Amounts are converted to the field's own unit, degrees or millimetres: 0.5 mrad becomes
    // about 0.0286 degrees, 20 um becomes 0.02 mm and 0.01 in becomes 0.254 mm. A number without a
    // unit is taken as it stands, and a text that names no spread is normal.
    const Case cases[] = {
        {"Mirror*.angle=0.5mrad", "Mirror*", "angle", Spread::Normal, 0.5e-3 * 180 / M_PI},
        {"*.x=uniform:0.1mm", "*", "x", Spread::Uniform, 0.1},
        {"Lens 1.y = normal:20um", "Lens 1", "y", Spread::Normal, 0.02},
        {"Source 1.angle=0.01", "Source 1", "angle", Spread::Normal, 0.01},
        {"Mirror 1.x=0.01in", "Mirror 1", "x", Spread::Normal, 0.254},
    };
    for (const Case& c : cases) {
        Tolerance s;
        std::string error;
        ASSERT_TRUE(parseTolerance(c.text, s, &error)) << c.text << ": " << error;
        EXPECT_EQ(s.pattern, c.pattern) << c.text;
        EXPECT_EQ(s.field, c.field) << c.text;
        EXPECT_EQ(s.spread, c.spread) << c.text;
        EXPECT_NEAR(s.amount, c.amount, 1e-15) << c.text;
    }
    // Refused in turn: a length for an angle, a negative amount, two fields that take no
    // tolerance, a missing amount, another such field, and text that is no number.
    for (const char* bad : {"Mirror 1.angle=1mm", "Mirror 1.angle=-1", "Mirror 1.name=1", "Mirror 1.colour=1",
                            "Mirror 1.angle", "Mirror 1.rays=2", "Mirror 1.x=abc"}) {
        Tolerance s;
        std::string error;
        EXPECT_FALSE(parseTolerance(bad, s, &error)) << bad;
        EXPECT_FALSE(error.empty()) << bad;
    }
    const Scene s = fold();
    EXPECT_EQ(fieldsOf(s, {"Mirror*.angle=1mrad"}).size(), 2u);
    // The wildcard gives one x field per element, five in all. The second text replaces the amount
    // in Mirror 2's field instead of adding a sixth.
    const std::vector<ToleranceField> f = fieldsOf(s, {"*.x=0.2mm", "Mirror 2.x=0.05mm"});
    ASSERT_EQ(f.size(), 5u);
    EXPECT_EQ(f[2].column, "Mirror 2.x");
    EXPECT_EQ(f[2].amount, 0.05);  // the later tolerance wins
    std::vector<ToleranceField> none;
    std::string error;
    // A pattern that matches nothing is an error, not an empty list, so a mistyped name cannot
    // pass for a bench without spread.
    EXPECT_FALSE(resolveTolerances(s, {Tolerance{"Prism*", "x", Spread::Normal, 1}}, none, &error));
    EXPECT_EQ(error, "no element matching \"Prism*\" has the field x");
}

TEST(Tolerance, SameSeedSameTableOnAnyThreadsAndShards) {
    const Scene s = fold();
    const std::vector<ToleranceField> fields = fieldsOf(s, {"Mirror*.angle=0.5mrad", "*.x=0.1mm"});
    constexpr uint64_t kRuns = 300;
    SweepOptions one;
    one.threads = 1;
    // The single-thread, unsharded table is the reference for the comparisons below.
    const SweepTable whole = runTolerance(s, fields, kRuns, 1, Shard{}, one);
    ASSERT_EQ(whole.rows(), kRuns);
    SweepOptions two;
    two.threads = 2;
    EXPECT_TRUE(sameCells(runTolerance(s, fields, kRuns, 1, Shard{}, two).cells, whole.cells));
    // 300 runs split evenly into 3 shards of 100 but not into 7, so unequal shares are covered
    // too. Joining the parts in shard order must restore the row order.
    for (uint64_t count : {3, 7}) {
        std::vector<double> joined;
        for (uint64_t i = 0; i < count; ++i) {
            const SweepTable part = runTolerance(s, fields, kRuns, 1, Shard{i, count}, two);
            joined.insert(joined.end(), part.cells.begin(), part.cells.end());
        }
        EXPECT_TRUE(sameCells(joined, whole.cells)) << count << " shards";
    }
    // Another seed must change the table; otherwise the equalities above would hold even if the
    // seed were ignored.
    EXPECT_FALSE(sameCells(runTolerance(s, fields, kRuns, 2, Shard{}, two).cells, whole.cells));
    // Runs start from the bench: the stored values scatter about its own.
    const size_t angle = 1;
    ASSERT_EQ(whole.columns[angle], "Mirror 1.angle");
    // Even run 0 is perturbed, so the table holds no nominal row. Five deviations are about 0.14
    // degrees either side of 135.
    EXPECT_NE(whole.at(0, angle), 135);
    EXPECT_NEAR(whole.at(0, angle), 135, 5 * 0.5e-3 * 180 / M_PI);
}

TEST(Tolerance, YieldOfOneTiltedMirrorIsTheNormalProbability) {
    // Without the lens the spot moves 2·L·δθ for a tilt δθ of the last
    // mirror, L = 180 mm: a window of ±2 deviations of the spot passes
    // erf(2/√2) of the runs.
    Scene s = fold();
    s.remove(findElement(s, "Lens 1")->id);
    constexpr double kSigma_mrad = 0.1;
    // In numbers, the spot's deviation is 2 · 180 · 0.0001 = 0.036 mm and the half-width of the
    // window 0.072 mm.
    const double spot = 2 * 180 * kSigma_mrad * 1e-3, window = 2 * spot;
    const std::vector<ToleranceField> fields = fieldsOf(s, {"Mirror 2.angle=0.1mrad"});
    const SweepTable table = runTolerance(s, fields, 10000, 1, Shard{}, SweepOptions{});
    // With no fields nothing is perturbed, so a single run reads the centroid of the bench as it
    // stands, about which the window is centred.
    const SweepTable still = runTolerance(s, {}, 1, 1, Shard{}, SweepOptions{});
    // Column 0 is the run number and column 1 the power.
    const double centre = still.at(0, 1 + 1);  // the detector's centroid, after its power
    ASSERT_EQ(still.columns[2], "Detector 1.centroid_mm");
    std::vector<PassRule> rules(2);
    // A run passes only if it meets both rules, which together bound the spot on either side.
    // std::to_string keeps six decimals, a rounding far below the window's width.
    ASSERT_TRUE(parsePassRule("Detector 1.centroid_mm>" + std::to_string(centre - window), rules[0]));
    ASSERT_TRUE(parsePassRule("Detector 1.centroid_mm <= " + std::to_string(centre + window), rules[1]));
    ToleranceSummary summary;
    ASSERT_TRUE(summarizeTolerance(table, rules, summary));
    const double expected = std::erf(2 / std::sqrt(2.0));
    // The expected yield is about 0.954. Over 10000 runs its statistical error is about 0.002, so
    // the 1 % margin leaves room for chance.
    EXPECT_NEAR(summary.yield(), expected, 0.01 * expected);
    // The summary leaves out the run column, so its indices are one below the table's: 0 is the
    // mirror angle, 1 the power and 2 the centroid.
    const ColumnSummary& spotSummary = summary.columns[2];
    EXPECT_EQ(spotSummary.column, "Detector 1.centroid_mm");
    EXPECT_NEAR(spotSummary.stdDev, spot, 0.03 * spot);
    // The factor 0.18 / π turns milliradians into degrees, the unit of the angle column.
    EXPECT_NEAR(summary.columns[0].stdDev, kSigma_mrad * 0.18 / M_PI, 0.03 * kSigma_mrad * 0.18 / M_PI);
}

TEST(ToleranceSummary, PercentilesAndRules) {
    SweepTable t;
    t.columns = {"run", "D.power_mW"};
    // Cells are stored row by row, here a run number of 0 and then the value; the values are
    // unsorted on purpose of the percentiles.
    for (double v : {3.0, 1.0, 5.0, 2.0, 4.0}) t.cells.insert(t.cells.end(), {0, v});
    std::vector<PassRule> rules(1);
    ASSERT_TRUE(parsePassRule("D.power_mW>=4", rules[0]));
    ToleranceSummary s;
    ASSERT_TRUE(summarizeTolerance(t, rules, s));
    const ColumnSummary& c = s.columns.at(0);
    EXPECT_EQ(c.mean, 3);
    // The squared deviations from 3 sum to 10, divided by n − 1 = 4.
    EXPECT_DOUBLE_EQ(c.stdDev, std::sqrt(2.5));
    // Percentiles interpolate between sorted values: 5 % of the way along the four gaps is 0.2, so
    // 1 + 0.2 = 1.2, and 95 % is 3.8, giving 4.8.
    EXPECT_DOUBLE_EQ(c.p5, 1.2);
    EXPECT_EQ(c.p50, 3);
    EXPECT_DOUBLE_EQ(c.p95, 4.8);
    // The values 4 and 5 pass, the limit itself included: 2 of 5 runs.
    EXPECT_EQ(s.passed, 2u);
    EXPECT_DOUBLE_EQ(s.yield(), 0.4);
    std::string error;
    EXPECT_FALSE(summarizeTolerance(t, {PassRule{"D.fwhm_mm", ">", 1}}, s, &error));
    EXPECT_EQ(error, "the rule's column \"D.fwhm_mm\" is not in the table");
    // Missing in turn are the operator, the limit and the column; the last has text after its
    // number.
    for (const char* bad : {"D.power_mW", "D.power_mW>", ">4", "D.power_mW>4x"}) {
        PassRule r;
        EXPECT_FALSE(parsePassRule(bad, r)) << bad;
    }
}

}  // namespace
}  // namespace lf
