#include <gtest/gtest.h>

#include <cmath>

#include "core/analysis/bench_analysis.h"
#include "core/analysis/detector_figures.h"
#include "core/analysis/path_figures.h"
#include "core/base/units.h"
#include "core/model/catalog.h"
#include "core/model/examples.h"
#include "support/builders.h"

using namespace lf;
using namespace lf::testing;

namespace {

constexpr double c = kLightMmPerFs;

// A one-ray laser along +x from x = 50 at this wavelength.
Element laser(double wavelength) {
    Element e = at(source(SourceKind::Laser, 1), 50, 200);
    e.wavelength = wavelength;
    e.power_mW = 1;
    e.coherent = true;
    return e;
}

// A flat plate of N-BK7 (a meniscus of equal, vast radii), square to the beam at x.
Element plate(double x, double thickness) {
    Element e = at(lens(LensShape::Meniscus, 1e7, 1e7, thickness), x, 200);
    e.size = 25;
    return e;
}

Element detectorAt(double x, double y, double size = 20) {
    Element e = elementAt(ElemType::Detector, x, y, 180);
    e.size = size;
    return e;
}

const std::vector<DetectorPath>& pathsOn(const BenchAnalysis& a, int detectorId) {
    return a.detStats.at(detectorId).paths;
}

// Group index and GDD per mm of a glass from its Sellmeier terms, by hand:
// n_g = n − λ dn/dλ, GDD/L = λ³/(2π c²) d²n/dλ².
void sellmeierDispersion(const Glass& g, double lambdaNm, double& n, double& ng, double& gddPerMm) {
    auto index = [&](double um) {
        double n2 = 1;
        for (int i = 0; i < 3; ++i) n2 += g.B[i] * um * um / (um * um - g.C[i]);
        return std::sqrt(n2);
    };
    const double um = lambdaNm * 1e-3, h = 1e-3;
    n = index(um);
    const double d1 = (index(um + h) - index(um - h)) / (2 * h);                 // per µm
    const double d2 = (index(um + h) - 2 * n + index(um - h)) / (h * h);         // per µm²
    ng = n - um * d1;
    const double lambdaMm = lambdaNm * 1e-6;
    gddPerMm = lambdaMm * lambdaMm * lambdaMm / (2 * kPi * c * c) * d2 * 1e6;  // d²n/dλ² in per mm²
}

}  // namespace

// A glass plate in the beam: the path, optical path, group delay and GDD
// against n·t and the glass's own dispersion.
TEST(PathFigures, GlassPlateClosedForms) {
    const struct {
        double wavelength, thickness;
    } cases[] = {{800, 10}, {632.8, 5}, {1064, 20}};
    for (const auto& k : cases) {
        SCOPED_TRACE(std::to_string(k.wavelength) + " nm, " + std::to_string(k.thickness) + " mm");
        Scene s = bench({laser(k.wavelength), plate(200, k.thickness), detectorAt(400, 200)});
        const BenchAnalysis a = analyzeBench(s, TraceSettings{}, true);
        const std::vector<DetectorPath>& paths = pathsOn(a, 3);
        ASSERT_EQ(paths.size(), 1u);
        const DetectorPath& p = paths[0];
        double n = 0, ng = 0, gddPerMm = 0;
        sellmeierDispersion(glassCatalog()[0], k.wavelength, n, ng, gddPerMm);
        EXPECT_NEAR(p.length_mm, 350, 1e-9);
        EXPECT_NEAR(p.opl_mm, 350 - k.thickness + n * k.thickness, 1e-6);
        const double delay_fs = (350 - k.thickness + ng * k.thickness) / c;
        EXPECT_NEAR(p.groupDelay_ps * 1e3, delay_fs, 1e-3 * (ng - 1) * k.thickness / c);
        EXPECT_NEAR(p.gdd_fs2, gddPerMm * k.thickness, 0.01 * gddPerMm * k.thickness);
        ASSERT_EQ(p.stops.size(), 2u);
        EXPECT_EQ(p.stops[0].elementId, 2);
        EXPECT_NEAR(p.stops[0].length_mm, 150 - k.thickness / 2, 1e-9);
    }
    // The textbook figure for 10 mm of N-BK7 at 800 nm: 446 fs².
    Scene s = bench({laser(800), plate(200, 10), detectorAt(400, 200)});
    EXPECT_NEAR(pathsOn(analyzeBench(s, TraceSettings{}, true), 3)[0].gdd_fs2, 446, 4.46);
}

