/*
 * Checks refract, reflect, gratingOrder and fresnel against closed-form optics, with no scene or
 * tracer involved. Directions are built as vectors from angles or sines, passed in with a normal
 * and two indices or with grating data, and the result is compared with the law worked out
 * separately in the test. Refraction and grating calls answer with a bool and write the direction
 * through their last argument, so the tests look at both. The tests share constants and one helper
 * but no changing state, so their order does not matter.
 */
#include "core/base/optics_laws.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace lf {
namespace {

constexpr double kDeg = M_PI / 180;

// The angle is counted from +x, the direction of travel through the surface, so against kNormal it
// is also the signed angle of incidence: 30 gives (0.866, 0.5).
Vec2 atIncidence(double deg) { return {std::cos(deg * kDeg), std::sin(deg * kDeg)}; }

// Below, the surface normal is -x and light travels along +x, from index n1 into n2.
const Vec2 kNormal{-1, 0};

TEST(OpticsLaws, SnellAtKnownAngles) {
    const struct {
        const char* what;
        double n1, n2, incidenceDeg, refractedDeg;
    } cases[] = {
        {"normal incidence", 1, 1.5, 0, 0},
        {"air into glass at 30 degrees", 1, 1.5, 30, std::asin(0.5 / 1.5) / kDeg},
        {"glass into air, back to 30 degrees", 1.5, 1, std::asin(0.5 / 1.5) / kDeg, 30},
        {"equal indices go straight on", 1.5, 1.5, 50, 50},
        {"water into glass below the axis", 1.333, 1.5, -45, -std::asin(1.333 * std::sin(45 * kDeg) / 1.5) / kDeg},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Vec2 d = atIncidence(c.incidenceDeg);
        // Starts far from unit length (about 9.9), so a call that returns true without writing a
        // result fails the length check.
        Vec2 out{7, 7};
        ASSERT_TRUE(refract(d, kNormal, c.n1, c.n2, out));
        EXPECT_NEAR(length(out), 1, 1e-15);
        EXPECT_NEAR(std::atan2(out.y, out.x) / kDeg, c.refractedDeg, 1e-12);
        // n1 sin(i) = n2 sin(r), with the signs of the tangential components.
        EXPECT_NEAR(c.n1 * cross(kNormal, d), c.n2 * cross(kNormal, out), 1e-15);
    }
}

TEST(OpticsLaws, RefractionIsReversible) {
    for (double n2 : {1.0, 1.33, 1.5168, 2.4}) {
        // Runs from -89 to 86.2 and passes from -1.4 to 5.9, so both signs are covered while exact
        // normal incidence is left to the Snell cases.
        for (double deg = -89; deg <= 89; deg += 7.3) {
            SCOPED_TRACE("n2 " + std::to_string(n2) + " incidence " + std::to_string(deg));
            const Vec2 d = atIncidence(deg);
            Vec2 in, back;
            // Going from index 1 into an equal or higher index cannot reflect totally, and the way
            // back then starts within the critical angle, so both calls must succeed.
            ASSERT_TRUE(refract(d, kNormal, 1, n2, in));
            // The refracted ray sent back meets the surface from the other side.
            ASSERT_TRUE(refract(-in, -kNormal, n2, 1, back));
            EXPECT_NEAR(back.x, -d.x, 1e-12);
            EXPECT_NEAR(back.y, -d.y, 1e-12);
        }
    }
}

TEST(OpticsLaws, TotalInternalReflectionStartsAtTheCriticalAngle) {
    for (double n1 : {1.33, 1.5168, 2.4}) {
        SCOPED_TRACE("n1 " + std::to_string(n1));
        // Snell's law with the refracted ray at 90 degrees gives sin(critical) = 1/n1, about 41.2
        // degrees for 1.5168.
        const double critical = std::asin(1 / n1) / kDeg;
        Vec2 out;
        ASSERT_TRUE(refract(atIncidence(critical - 1e-6), kNormal, n1, 1, out));
        // The component along the normal falls as the square root of the remaining angle: 1e-6
        // degrees short of critical still leaves about 2e-4 for index 1.5168, which is why the
        // tolerance is this loose.
        EXPECT_NEAR(out.x, 0, 1e-3) << "leaves grazing the surface";
        EXPECT_FALSE(refract(atIncidence(critical + 1e-6), kNormal, n1, 1, out));
        EXPECT_FALSE(refract(atIncidence(-critical - 1e-6), kNormal, n1, 1, out));
        // Into the denser medium there is no critical angle.
        EXPECT_TRUE(refract(atIncidence(89.9), kNormal, 1, n1, out));
    }
}

TEST(OpticsLaws, ReflectionMirrorsTheNormalComponent) {
    // A normal off both axes makes both components take part; the directions below go right round
    // it and so strike the surface from either side.
    const Vec2 N = atIncidence(-150);
    for (double deg = 0; deg < 360; deg += 17) {
        SCOPED_TRACE("direction " + std::to_string(deg));
        const Vec2 d = atIncidence(deg);
        const Vec2 r = reflect(d, N);
        EXPECT_NEAR(dot(r, N), -dot(d, N), 1e-15);
        EXPECT_NEAR(cross(N, r), cross(N, d), 1e-15);
        // A mirror is its own inverse, so the second reflection has to restore the original
        // direction, length included.
        const Vec2 twice = reflect(r, N);
        EXPECT_NEAR(length(twice - d), 0, 1e-15);
    }
}

TEST(OpticsLaws, GratingEquationByHand) {
    // sin(theta_m) = sin(theta_i) + m * lambda * lines per mm, lambda in mm.
    const struct {
        const char* what;
        double sinIn;
        int m;
        double linesPerMm, lambdaNm;
        // Where this is false, sinOut is a filler that is not compared. At 600 lines per mm and
        // 550 nm one order adds 600 * 550e-6 = 0.33, so order 3 gives 0.99 and propagates, while
        // 700 nm gives 1.26, which is no sine.
        bool propagates;
        double sinOut;
    } cases[] = {
        {"600/mm, 550 nm, order +1", 0, 1, 600, 550, true, 0.33},
        {"600/mm, 550 nm, order -2", 0, -2, 600, 550, true, -0.66},
        {"600/mm, 550 nm, order +3 still propagates", 0, 3, 600, 550, true, 0.99},
        {"600/mm, 700 nm, order +3 does not", 0, 3, 600, 700, false, 0},
        {"zero order keeps the incidence", 0.4, 0, 1200, 500, true, 0.4},
        {"oblique, 1200/mm, 500 nm, order -1", 0.5, -1, 1200, 500, true, -0.1},
        {"oblique, pushed past grazing", 0.5, 1, 1200, 500, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The cosine is rebuilt as the positive root, so the light travels towards +x and y
        // carries the sine of the angle.
        const Vec2 d{std::sqrt(1 - c.sinIn * c.sinIn), c.sinIn};
        Vec2 out{7, 7};
        ASSERT_EQ(gratingOrder(d, c.m, c.linesPerMm, c.lambdaNm, false, out), c.propagates);
        if (!c.propagates) continue;
        EXPECT_NEAR(out.y, c.sinOut, 1e-12);
        EXPECT_NEAR(length(out), 1, 1e-15);
    }
}

TEST(OpticsLaws, GratingOrderDirections) {
    const struct {
        const char* what;
        // The grazing rows have x = 0 with y = 0.5, which is not a unit vector. They pin down that
        // the result follows from y alone and that a zero x counts as travelling towards +x.
        Vec2 d;
        int m;
        double g, lambda;
        bool reflective, propagates;
        Vec2 out;
    } cases[] = {
        {"transmitted first order", {1, 0}, 1, 600, 550, false, true, {std::sqrt(1 - 0.33 * 0.33), 0.33}},
        {"reflected first order", {1, 0}, 1, 600, 550, true, true, {-std::sqrt(1 - 0.33 * 0.33), 0.33}},
        {"minus first order", {1, 0}, -1, 600, 550, false, true, {std::sqrt(1 - 0.33 * 0.33), -0.33}},
        {"arriving from behind", {-1, 0}, 0, 600, 550, false, true, {-1, 0}},
        {"reflected from behind", {-1, 0}, 0, 600, 550, true, true, {1, 0}},
        {"grazing, transmitted", {0, 0.5}, 0, 600, 550, false, true, {std::sqrt(0.75), 0.5}},
        {"grazing, reflected", {0, 0.5}, 0, 600, 550, true, true, {-std::sqrt(0.75), 0.5}},
        {"evanescent at 2000 lines/mm", {1, 0}, 1, 2000, 550, false, false, {7, 7}},
        {"exactly grazing order", {1, 0}, 1, 1000, 1000, false, false, {7, 7}},
    };
    for (const auto& c : cases) {
        // Compared after a false return too: the evanescent and exactly grazing rows expect (7,
        // 7), so a failed call must leave the output untouched.
        Vec2 out{7, 7};
        EXPECT_EQ(gratingOrder(c.d, c.m, c.g, c.lambda, c.reflective, out), c.propagates) << c.what;
        EXPECT_NEAR(out.x, c.out.x, 1e-12) << c.what;
        EXPECT_NEAR(out.y, c.out.y, 1e-12) << c.what;
    }
}

// Fresnel's reflectances against the textbook forms: ((n1 - n2)/(n1 + n2))^2
// square on, Rs = sin^2(i - t)/sin^2(i + t) and Rp = tan^2(i - t)/tan^2(i + t)
// elsewhere, Rp = 0 at Brewster's angle, and total reflection past the
// critical angle.
TEST(OpticsLaws, FresnelReflectanceClosedForms) {
    const struct {
        const char* what;
        double n1, n2, incidenceDeg;
    } cases[] = {
        {"air into glass, square on", 1, 1.5168, 0},
        {"glass into air, square on", 1.5168, 1, 0},
        {"air into a high index, square on", 1, 4, 0},
        {"air into glass at 30 degrees", 1, 1.5168, 30},
        {"air into glass at 70 degrees", 1, 1.5168, 70},
        {"glass into air at 30 degrees", 1.5168, 1, 30},
        {"air into glass at Brewster's angle", 1, 1.5168, std::atan(1.5168) / kDeg},
        {"glass into air at Brewster's angle", 1.5168, 1, std::atan(1 / 1.5168) / kDeg},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const double i = c.incidenceDeg * kDeg;
        const FresnelR f = fresnel(c.n1, c.n2, std::cos(i));
        // At zero incidence the sine and tangent quotients below become 0/0, so the square-on form
        // takes their place; for 1 and 1.5168 it gives about 0.042 for both polarizations.
        if (c.incidenceDeg == 0) {
            const double R = std::pow((c.n1 - c.n2) / (c.n1 + c.n2), 2);
            EXPECT_NEAR(f.Rs(), R, 1e-15);
            EXPECT_NEAR(f.Rp(), R, 1e-15);
            continue;
        }
        // Snell's law gives the refracted angle. The glass-to-air rows stay at about 33.4 degrees
        // or less, below the critical 41.2, so the arcsine has a valid argument.
        const double t = std::asin(c.n1 * std::sin(i) / c.n2);
        EXPECT_NEAR(f.Rs(), std::pow(std::sin(i - t) / std::sin(i + t), 2), 1e-14);
        EXPECT_NEAR(f.Rp(), std::pow(std::tan(i - t) / std::tan(i + t), 2), 1e-14);
        // At Brewster's angle i + t is 90 degrees and the tangent below the fraction line grows
        // huge, so Rp vanishes while Rs stays near 0.155. Cases are picked by their text, so
        // renaming a row can drop this check.
        if (std::string(c.what).find("Brewster") != std::string::npos) {
            EXPECT_NEAR(f.Rp(), 0, 1e-28);
            EXPECT_GT(f.Rs(), 0.1);
        }
    }
    // Past the critical angle both polarizations reflect wholly.
    const FresnelR tir = fresnel(1.5168, 1, std::cos(50 * kDeg));
    // Compared exactly, without a tolerance, so total reflection has to come out as 1 to the last
    // bit.
    EXPECT_EQ(tir.Rs(), 1);
    EXPECT_EQ(tir.Rp(), 1);
}

}  // namespace
}  // namespace lf
