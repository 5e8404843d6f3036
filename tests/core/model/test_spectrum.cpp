/*
 * Checks how a light source becomes wavelengths with weights: first the relative density of a
 * source kind at one wavelength, then the cells that cut its band at dichroic edges and share out
 * its power, then the sample lists taken from those cells. Expected densities come from a separate
 * Planck formula, so a mistake in the tested code is not repeated in the expectation. Cells are
 * tested on hand-worked bands, against the shared cache from four threads, and on random scenes.
 * The last test pins the display colour of single wavelengths.
 */
#include "core/model/spectrum.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <numeric>
#include <random>
#include <thread>

#include "core/trace/spectral_cache.h"
#include "support/builders.h"
#include "support/random_element.h"

namespace lf {
namespace {

using namespace testing;

// Black-body radiance written out independently of the code under test.
double planck(double nm, double kelvin) { return std::pow(1000 / nm, 5) / std::expm1(1.4388e7 / (nm * kelvin)); }

// Kinds are cast from plain integers so that values around the valid range are tried too: -1, 0
// and 1 must answer false, 2 to 7 true.
TEST(Spectrum, ContinuousKinds) {
    for (int32_t kind = -1; kind <= 7; ++kind)
        EXPECT_EQ(continuousSpectrum(source(SpectrumKind(kind))), kind > 1) << "specKind " << kind;
}

TEST(Spectrum, Densities) {
    // Sunlight is scaled to be 1 at 500 nm, so each sunlight case divides by this value.
    const double sunAt500 = planck(500, 5778);
    // The fractions come from positions between table points. At 350 nm sunlight is 55 nm into a
    // ramp that starts at 295 nm and is 105 nm long, hence 55 / 105. The deuterium alpha line at
    // 656.1 nm lies 16.1 nm into a 60 nm step that falls by 0.02 from 0.07, and the line adds 2.5
    // on top of that continuum.
    const struct {
        const char* what;
        SpectrumKind kind;
        // A tolerance of 0 asks for the exact value, used where the density is a constant and not
        // computed.
        double nm, density, tolerance;
    } cases[] = {
        {"flat", SpectrumKind::Flat, 300, 1, 0},
        {"single", SpectrumKind::Single, 900, 1, 0},
        {"unknown kind", SpectrumKind(17), 900, 1, 0},
        {"sunlight below 295 nm", SpectrumKind::Sunlight, 290, 0, 0},
        {"sunlight in the ultraviolet ramp", SpectrumKind::Sunlight, 350, planck(350, 5778) / sunAt500 * 55 / 105,
         1e-9},
        {"sunlight at 500 nm", SpectrumKind::Sunlight, 500, 1, 1e-9},
        {"sunlight at the sodium line", SpectrumKind::Sunlight, 589.3, 0.4 * planck(589.3, 5778) / sunAt500, 1e-9},
        {"tungsten at 700 nm", SpectrumKind::Tungsten, 700, 1, 1e-12},
        {"tungsten at 500 nm", SpectrumKind::Tungsten, 500, planck(500, 2856) / planck(700, 2856), 1e-9},
        {"deuterium below the table", SpectrumKind::Deuterium, 100, 0.5, 1e-12},
        {"deuterium between points", SpectrumKind::Deuterium, 275, 0.585, 1e-12},
        {"deuterium above the table", SpectrumKind::Deuterium, 950, 0.03, 1e-12},
        {"deuterium alpha line", SpectrumKind::Deuterium, 656.1, 0.07 - 0.02 * 16.1 / 60 + 2.5, 1e-12},
        {"fluorescent background", SpectrumKind::Cfl, 1000, 0.01, 1e-12},
        {"fluorescent mercury line", SpectrumKind::Cfl, 435.8,
         0.01 + 1.0 + 0.12 * std::exp(-0.5 * (14.2 / 25) * (14.2 / 25)), 1e-9},
    };
    for (const auto& c : cases) EXPECT_NEAR(spectralDensity(source(c.kind), c.nm), c.density, c.tolerance) << c.what;

    // A plain number beside the formula: if the planck helper above were wrong in the same way as
    // the tested code, the table would still pass but this would not.
    EXPECT_NEAR(spectralDensity(source(SpectrumKind::Tungsten), 500), 0.30, 0.01);
    Element hot = source(SpectrumKind::Tungsten);
    // Tungsten is scaled to 1 at 700 nm. At 6000 K the peak moves near 480 nm, so 500 nm is
    // brighter than the reference and the density must be free to exceed 1.
    hot.colorTemp = 6000;
    EXPECT_GT(spectralDensity(hot, 500), 1);
}

TEST(Spectrum, FlatCellsWithoutDichroics) {
    // A null scene means no dichroic edges, so the 420 to 680 nm band is cut into seven equal
    // cells of 260 / 7, about 37.1 nm.
    const SpectralCells cells = spectralCells(nullptr, source(SpectrumKind::Flat));
    ASSERT_EQ(cells.mid.size(), 7u);
    for (size_t i = 0; i < 7; ++i) {
        EXPECT_NEAR(cells.hi[i] - cells.lo[i], 260.0 / 7, 1e-9) << "cell " << i;
        EXPECT_NEAR(cells.mid[i], (cells.lo[i] + cells.hi[i]) / 2, 1e-12) << "cell " << i;
        EXPECT_NEAR(cells.weight[i], 1.0 / 7, 1e-12) << "cell " << i;
        // This holds for the last cell too: the end of the band is not a break.
        EXPECT_FALSE(cells.breakAfter[i]);
    }
    EXPECT_EQ(cells.lo.front(), 420);
    EXPECT_EQ(cells.hi.back(), 680);
    // The total is density times width summed over the band, here 1 times 260 nm.
    EXPECT_NEAR(cells.total, 260, 1e-9);
}

// Each run between edges gets cells by its share of the width, and at least one. With an edge at
// 520, the runs of 100 and 160 nm are due 2.7 and 4.3 of the 7 cells and get 3 and 4. With an edge
// at 420.6 the 0.6 nm run still gets one cell and the rest rounds to 7, so the count rises to 8.
TEST(Spectrum, DichroicEdgesSplitTheCells) {
    const struct {
        const char* what;
        std::vector<Band> bands;
        std::vector<size_t> runs;  // cells per run
    } cases[] = {
        {"band 400-520: one edge inside", {{400, 520}}, {3, 4}},
        {"edges 0.3 nm apart make one boundary", {{500, 600}, {500.3, 600.2}}, {2, 3, 2}},
        {"edges within 0.5 nm of the ends are ignored", {{420.5, 679.5}}, {7}},
        {"an edge just inside the margin counts", {{420.6, 900}}, {1, 7}},
        {"bands outside the source", {{200, 300}, {700, 900}}, {7}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Scene scene;
        scene.elements.push_back(dichroic(c.bands));
        Element notDichroic = dichroic({{550, 560}});
        // Its 550 and 560 nm edges lie well inside the band and would split it if bands were read
        // from elements that are not dichroic.
        notDichroic.type = ElemType::Mirror;
        scene.elements.push_back(notDichroic);
        const SpectralCells cells = spectralCells(&scene, source(SpectrumKind::Flat));
        // Counting starts with one open run and each break opens another, so a break wrongly set
        // after the last cell would leave a trailing 0 and fail the comparison.
        std::vector<size_t> runs{0};
        for (size_t i = 0; i < cells.mid.size(); ++i) {
            ++runs.back();
            if (cells.breakAfter[i]) runs.push_back(0);
        }
        EXPECT_EQ(runs, c.runs);
        EXPECT_EQ(cells.lo.front(), 420);
        EXPECT_EQ(cells.hi.back(), 680);
        // Neighbours must share the very same number as boundary, with no rounding gap or overlap.
        for (size_t i = 1; i < cells.mid.size(); ++i) EXPECT_EQ(cells.lo[i], cells.hi[i - 1]) << "cell " << i;
        EXPECT_NEAR(std::accumulate(cells.weight.begin(), cells.weight.end(), 0.0), 1, 1e-12);
    }
    Scene scene;
    scene.elements.push_back(dichroic({{400, 520}}));
    const SpectralCells cells = spectralCells(&scene, source(SpectrumKind::Flat));
    ASSERT_EQ(cells.mid.size(), 7u);
    // The first run has three cells, so the edge is the upper end of cell 2, and that is where the
    // break is flagged.
    EXPECT_NEAR(cells.hi[2], 520, 1e-12);
    EXPECT_TRUE(cells.breakAfter[2]);
}

// Compares bit for bit in effect, without tolerance: a cached answer close to the right one,
// perhaps from a similar spectrum, must count as a mismatch.
bool sameCells(const SpectralCells& a, const SpectralCells& b) {
    return a.lo == b.lo && a.hi == b.hi && a.mid == b.mid && a.weight == b.weight && a.breakAfter == b.breakAfter &&
           a.total == b.total;
}

// The process-wide cache answers exactly what computing gives, for more
// spectra than it holds (so some are forgotten and computed again), from
// several threads at once, and tells apart spectra that differ only in a
// dichroic edge or the temperature.
TEST(Spectrum, SharedCellsMatchComputedOnes) {
    const Element flat = source(SpectrumKind::Flat);
    std::vector<std::pair<Scene, Element>> cases;
    // The sample count repeats every 30 cases and the temperature every 7, so no two of the 150
    // cases are alike. Cases 0 and 30 differ in temperature alone, 2000 against 2200.
    for (int i = 0; i < 150; ++i) {
        Scene scene;
        scene.elements.push_back(dichroic({{500.0 + i % 5, 600}}));
        cases.emplace_back(std::move(scene), flat);
        Element& e = cases.back().second;
        e.specKind = SpectrumKind(2 + i % 5);
        e.bbMax = 700 + i % 3;
        e.bbSamples = 7 + i % 30;
        e.colorTemp = 2000 + 100 * (i % 7);
    }
    int mismatches = 0;
    std::vector<std::thread> threads;
    std::mutex mutex;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int pass = 0; pass < 2; ++pass)
                for (size_t i = size_t(t); i < cases.size() + size_t(t); ++i) {
                    const auto& [scene, e] = cases[i % cases.size()];
                    if (!sameCells(*sharedSpectralCells(&scene, e), spectralCells(&scene, e))) {
                        // The lock guards only the counter; the cache call stays outside it so
                        // that the threads really do meet there.
                        const std::lock_guard<std::mutex> lock(mutex);
                        ++mismatches;
                    }
                }
        });
    }
    // Joining first makes it valid to read the counter below without the lock.
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(mismatches, 0);
}

