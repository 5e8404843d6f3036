/*
 * Checks what analyzeDetector makes of a list of ray hits: irradiance and colour profiles,
 * spectrum, power, polarization and dispersion. The tests build hits by hand or with hit(), fan()
 * and spectralRay(), run them through Bench::analyze() and compare with figures worked out on
 * paper, while the last test traces an example scene instead. Hits name their source by id and the
 * analysis looks its settings up in the scene, so a source must be set up before analyze(), and
 * before spectralRay(), which samples its spectrum. Light is first spread over a ray's footprint
 * and then smoothed, so expected cell values contain both steps.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <limits>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "core/analysis/detector.h"
#include "core/model/examples.h"
#include "core/model/polarization.h"
#include "core/model/spectrum.h"
#include "core/trace/trace.h"
#include "support/builders.h"

namespace lf {
namespace {

using namespace testing;

// The start value 0.0 makes the running sum a double; an integer 0 would truncate each partial
// sum.
double sum(const std::vector<float>& v) { return std::accumulate(v.begin(), v.end(), 0.0); }

// A bench with one incoherent source (id 1) and an 8 mm sensor of 8 one-millimetre cells.
struct Bench {
    Scene scene;
    // Kept outside the scene and handed to analyzeDetector beside it, so a test can change it
    // without a lookup.
    Element detector;
    int sourceId = 0;

    // Tests that read cell values as millimetres rely on the defaults: cell i covers -4 + i to -3
    // + i, so position 0 is the border between cells 3 and 4.
    explicit Bench(int pixels = 8, double size = 8) {
        Element src = ofType(ElemType::Source);
        sourceId = scene.add(src)->id;
        detector = ofType(ElemType::Detector);
        detector.size = size;
        detector.pixels = pixels;
    }
    // Changes made through this reference reach the next analyze(), which passes the same scene.
    Element& source() { return *scene.find(sourceId); }
    DetStats analyze(const std::vector<DetHit>& hits, bool interference = false) const {
        return analyzeDetector(scene, detector, hits, interference);
    }
};

// The default source, 1, is the id of the Bench's own source. The power per weight equals the
// power, which describes a hit of weight one; spectralRay() overrides it for hits that carry a
// fraction of a ray.
DetHit hit(double pos, double power, int rayIndex = 0, double wavelength = 550, int source = 1) {
    DetHit h;
    h.pos = pos;
    h.power = power;
    h.rayIndex = rayIndex;
    h.wavelength = wavelength;
    h.source = source;
    h.powerPerWeight = power;
    return h;
}

// A fan of n rays with consecutive indices, evenly from `from` to `to`.
std::vector<DetHit> fan(int n, double from, double to, double power, double wavelength = 550) {
    // Needs n of at least 2, since the step divides by n - 1. With n = 5 from 2 to 6 the rays land
    // at 2, 3, 4, 5 and 6. Consecutive indices make them neighbours, and the spacing of neighbours
    // sets the footprints.
    std::vector<DetHit> hits;
    for (int i = 0; i < n; ++i) hits.push_back(hit(from + (to - from) * i / (n - 1), power, i, wavelength));
    return hits;
}

TEST(Detector, NoHitsGiveTheEmptyRecord) {
    const struct {
        int pixels;
        // The cell count the analysis settles on: requests are held to the range 8 to 4096, so 3
        // becomes 8 and 10000 becomes 4096.
        size_t cells;
    } cases[] = {{256, 256}, {3, 8}, {10000, 4096}};
    for (const auto& c : cases) {
        SCOPED_TRACE("pixels " + std::to_string(c.pixels));
        Bench b(c.pixels);
        DetStats s = b.analyze({});
        EXPECT_EQ(s.rays, 0);
        EXPECT_EQ(s.power, 0);
        for (const auto* p : {&s.profile, &s.profileR, &s.profileG, &s.profileB}) {
            // The profiles have their full size even without light, so a reader can index them
            // without a special case for an empty sensor. The spectrum and the wavelength rows
            // stay empty instead.
            ASSERT_EQ(p->size(), c.cells);
            EXPECT_EQ(sum(*p), 0);
        }
        EXPECT_TRUE(s.spectrum.empty());
        EXPECT_TRUE(s.perWl.empty());
        EXPECT_EQ(s.specMin, 0);
        EXPECT_EQ(s.specMax, 0);
        EXPECT_FALSE(s.polValid);
        EXPECT_FALSE(s.dispValid);
        EXPECT_FALSE(s.coherent);
    }
}

TEST(Detector, SingleRaysAreSpreadOverOneCellAndSmoothed) {
    const struct {
        const char* name;
        double pos;
        std::vector<float> profile;
        // Counts the cells at or above half the peak. In the "cell centre" case the peak is 0.5
        // and both neighbours hold exactly 0.25, so they count and the width is 3.
        double fwhmCells;
    } cases[] = {
        // Footprint -0.5..0.5 splits between cells 3 and 4.
        {"centre", 0.0, {0, 0, 0.125f, 0.375f, 0.375f, 0.125f, 0, 0}, 2},
        // Footprint fills cell 4 alone: 0.25, 0.5, 0.25 after smoothing.
        {"cell centre", 0.5, {0, 0, 0, 0.25f, 0.5f, 0.25f, 0, 0}, 3},
        // The clamped smoothing keeps the edge cell's share on the sensor.
        {"first cell", -3.5, {0.75f, 0.25f, 0, 0, 0, 0, 0, 0}, 1},
        {"half off the edge", 4.0, {0, 0, 0, 0, 0, 0, 0.125f, 0.375f}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Bench b;
        DetStats s = b.analyze({hit(c.pos, 1.0)});
        EXPECT_EQ(s.rays, 1);
        // Power and centroid come from the hits, not from the profile. The ray at 4.0 has half its
        // footprint beyond the edge, so its profile totals 0.5 while its power stays 1 and its
        // centroid 4.0.
        EXPECT_DOUBLE_EQ(s.power, 1.0);
        EXPECT_DOUBLE_EQ(s.powerIncoherent, 1.0);
        for (int i = 0; i < 8; ++i) EXPECT_FLOAT_EQ(s.profile[i], c.profile[i]) << "cell " << i;
        // The width is in millimetres, which equals the cell count because cells are 1 mm wide
        // here.
        EXPECT_DOUBLE_EQ(s.fwhm, c.fwhmCells);
        EXPECT_DOUBLE_EQ(s.centroid, c.pos);
        EXPECT_DOUBLE_EQ(s.rmsWidth, 0);
        float peak = *std::max_element(c.profile.begin(), c.profile.end());
        EXPECT_FLOAT_EQ(s.peakIrradiance, peak);
    }
}

// Footprints reach half-way to the neighbouring rays, and an end ray's is symmetric. In the uneven
// fan the ray at 2.9 has its neighbour at 0.7, so it covers 1.8 to 4.0 and just stays on the
// sensor. The rays at 500 and 600 nm reuse the same indices and must not be taken for one
// another's neighbours.
TEST(Detector, ProfileTotalsThePowerInsideTheSensor) {
    const struct {
        const char* name;
        std::vector<DetHit> hits;
        double inside;
    } cases[] = {
        {"one ray", {hit(1.3, 2.0)}, 2.0},
        {"one ray off the sensor", {hit(9, 2.0)}, 0.0},
        {"even fan on cell centres", fan(8, -3.5, 3.5, 1.0), 8.0},
        {"narrow fan", fan(21, -0.3, 0.2, 0.1), 2.1},
        {"fan running off the right edge", fan(5, 2, 6, 1.0), 2.5},  // footprints 1.5..6.5, sensor ends at 4
        {"uneven fan", {hit(-2, 1, 0), hit(-1.5, 2, 1), hit(0.7, 0.5, 2), hit(2.9, 1, 3)}, 4.5},
        {"two fans of different wavelengths",
         {hit(-1, 1, 0, 500), hit(0, 1, 1, 500), hit(1, 1, 0, 600), hit(2, 1, 1, 600)},
         4.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Bench b;
        DetStats s = b.analyze(c.hits);
        EXPECT_NEAR(sum(s.profile), c.inside, 1e-5);
        // The spectrum leaves out the same off-sensor share as the profile, so the two totals
        // agree.
        EXPECT_NEAR(sum(s.spectrum), c.inside, 1e-5);
    }
}

TEST(Detector, FlatProfileAndDarkProfileSpanTheSensor) {
    Bench b;
    DetStats flat = b.analyze(fan(8, -3.5, 3.5, 1.0));
    // Each ray fills exactly one cell. Smoothing leaves an even profile unchanged, at the edges
    // too, because the missing outer neighbour is replaced by the edge cell itself.
    for (int i = 0; i < 8; ++i) EXPECT_FLOAT_EQ(flat.profile[i], 1.0f) << "cell " << i;
    EXPECT_DOUBLE_EQ(flat.fwhm, 8.0);
    EXPECT_DOUBLE_EQ(flat.peakIrradiance, 1.0);

    DetStats dark = b.analyze({hit(20, 1.0)});
    // With no light on the sensor the peak is 0, every cell reaches half of it, and the width
    // comes out as the whole sensor. The power still counts the ray that missed.
    EXPECT_DOUBLE_EQ(dark.fwhm, 8.0);
    EXPECT_DOUBLE_EQ(dark.power, 1.0);
}

TEST(Detector, PointFootprintOffTheSensorBooksNothing) {
    Bench b;
    // Two rays on one point: zero-width footprints.
    DetStats outside = b.analyze({hit(5, 1, 0), hit(5, 1, 1)});
    EXPECT_EQ(sum(outside.spectrum), 0);
    EXPECT_EQ(sum(outside.profile), 0);
    EXPECT_DOUBLE_EQ(outside.power, 2.0);

    // Both rays fall in the middle of cell 4, which takes 2.0 in all. Smoothing leaves half of
    // that in the cell and passes a quarter to each side, hence 1.0 below.
    DetStats inside = b.analyze({hit(0.5, 1, 0), hit(0.5, 1, 1)});
    EXPECT_FLOAT_EQ(sum(inside.spectrum), 2.0f);
    EXPECT_FLOAT_EQ(inside.profile[4], 1.0f);
}

// Guards the neighbour map: of two hits with one key the later position counts.
TEST(Detector, LaterHitWinsASharedNeighbourKey) {
    // The hits are A at 0, B at 2 and C at 3, where A and B share ray index 0. Measured against A,
    // C would cover 1.5 to 4.5 and lose a sixth of its power, for a total of about 2.83 instead of
    // 3.
    Bench b;
    // C's footprint reaches half-way to B (2.5..3.5, inside); half-way to A would run off the sensor.
    DetStats s = b.analyze({hit(0, 1, 0), hit(2, 1, 0), hit(3, 1, 1)});
    EXPECT_NEAR(sum(s.profile), 3.0, 1e-6);
}

// Lines closer than 20 nm get a 20 nm axis about their middle: 550 and 556 give 553 plus and minus
// 10. Wider sets run from the shortest line to the longest, and a continuous source takes its own
// band whatever was hit.
TEST(Detector, SpectrumAxis) {
    const struct {
        const char* name;
        std::vector<double> wavelengths;
        bool continuous;
        double lo, hi;
    } cases[] = {
        {"one line", {550}, false, 540, 560},
        {"lines under 20 nm apart", {550, 556}, false, 543, 563},
        {"lines far apart", {480, 650}, false, 480, 650},
        {"continuous source uses its band", {500}, true, 420, 680},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Bench b;
        b.source().specKind = SpectrumKind::Flat;
        std::vector<DetHit> hits;
        for (double wl : c.wavelengths) {
            hits.push_back(hit(0, 1, 0, wl));
            // A cell index marks the hit as a sample of a continuous spectrum. Without one it is
            // treated as a line, although the source is set to Flat in all the cases.
            if (c.continuous) hits.back().cell = 2;
        }
        DetStats s = b.analyze(hits);
        EXPECT_DOUBLE_EQ(s.specMin, c.lo);
        EXPECT_DOUBLE_EQ(s.specMax, c.hi);
        EXPECT_EQ(s.spectrum.size(), 600u);
        EXPECT_DOUBLE_EQ(s.wlMin, c.wavelengths.front());
        EXPECT_DOUBLE_EQ(s.wlMax, c.wavelengths.back());
        // Every line shows in the spectrum, the longest one too.
        if (!c.continuous) {
            // With lines at 480 and 650 the longest sits exactly on the end of the axis, where
            // plain scaling gives bin 600, one past the last. It has to be booked in a valid bin
            // for the total to come out.
            EXPECT_FLOAT_EQ(sum(s.spectrum), c.wavelengths.size());
        }
    }
}

TEST(Detector, PerWavelengthRowsAndStatistics) {
    Bench b;
    std::vector<DetHit> hits = {hit(1, 1, 0, 600), hit(-2, 1, 0, 500), hit(-1, 3, 1, 500),
                                hit(2, 1, 0, 600.004)};  // same row as 600 in hundredths
    DetStats s = b.analyze(hits);
    ASSERT_EQ(s.perWl.size(), 2u);
    // Rows are sorted by wavelength, not by arrival: the first hit is at 600, yet 500 leads. The
    // 600 row shows 600.004, taken from the later of its two hits.
    EXPECT_DOUBLE_EQ(s.perWl[0].wavelength, 500);
    EXPECT_DOUBLE_EQ(s.perWl[0].power, 4);
    // Centroids are weighted by power: (-2 * 1 + -1 * 3) / 4 = -1.25.
    EXPECT_DOUBLE_EQ(s.perWl[0].centroid, -1.25);
    EXPECT_DOUBLE_EQ(s.perWl[1].wavelength, 600.004);
    EXPECT_DOUBLE_EQ(s.perWl[1].power, 2);
    EXPECT_DOUBLE_EQ(s.perWl[1].centroid, 1.5);
    EXPECT_DOUBLE_EQ(s.centroid, (1 - 2 - 3 + 2) / 6.0);
    // The mean square of the positions less the square of the mean, both weighted by power: 12 / 6
    // - 1 / 9 is about 1.89, so the width is about 1.37 mm.
    double mean = s.centroid, var = (1 + 4 + 3 + 4) / 6.0 - mean * mean;
    EXPECT_DOUBLE_EQ(s.rmsWidth, std::sqrt(var));
}

TEST(Detector, HitFromAnUnknownSourceStillCounts) {
    Bench b;
    DetHit stray = hit(0.5, 2, 0, 600, 99);
    stray.cell = 3;  // no source to fill a spectrum from: deposited as it is
    DetStats s = b.analyze({stray});
    EXPECT_DOUBLE_EQ(s.power, 2);
    EXPECT_DOUBLE_EQ(s.powerIncoherent, 2);
    EXPECT_EQ(s.rays, 1);
    EXPECT_EQ(s.perWl.size(), 1u);
    EXPECT_DOUBLE_EQ(s.wlMin, 600);
    EXPECT_FALSE(s.polValid);
    // The footprint fills cell 4 with the full power of 2, and smoothing halves it.
    EXPECT_FLOAT_EQ(s.profile[4], 1.0f);
    // The stray hit is handled as a line at 600 nm, so the axis starts 10 nm below it.
    EXPECT_DOUBLE_EQ(s.specMin, 590);
}

TEST(Detector, PolarizationState) {
    // Light along 45 degrees passes unchanged and light across it gains a factor i. Light along x
    // has equal parts on both axes, so it leaves circular, here with s3 = -1.
    Jones quarterWave45 = axisMatrix(45, 1, cplx(0, 1));
    const struct {
        const char* name;
        PolKind polKind;
        double polAngle;
        Jones jones;
        double s1, s2, s3, dop, angle, ellipticity;
    } cases[] = {
        {"linear along x", PolKind::Linear, 0, Jones{}, 1, 0, 0, 1, 0, 0},
        {"linear at 45", PolKind::Linear, 45, Jones{}, 0, 1, 0, 1, 45, 0},
        {"linear at 30", PolKind::Linear, 30, Jones{}, 0.5, std::sqrt(0.75), 0, 1, 30, 0},
        {"unpolarized", PolKind::Unpolarized, 0, Jones{}, 0, 0, 0, 0, 0, 0},
        {"right circular", PolKind::RightCircular, 0, Jones{}, 0, 0, 1, 1, 0, 45},
        {"left circular", PolKind::LeftCircular, 0, Jones{}, 0, 0, -1, 1, 0, -45},
        {"x through a quarter wave at 45", PolKind::Linear, 0, quarterWave45, 0, 0, -1, 1, 0, -45},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Bench b;
        b.source().polKind = c.polKind;
        b.source().polAngle = c.polAngle;
        DetHit h = hit(0, 2.0);
        // The hit carries just the effect of the optics on the way. The state that went in comes
        // from the source's polKind and polAngle, so the result depends on both.
        h.jones = c.jones;
        DetStats s = b.analyze({h});
        ASSERT_TRUE(s.polValid);
        EXPECT_NEAR(s.s1, c.s1, 1e-9);
        EXPECT_NEAR(s.s2, c.s2, 1e-9);
        EXPECT_NEAR(s.s3, c.s3, 1e-9);
        EXPECT_NEAR(s.dop, c.dop, 1e-9);
        if (std::fabs(c.s3) < 0.5) {  // circular light has no axis
            EXPECT_NEAR(s.ellipseAngle, c.angle, 1e-6);
        }
        EXPECT_NEAR(s.ellipticity, c.ellipticity, 1e-6);
    }
}

TEST(Detector, MixedLightIsPartlyPolarized) {
    Bench b;
    b.source().polKind = PolKind::Linear;
    Element other = ofType(ElemType::Source);
    // Keeps the builder's default polarization, which must be unpolarized for the figures below.
    // With equal powers the Stokes values average to s1 = (1 + 0) / 2 = 0.5.
    int unpolarized = b.scene.add(other)->id;
    DetStats s = b.analyze({hit(0, 1.0), hit(1, 1.0, 0, 550, unpolarized)});
    EXPECT_NEAR(s.dop, 0.5, 1e-12);
    EXPECT_NEAR(s.s1, 0.5, 1e-12);
    EXPECT_NEAR(s.ellipticity, 0, 1e-12);
}

// The fitted line is read off at the sensor edges, 4 mm either side of the centre. From 500 nm at
// -2 to 600 nm at 2 is 25 nm per mm, so the edges read 550 - 100 and 550 + 100. Unequal powers
// change nothing where the points already lie on one line.
TEST(Detector, DispersionFit) {
    const struct {
        const char* name;
        std::vector<DetHit> hits;
        bool valid, mirrored;
        double left, right;
    } cases[] = {
        {"blue left, red right", {hit(-2, 1, 0, 500), hit(2, 1, 0, 600)}, true, false, 450, 650},
        {"red left, blue right", {hit(2, 1, 0, 500), hit(-2, 1, 0, 600)}, true, true, 650, 450},
        {"unequal powers", {hit(-2, 3, 0, 500), hit(2, 1, 0, 600)}, true, false, 450, 650},
        {"three lines on a line",
         {hit(-3, 1, 0, 500), hit(0, 1, 0, 550), hit(3, 1, 0, 600)},
         true,
         false,
         483.33,
         616.67},
        {"separation under three cells", {hit(-1.4, 1, 0, 500), hit(1.4, 1, 0, 600)}, false, false, 0, 0},
        {"separation over three cells", {hit(-1.6, 1, 0, 500), hit(1.6, 1, 0, 600)}, true, false, 425, 675},
        {"poorly correlated", {hit(-2, 1, 0, 500), hit(2, 1, 0, 550), hit(-2, 1, 0, 600)}, false, false, 0, 0},
        {"one wavelength", {hit(-2, 1, 0, 500), hit(2, 1, 1, 500)}, false, false, 0, 0},
        {"lines on one spot", {hit(1, 1, 0, 500), hit(1, 1, 0, 600)}, false, false, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Bench b;
        DetStats s = b.analyze(c.hits);
        // A fit needs at least two wavelengths, spread over more than three cells and well
        // correlated with position: 2.8 mm on 1 mm cells is refused, 3.2 mm accepted. When
        // refused, the edge readings stay 0 and the mirrored flag false.
        EXPECT_EQ(s.dispValid, c.valid);
        EXPECT_EQ(s.dispMirrored, c.mirrored);
        EXPECT_NEAR(s.wlLeft, c.left, 0.01);
        EXPECT_NEAR(s.wlRight, c.right, 0.01);
    }
}

TEST(Detector, IncoherentRouting) {
    const struct {
        const char* name;
        bool sourceCoherent;
        SourceKind srcKind;
        bool interference;
    } cases[] = {
        {"interference on, incoherent source", false, SourceKind::Laser, true},
        {"coherent diffuse source", true, SourceKind::DiffuseArea, true},
        {"coherent laser, interference off", true, SourceKind::Laser, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Bench b;
        b.source().coherent = c.sourceCoherent;
        b.source().srcKind = c.srcKind;
        std::vector<DetHit> hits = fan(5, -1, 1, 0.5);
        DetStats s = b.analyze(hits, c.interference);
        // The coherent treatment takes three things at once: interference asked for, a coherent
        // source, and a source kind other than diffuse. Each case withholds one, and all the light
        // must then add as plain power.
        EXPECT_FALSE(s.coherent);
        EXPECT_EQ(s.beams, 0);
        EXPECT_DOUBLE_EQ(s.power, s.powerIncoherent);
        EXPECT_NEAR(sum(s.profile), 2.5, 1e-6);
    }
}

// One ray of a continuous source sampled at every spectral cell, landing at
// pos = offset + (wavelength - 550) * dispersion.
std::vector<DetHit> spectralRay(const Scene& scene, const Element& source, double power, double offset,
                                double dispersion, uint64_t rayKey = 7, int rayIndex = 0) {
    // The scene goes in as well because its dichroic edges affect the cells. Add such elements
    // before calling this, or the cell numbers will not match those of the analysis.
    SpectralCells cells = spectralCells(&scene, source);
    std::vector<DetHit> hits;
    for (size_t k = 0; k < cells.mid.size(); ++k) {
        DetHit h =
            hit(offset + (cells.mid[k] - 550) * dispersion, power * cells.weight[k], rayIndex, cells.mid[k], source.id);
        h.cell = static_cast<int>(k);
        // Ties the samples of one ray together so that the light between them can be filled in.
        // Rays of one fan need different keys, and consecutive indices to be neighbours.
        h.rayKey = rayKey;
        // The power before the spectral weight, while the hit's own power includes it. The weights
        // add up to 1, so the hits of one ray total `power`.
        h.powerPerWeight = power;
        hits.push_back(h);
    }
    return hits;
}

TEST(Detector, SpectralFillConservesPower) {
    const struct {
        const char* name;
        SpectrumKind specKind;
        double dispersion;
        int rays;
        double tolerance;
    } cases[] = {
        {"flat, undispersed", SpectrumKind::Flat, 0, 1, 1e-5},
        {"flat, dispersed", SpectrumKind::Flat, 0.03, 1, 1e-5},
        {"flat, fan of five", SpectrumKind::Flat, 0.02, 5, 1e-5},
        {"tungsten, dispersed", SpectrumKind::Tungsten, 0.03, 3, 2e-3},
        {"sunlight, dispersed", SpectrumKind::Sunlight, 0.03, 3, 2e-3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // At 0.03 mm per nm the flat band of 420 to 680 nm spreads 3.9 mm each way, well within
        // the 16 mm on either side. No light is lost at the edges, so the profile must total the
        // emitted power.
        Bench b(256, 32);
        Element& src = b.source();
        src.specKind = c.specKind;
        src.bbSamples = 9;
        std::vector<DetHit> hits;
        for (int r = 0; r < c.rays; ++r) {
            auto ray = spectralRay(b.scene, src, 1.0, -2 + r * 0.4, c.dispersion, 100 + r, r);
            hits.insert(hits.end(), ray.begin(), ray.end());
        }
        DetStats s = b.analyze(hits);
        // Summed from the hits themselves, so it is tight for all the spectra. The profile and
        // spectrum are filled in between the samples, which is less exact for curved spectra and
        // explains their wider tolerances.
        EXPECT_NEAR(s.power, c.rays, 1e-9);
        EXPECT_NEAR(sum(s.profile), c.rays, c.tolerance * c.rays);
        EXPECT_NEAR(sum(s.spectrum), c.rays, c.tolerance * c.rays);
    }
}

TEST(Detector, DispersedContinuumIsAContinuousBand) {
    Bench b(64, 16);
    b.source().specKind = SpectrumKind::Flat;
    // 420..680 nm spread over -6.5..6.5 mm.
    DetStats s = b.analyze(spectralRay(b.scene, b.source(), 1.0, 0, 0.05));
    int lit = 0;
    for (int i = 0; i < 64; ++i) lit += s.profile[i] > 0;
    int first = 0;
    while (s.profile[first] == 0) ++first;
    // 13 mm of 0.25 mm cells plus the footprint, widened by one cell each side by the smoothing.
    EXPECT_EQ(lit, 56);
    // The count alone would miss a dark gap between samples. Band and half a cell of footprint
    // each side run from -6.625 to 6.625, touching cells 5 to 58; smoothing widens that to 4 to
    // 59, which must be lit without a break.
    for (int i = first; i < first + lit; ++i) EXPECT_GT(s.profile[i], 0) << "cell " << i;
    for (size_t i = 0; i < s.spectrum.size(); ++i) EXPECT_GT(s.spectrum[i], 0) << "bin " << i;
    EXPECT_TRUE(s.dispValid);
    // The edge lies 8 mm from the centre, and 8 / 0.05 is 160 nm, so the scale runs from 390 to
    // 710 nm, beyond the light that was measured.
    EXPECT_NEAR(s.wlLeft, 550 - 8 / 0.05, 1e-6);
    EXPECT_NEAR(s.wlRight, 550 + 8 / 0.05, 1e-6);
}

TEST(Detector, DichroicEdgeStepsTheTransmission) {
    Bench b(256, 32);
    b.source().specKind = SpectrumKind::Flat;
    Element dichroic = ofType(ElemType::Dichroic);  // default band 400..520 puts an edge at 520
    b.scene.add(dichroic);
    std::vector<DetHit> hits = spectralRay(b.scene, b.source(), 1.0, 0, 0.01);
    SpectralCells cells = spectralCells(&b.scene, b.source());
    ASSERT_TRUE(cells.breakAfter[2]);
    // Pretend the blue run lost half its light.
    double expected = 0;
    for (size_t k = 0; k < hits.size(); ++k) {
        // Cells 0 to 2 lie below the 520 nm edge, as the check on breakAfter confirms. Both
        // figures are halved together because one is the other times the spectral weight.
        if (k <= 2) {
            hits[k].powerPerWeight *= 0.5;
            hits[k].power *= 0.5;
        }
        expected += hits[k].power;
    }
    DetStats s = b.analyze(hits);
    EXPECT_NEAR(sum(s.profile), expected, 1e-5);
    // Spectral density below the edge is half that above, right up to the edge.
    int edgeBin = static_cast<int>((520 - s.specMin) / (s.specMax - s.specMin) * 600);
    double below = 0, above = 0;
    // The edge falls in bin 230, since 100 of the band's 260 nm over 600 bins is 230.8. That bin
    // holds light from both sides, so the sums start one bin away. Light blended across the edge
    // would pull the ratio away from one half.
    for (int i = 1; i <= 30; ++i) {
        below += s.spectrum[edgeBin - i];
        above += s.spectrum[edgeBin + i];
    }
    EXPECT_NEAR(below / above, 0.5, 0.02);
}

TEST(Detector, ColourProfilesWeighByWavelength) {
    for (double wl : {420.0, 500.0, 550.0, 600.0, 700.0}) {
        SCOPED_TRACE(wl);
        Bench b;
        DetStats s = b.analyze(fan(4, -1, 1, 0.5, wl));
        float rgb[3];
        wavelengthToRGB(wl, rgb);
        // The fan carries 4 * 0.5 = 2 in power and lies wholly on the sensor, so each colour
        // profile totals 2 times that channel's weight at the wavelength.
        EXPECT_NEAR(sum(s.profileR), 2 * rgb[0], 1e-6);
        EXPECT_NEAR(sum(s.profileG), 2 * rgb[1], 1e-6);
        EXPECT_NEAR(sum(s.profileB), 2 * rgb[2], 1e-6);
    }
}

// Guards the shortcut for undispersed light, booked once per stretch of the
// spectrum: it must match booking the same light step by step.
TEST(Detector, UndispersedContinuumMatchesStepByStepBooking) {
    Bench b(64, 16);
    b.source().specKind = SpectrumKind::Sunlight;
    DetStats still = b.analyze(spectralRay(b.scene, b.source(), 1.0, 0.3, 0));
    // The tiny dispersion makes the positions unequal, which avoids the shortcut, yet moves the
    // light by a negligible part of a 0.25 mm cell. Both runs must therefore agree.
    DetStats moving = b.analyze(spectralRay(b.scene, b.source(), 1.0, 0.3, 1e-12));
    for (const auto& [a, c] : {std::pair{&still.profile, &moving.profile},
                               {&still.profileR, &moving.profileR},
                               {&still.profileG, &moving.profileG},
                               {&still.profileB, &moving.profileB}})
        for (int i = 0; i < 64; ++i) EXPECT_NEAR((*a)[i], (*c)[i], 1e-6) << "cell " << i;
    for (int i = 0; i < 600; ++i) EXPECT_NEAR(still.spectrum[i], moving.spectrum[i], 1e-7) << "bin " << i;
}

TEST(Detector, SourceWithoutLightInItsBandIsSkipped) {
    Bench b;
    Element& src = b.source();
    src.specKind = SpectrumKind::Sunlight;
    src.bbMin = 200;  // sunlight has nothing below 295 nm
    src.bbMax = 290;
    DetHit h = hit(0, 1, 0, 245);
    // Marks the hit as a sample of the continuous spectrum; as a line it would be deposited
    // directly. Nothing can be filled in from a band without light, so the profile stays dark
    // while the hit's power still counts.
    h.cell = 1;
    DetStats s = b.analyze({h});
    EXPECT_DOUBLE_EQ(s.power, 1);
    EXPECT_EQ(sum(s.profile), 0);
}

// Hits no tracer makes: non-finite and huge numbers, extreme indices, cells
// beyond the source's spectrum. The analysis must stay defined (run under the
// sanitizers) and keep its shapes.
TEST(Detector, HostileHitsStayDefined) {
    // A fixed seed repeats the same draws on each run, so a failing round can be reproduced.
    std::mt19937 rng(11);
    const double odd[] = {0,
                          -0.0,
                          1e-300,
                          1e300,
                          -1e300,
                          std::numeric_limits<double>::infinity(),
                          -std::numeric_limits<double>::infinity(),
                          std::numeric_limits<double>::quiet_NaN()};
    const int32_t oddIndex[] = {0, 1, -1, 2, std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::min()};
    auto pick = [&](auto& table) { return table[rng() % std::size(table)]; };
    std::uniform_real_distribution<double> pos(-6, 6), wl(400, 700);
    for (int round = 0; round < 100; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        // The settings change with periods of 2, 3, 4 and 5 rounds, so the first 60 rounds already
        // combine each cell count, sensor size, spectrum kind and coherence with the others.
        Bench b(round % 2 ? 8 : 300, round % 3 ? 8 : 0.1);
        Element& src = b.source();
        src.specKind = round % 4 < 2 ? SpectrumKind::Flat : SpectrumKind::Single;
        src.coherent = round % 5 != 0;
        src.srcKind = SourceKind::Laser;
        std::vector<DetHit> hits;
        for (int i = 0; i < 12; ++i) {
            // The order in which the arguments draw from the generator is up to the compiler, so
            // the hits may differ between builds. The checks below must hold for any of them.
            DetHit h = hit(rng() % 3 ? pos(rng) : pick(odd), rng() % 4 ? 0.5 : pick(odd), i, rng() % 4 ? wl(rng) : 550);
            if (rng() % 3 == 0) h.rayIndex = pick(oddIndex);
            if (rng() % 4 == 0) h.opl = pick(odd);
            if (rng() % 4 == 0) h.oplSlope = pick(odd);
            h.cell = src.specKind == SpectrumKind::Flat ? pick(oddIndex) : -1;
            // Set after the power is final: mostly equal to it, sometimes deliberately at odds
            // with it.
            h.powerPerWeight = rng() % 4 ? h.power : pick(odd);
            // Two possible paths let the coherent pass meet one beam or two.
            h.pathKey = rng() % 2;
            hits.push_back(h);
        }
        for (bool interference : {false, true}) {
            DetStats s = b.analyze(hits, interference);
            EXPECT_EQ(s.profile.size(), static_cast<size_t>(round % 2 ? 8 : 300));
            EXPECT_EQ(s.spectrum.size(), 600u);
            // Hits with unusable numbers are still counted as rays.
            EXPECT_EQ(s.rays, 12);
        }
    }
}

TEST(Detector, ExampleSpectrometerShowsAColourBand) {
    Scene scene = makeExample(ExampleId::TransmissionSpectrometer);
    TraceResult traced = trace(scene, TraceSettings{});
    const Element* sensor = scene.find(5);
    ASSERT_NE(sensor, nullptr);
    DetStats s = analyzeDetector(scene, *sensor, traced.hits[5], true);
    ASSERT_GT(s.rays, 0);
    EXPECT_GT(s.power, 0);
    EXPECT_GT(sum(s.spectrum), 0);
    // Allows for a little light near or beyond the sensor edges, which counts in the power but not
    // in the profile.
    EXPECT_NEAR(sum(s.profile), s.power, 0.05 * s.power);

    // The lit cells form one unbroken band.
    int first = 0, last = static_cast<int>(s.profile.size()) - 1;
    while (first < last && s.profile[first] == 0) ++first;
    while (last > first && s.profile[last] == 0) --last;
    EXPECT_GT(last - first, 50);
    for (int i = first; i <= last; ++i) EXPECT_GT(s.profile[i], 0) << "cell " << i;

    // The sensor reads a wavelength scale around the traced band, in order.
    ASSERT_TRUE(s.dispValid);
    double lo = std::min(s.wlLeft, s.wlRight), hi = std::max(s.wlLeft, s.wlRight);
    // The readings are taken at the sensor edges. They must lie outside the traced wavelengths,
    // because the band ends short of both edges.
    EXPECT_LT(lo, s.wlMin);
    EXPECT_GT(hi, s.wlMax);
    ASSERT_GE(s.perWl.size(), 2u);
    // Rows are sorted by wavelength, so the first is the bluest and the last the reddest. Their
    // centroids give the direction of the spectrum independently of the fit, and the two must
    // agree.
    bool blueAtLeft = s.perWl.front().centroid < s.perWl.back().centroid;
    EXPECT_EQ(s.dispMirrored, !blueAtLeft);
    EXPECT_EQ(s.wlLeft < s.wlRight, blueAtLeft);
}

}  // namespace
}  // namespace lf
