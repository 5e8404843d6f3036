/*
 * Checks the one-line polarization summary, first on hand-made detector figures and then on traced
 * example benches. The table test sets the figures directly to reach each threshold and rounding
 * case. The bench tests trace a whole scene, analyze one detector and compare both the numbers and
 * the wording with what Malus's law and the wave plates predict. They find elements by fixed ids,
 * so they depend on how the examples number their parts.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/analysis/detector.h"
#include "core/model/examples.h"
#include "core/model/polarization.h"
#include "core/report/polarization_text.h"
#include "core/trace/trace.h"

namespace lf {
namespace {

constexpr double kDegree = 3.14159265358979323846 / 180;

// Marks the figures as valid. A default DetStats without that mark reads "-", as the first table
// case shows.
DetStats pol(double dop, double s3, double angle, double ellipticity) {
    DetStats s;
    s.polValid = true;
    s.dop = dop;
    s.s3 = s3;
    s.ellipseAngle = angle;
    s.ellipticity = ellipticity;
    return s;
}

TEST(PolarizationText, SummaryLines) {
    struct Case {
        const char* name;
        DetStats stats;
        std::string expected;
    };
    // The cases sit on both sides of each limit. Circular is judged by s3 relative to dop: 0.476 /
    // 0.5 = 0.952 passes 0.95, while 0.474 / 0.5 = 0.948 does not. The sign of s3 gives the hand,
    // positive for right. Halves of a percent round up, so 12.5 reads 13 and 62.5 reads 63, where
    // rounding to even would give 12 and 62.
    const Case cases[] = {
        {"no light", DetStats{}, "-"},
        {"unpolarized", pol(0.0, 0, 0, 0), "Unpolarized"},
        {"just under 5 %", pol(0.0499, 0, 30, 0), "Unpolarized"},
        {"5 % is polarized", pol(0.05, 0, 30, 0), "Linear 30\u00b0  (5% polarized)"},
        {"linear along x", pol(1, 0, 0, 0), "Linear 0\u00b0  (100% polarized)"},
        {"linear vertical", pol(1, 0, 90, 0), "Linear 90\u00b0  (100% polarized)"},
        {"linear, ellipticity just under 3", pol(0.8, 0.1, -45, 2.99), "Linear -45\u00b0  (80% polarized)"},
        {"elliptical at 3 degrees", pol(0.8, 0.1, 12.4, 3), "Elliptical, axis 12\u00b0  (80% polarized)"},
        {"elliptical, other hand", pol(0.9, -0.3, 60.6, -10), "Elliptical, axis 61\u00b0  (90% polarized)"},
        {"right circular", pol(1, 1, 0, 45), "Right circular  (100% polarized)"},
        {"nearly circular reads left", pol(0.999, -0.99, 10, -40), "Left circular  (100% polarized)"},
        {"circular threshold is 0.95 of dop", pol(0.5, 0.476, 0, 20), "Right circular  (50% polarized)"},
        {"below the circular threshold", pol(0.5, 0.474, 0, 20), "Elliptical, axis 0\u00b0  (50% polarized)"},
        {"half percent rounds up", pol(0.125, 0, 0, 0), "Linear 0\u00b0  (13% polarized)"},
        {"another half rounds up", pol(0.625, 0, 0, 0), "Linear 0\u00b0  (63% polarized)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(describePolarization(c.stats), c.expected);
    }
}

// What a detector of an example bench reads.
DetStats read(const Scene& scene, int detectorId) {
    // Each call traces the whole bench again, so a change to the scene shows in the next read. The
    // id must belong to an element with recorded hits, since find is dereferenced unchecked and at
    // throws on a missing key.
    TraceResult traced = trace(scene, TraceSettings{});
    return analyzeDetector(scene, *scene.find(detectorId), traced.hits.at(detectorId), true);
}

// Orientations are the same modulo 180 degrees.
double angleApart(double a, double b) { return std::fabs(std::remainder(a - b, 180.0)); }

// The size test comes first because the unsigned subtraction would wrap for a tail longer than the
// text.
bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

TEST(PolarizationText, SplitterAndAnalyzerFollowMalus) {
    // The splitter reflects vertical light into the analyzer arm and transmits
    // the same power, horizontal, to the other detector.
    const double polT = 0.9, extinction = 1e-4;
    for (double axis : {90.0, 60.0, 45.0, 30.0}) {
        SCOPED_TRACE("analyzer at " + std::to_string(axis));
        Scene scene = makeExample(ExampleId::SimplePolarization);
        scene.find(3)->axisDeg = axis;
        DetStats sArm = read(scene, 4), pArm = read(scene, 5);

        EXPECT_EQ(describePolarization(pArm), "Linear 0\u00b0  (100% polarized)");
        // Malus's law counted from vertical, the direction of the light in this arm. With the axis
        // at 60 the offset is 30 degrees, so the ratio is 0.9 * (0.75 + 0.0001 * 0.25), about
        // 0.675.
        double c = std::cos((axis - 90) * kDegree), sn = std::sin((axis - 90) * kDegree);
        EXPECT_NEAR(sArm.power / pArm.power, polT * (c * c + extinction * sn * sn), 1e-9);
        // Linear along the analyzer, pulled toward vertical by its leak.
        EXPECT_NEAR(sArm.dop, 1, 1e-9);
        // The leak of 1e-4 in power is 0.01 in amplitude. At axis 30, 60 degrees off vertical, it
        // turns the light by atan(0.01 * tan 60), about 0.99 degrees, which the limit of 1.2
        // leaves room for.
        EXPECT_LT(angleApart(sArm.ellipseAngle, axis), 1.2);
        EXPECT_EQ(describePolarization(sArm).rfind("Linear ", 0), 0u) << describePolarization(sArm);
        EXPECT_TRUE(endsWith(describePolarization(sArm), "(100% polarized)"));
    }
}

TEST(PolarizationText, WavePlatesAndSplitter) {
    Scene scene = makeExample(ExampleId::PolarizationOptics);
    // The half-wave plate turns the laser's 0 degrees to 45: half the power each way.
    DetStats sArm = read(scene, 4), pArm = read(scene, 7);
    double laser = scene.find(1)->power_mW;
    EXPECT_NEAR(sArm.power, laser / 2, 1e-3 * laser);
    EXPECT_EQ(describePolarization(sArm), "Linear 90\u00b0  (100% polarized)");
    // The quarter-wave plate makes that circular; the vertical analyzer passes half of it.
    EXPECT_NEAR(pArm.power, laser / 2 * 0.5 * scene.find(6)->polT, 1e-3 * laser);
    EXPECT_LT(angleApart(pArm.ellipseAngle, 90), 1);
    EXPECT_EQ(describePolarization(pArm), "Linear 90\u00b0  (100% polarized)");

    // The scene changes from here on, so pArm and the analyzer's polT have to be read before this
    // line.
    scene.remove(6);  // without the analyzer
    DetStats circular = read(scene, 7);
    EXPECT_NEAR(circular.power, laser / 2, 1e-3 * laser);
    // Either hand passes, both here through fabs and in the ending compared below.
    EXPECT_GT(std::fabs(circular.s3), 0.999);
    EXPECT_TRUE(endsWith(describePolarization(circular), " circular  (100% polarized)"))
        << describePolarization(circular);
}

}  // namespace
}  // namespace lf