TEST(Spectrum, CellWeights) {
    // Sunlight is dark below 295 nm: those cells keep the 1e-7 floor.
    const SpectralCells uv = spectralCells(nullptr, source(SpectrumKind::Sunlight, 180, 400, 11));
    ASSERT_EQ(uv.mid.size(), 11u);
    // Cells are 20 nm wide here, so cell 0 ends at 200 nm, in the dark. Cells 6 and 10 start at
    // 300 and 380 nm, both on the rising ramp.
    EXPECT_EQ(uv.weight[0], 1e-7);
    EXPECT_GT(uv.weight[10], uv.weight[6]);

    // No power at all: equal shares.
    const SpectralCells dark = spectralCells(nullptr, source(SpectrumKind::Sunlight, 180, 290, 4));
    // With a total of 0 a share would be 0 / 0, so the four cells get 1 / 4 each instead.
    EXPECT_EQ(dark.total, 0);
    for (double w : dark.weight) EXPECT_EQ(w, 0.25);

    // Shares follow the density: a lamp line carries its cell.
    const SpectralCells cfl = spectralCells(nullptr, source(SpectrumKind::Cfl, 600, 620, 2));
    ASSERT_EQ(cfl.mid.size(), 2u);
    EXPECT_GT(cfl.weight[1], cfl.weight[0]);
    EXPECT_NEAR(cfl.weight[0] + cfl.weight[1], 1, 1e-12);

    EXPECT_EQ(spectralCells(nullptr, source(SpectrumKind::Flat, 400, 800, 41)).mid.size(), 41u);
}

