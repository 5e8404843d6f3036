/*
 * Checks the one-line text that describePolarization makes from detector statistics, with cases
 * placed on both sides of each threshold.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/detector.h"
#include "core/polarization.h"

namespace lf {
namespace {

// Marks the statistics as valid; the "no light" case skips this helper and must read "-".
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
    // The circular limit scales with dop: at 0.5 it is 0.475, so an s3 of 0.476 is circular and
    // 0.474 elliptical. The sign of s3 picks the hand. The fractions 0.125 and 0.625 are exact in
    // binary, so 12.5 and 62.5 are true halves; rounding to even would print 12 and 62 instead of
    // 13 and 63.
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

}  // namespace
}  // namespace lf