// Two parallel transmission gratings, orders −1 then +1: the pair's GDD is
// Treacy's −λ³L / (2π c² d² cos³θ), L the gratings' separation.
TEST(PathFigures, GratingPairMatchesTreacy) {
    const double lambda = 800, lines = 600, L = 50;
    const double d = 1 / lines, lambdaMm = lambda * 1e-6;
    const double theta = std::asin(lambdaMm / d);
    const double expected = -lambdaMm * lambdaMm * lambdaMm * L / (2 * kPi * c * c * d * d * std::pow(std::cos(theta), 3));
    auto grating = [&](double x) {
        Element g = elementAt(ElemType::Grating, x, 200);
        g.gratingReflective = false;
        g.linesPerMm = lines;
        g.maxOrder = 1;
        g.eff[0] = 0;
        g.eff[1] = 0.5;
        g.size = 200;
        return g;
    };
    // Only the beam that left the first grating downward and came back parallel lands.
    Scene s = bench({laser(lambda), grating(100), grating(100 + L), detectorAt(200 + L, 200 - L * std::tan(theta), 10)});
    const BenchAnalysis a = analyzeBench(s, TraceSettings{}, true);
    const std::vector<DetectorPath>& paths = pathsOn(a, 4);
    ASSERT_EQ(paths.size(), 1u);
    EXPECT_NEAR(paths[0].gdd_fs2, expected, 0.01 * std::fabs(expected));
    EXPECT_NEAR(paths[0].length_mm, 50 + L / std::cos(theta) + 100, 1e-9);
}

// The example Michelson: two arms of one laser on its screen, told apart by
// their optical paths; the figures reach the detector's report list.
TEST(PathFigures, MichelsonArmDifference) {
    const Scene s = makeExample(ExampleId::Michelson);
    const BenchAnalysis a = analyzeBench(s, TraceSettings{}, true);
    const DetStats& st = a.detStats.at(7);
    ASSERT_GE(st.paths.size(), 2u);
    const DetectorPath& one = st.paths[0];
    const DetectorPath* other = nullptr;
    for (size_t i = 1; i < st.paths.size() && !other; ++i)
        if (st.paths[i].sourceId == one.sourceId) other = &st.paths[i];
    ASSERT_NE(other, nullptr);
    double opl = 0, delay = 0;
    ASSERT_TRUE(armDifference(st.paths, opl, delay));
    EXPECT_DOUBLE_EQ(opl, std::fabs(one.opl_mm - other->opl_mm));
    // In air the group delay follows the optical path.
    EXPECT_NEAR(delay, opl / c, 1e-3);
    for (const DetectorFigure& f : kDetectorFigures) {
        if (std::string(f.name) == "armDifference_mm") {
            EXPECT_EQ(f.read(st, a.beams, 7), opl);
        }
        if (std::string(f.name) == "pathLength_mm") {
            EXPECT_EQ(f.read(st, a.beams, 7), one.length_mm);
        }
    }
    // A detector no beam reaches has no path figures.
    Scene dark = bench({laser(633), detectorAt(400, 100)});
    const BenchAnalysis b = analyzeBench(dark, TraceSettings{}, true);
    EXPECT_TRUE(b.detStats.at(2).paths.empty());
    for (const DetectorFigure& f : kDetectorFigures) {
        if (std::string(f.name) == "opticalPath_mm") {
            EXPECT_TRUE(std::isnan(f.read(b.detStats.at(2), b.beams, 2)));
        }
    }
}