// Any sanitized source against any sanitized dichroics: cells tile the band
// in order and the shares add up to one.
TEST(Spectrum, CellsOfRandomSourcesTileTheBand) {
    // The fixed seed makes a failing case number repeatable.
    std::mt19937 rng(17);
    int failures = 0;
    std::string first;
    for (int n = 0; n < 3000; ++n) {
        Scene scene;
        for (int k = 0; k < 3; ++k) {
            Element d = testing::randomElement(rng);
            d.type = ElemType::Dichroic;
            scene.add(d);
        }
        Element e = testing::randomElement(rng);
        e.type = ElemType::Source;
        e.specKind = SpectrumKind(std::uniform_int_distribution<int32_t>(2, 6)(rng));
        sanitize(e);
        const SpectralCells c = spectralCells(&scene, e);
        const size_t runs = 1 + size_t(std::count(c.breakAfter.begin(), c.breakAfter.end(), true));
        const double sum = std::accumulate(c.weight.begin(), c.weight.end(), 0.0);
        // Rounding cells per run can add some beyond bbSamples, bounded here by one for each run.
        // The sum may pass 1 by up to 1e-7 a cell, because dark cells are raised to the floor.
        bool ok = !c.mid.empty() && c.mid.size() <= size_t(e.bbSamples) + runs && c.lo.front() == e.bbMin &&
                  std::fabs(c.hi.back() - e.bbMax) < 1e-9 && sum > 1 - 1e-9 &&
                  sum < 1 + 1e-7 * double(c.mid.size()) + 1e-9;
        for (size_t i = 0; i < c.mid.size() && ok; ++i)
            ok = c.lo[i] < c.hi[i] && c.mid[i] > c.lo[i] && c.mid[i] < c.hi[i] && std::isfinite(c.weight[i]) &&
                 (i == 0 || std::fabs(c.lo[i] - c.hi[i - 1]) < 1e-9);
        // Only the first failing case is described; the others are just counted.
        if (!ok && failures++ == 0)
            first = "case " + std::to_string(n) + ": specKind " + std::to_string(int(e.specKind)) + ", " +
                    std::to_string(c.mid.size()) + " cells";
    }
    EXPECT_EQ(failures, 0) << first;
}

TEST(Spectrum, SourceSamples) {
    // Both lists start with leftovers of different lengths, so a call that appended instead of
    // replacing would fail.
    std::vector<double> wl{1, 2, 3}, w{4};
    Element single = source(SpectrumKind::Single);
    single.wavelength = 532;
    sourceSamples(single, wl, w);
    EXPECT_EQ(wl, std::vector<double>{532});
    EXPECT_EQ(w, std::vector<double>{1});

    Element lines = source(SpectrumKind::Lines);
    sourceSamples(lines, wl, w);
    EXPECT_EQ(wl, std::vector<double>{550});  // an empty list falls back to the wavelength
    EXPECT_EQ(w, std::vector<double>{1});
    lines.lines = {450, 550, 650, 750};
    sourceSamples(lines, wl, w);
    EXPECT_EQ(wl, lines.lines);
    EXPECT_EQ(w, std::vector<double>(4, 0.25));

    const Element sun = source(SpectrumKind::Sunlight);
    // The samples are compared with cells computed without a scene, since sourceSamples is given
    // none and cannot know of dichroic edges.
    const SpectralCells cells = spectralCells(nullptr, sun);
    sourceSamples(sun, wl, w);
    EXPECT_EQ(wl, cells.mid);
    EXPECT_EQ(w, cells.weight);
}

TEST(Spectrum, WavelengthColours) {
    // Between fixed points the colour is interpolated: 740 nm is halfway from full red at 700 to
    // 0.45 at 780, giving 0.725. The cases at 300 and 1064 nm expect a fixed tint, not black.
    const struct {
        double nm;
        float r, g, b;
    } cases[] = {
        {300, 0.55f, 0.25f, 0.85f}, {380, 0.45f, 0, 0.45f}, {420, 1 / 3.f, 0, 1},
        {460, 0, 0.4f, 1},          {500, 0, 1, 0.5f},      {550, 40 / 70.f, 1, 0},
        {600, 1, 45 / 65.f, 0},     {645, 1, 0, 0},         {700, 1, 0, 0},
        {740, 0.725f, 0, 0},        {780, 0.45f, 0, 0},     {1064, 0.75f, 0.2f, 0.2f},
    };
    for (const auto& c : cases) {
        float rgb[3];
        wavelengthToRGB(c.nm, rgb);
        EXPECT_NEAR(rgb[0], c.r, 1e-6) << c.nm << " nm";
        EXPECT_NEAR(rgb[1], c.g, 1e-6) << c.nm << " nm";
        EXPECT_NEAR(rgb[2], c.b, 1e-6) << c.nm << " nm";
    }
}

}  // namespace
}  // namespace lf
