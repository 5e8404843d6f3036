/*
 * Pins down the built-in example benches: their order and titles, element ids, stored positions,
 * chosen settings and two traced results. Each test builds its scenes afresh through makeExample,
 * so nothing carries over from one test to the next. The expected positions sit in one table, and
 * an id is turned into an element by a helper that fails softly when the id is absent. The last
 * two tests go further and run the tracer, so they also depend on the rays, samples and lens radii
 * checked before them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/examples.h"
#include "core/geometry.h"
#include "core/layout_file.h"
#include "core/trace.h"

using namespace lf;

namespace {

// One expected element: example is the index given to makeExample, id the element's number within
// that scene. Angles are in degrees within (-180, 180].
struct Placement {
    int example;
    int id;
    const char* name;
    ElemType type;
    double x, y, angle;
};

// The stored positions, to six decimals, of every element of the benches.
const Placement kPlacements[] = {
    {0, 1, "Sunlight (point)", ElemType::Source, 76.2, 152.4, 0},
    {0, 2, "Collimator f=100", ElemType::Lens, 176.2, 152.4, 0},
    {0, 3, "Grating 600/mm", ElemType::Grating, 241.2, 152.4, 0},
    {0, 4, "Focusing lens f=150", ElemType::Lens, 311.998570, 177.15, 19.268775},
    {0, 5, "Line sensor", ElemType::Detector, 455.500545, 227.315899, -160.731225},
    {0, 6, "Zero-order dump", ElemType::BeamBlock, 371.2, 152.4, 180},
    {1, 1, "Entrance (CFL lamp)", ElemType::Source, 120, 310, 3.972496},
    {1, 2, "Collimating mirror", ElemType::Mirror, 480, 335, -167.019975},
    {1, 3, "Reflection grating 600/mm", ElemType::Grating, 215, 228, -9.85},
    {1, 4, "Focusing mirror", ElemType::Mirror, 480, 125, 167.393717},
    {1, 5, "Line sensor", ElemType::Detector, 120.864928, 149.939936, -3.972496},
    {2, 1, "HeNe laser", ElemType::Source, 76.2, 228.6, 0},
    {2, 2, "L1 f=25", ElemType::Lens, 151.2, 228.6, 0},
    {2, 3, "L2 f=100", ElemType::Lens, 276.2, 228.6, 0},
    {2, 4, "Beam profiler", ElemType::Detector, 426.2, 228.6, 180},
    {3, 1, "White collimated beam", ElemType::Source, 76.2, 203.2, 0},
    {3, 2, "Dichroic (reflects 400-520 nm)", ElemType::Dichroic, 251.2, 203.2, 135},
    {3, 3, "Blue channel", ElemType::Detector, 251.2, 353.2, -90},
    {3, 4, "50/50 splitter", ElemType::BeamSplitter, 401.2, 203.2, 135},
    {3, 5, "Reflected arm", ElemType::Detector, 401.2, 353.2, -90},
    {3, 6, "Transmitted arm", ElemType::Detector, 531.2, 203.2, 180},
    {4, 1, "HeNe laser", ElemType::Source, 90, 250, 0},
    {4, 2, "Expander L1 f=20", ElemType::Lens, 160, 250, 0},
    {4, 3, "Expander L2 f=100", ElemType::Lens, 280, 250, 0},
    {4, 4, "50/50 cube", ElemType::BeamSplitter, 390, 250, 135},
    {4, 5, "Fixed mirror", ElemType::Mirror, 530, 250, 180},
    {4, 6, "Moving mirror", ElemType::Mirror, 390, 390, -89.99},
    {4, 7, "Output port", ElemType::Detector, 390, 120, 90},
    {5, 1, "White point source", ElemType::Source, 239, 231, 0},
    {5, 2, "PBS cube", ElemType::BeamSplitter, 313.3, 231, 135},
    {5, 3, "Analyzer at 45°", ElemType::Polarizer, 313.3, 289.4, 90},
    {5, 4, "s arm (after analyzer)", ElemType::Detector, 313.3, 329.2, -90},
    {5, 5, "p arm (transmitted)", ElemType::Detector, 380.4, 231, 180},
    {6, 1, "Laser (linear 0°)", ElemType::Source, 80, 230, 0},
    {6, 2, "λ/2 plate at 22.5°", ElemType::WavePlate, 190, 230, 0},
    {6, 3, "PBS cube", ElemType::BeamSplitter, 310, 230, 135},
    {6, 4, "s arm (reflected)", ElemType::Detector, 310, 360, -90},
    {6, 5, "λ/4 plate at 45°", ElemType::WavePlate, 420, 230, 0},
    {6, 6, "Analyzer", ElemType::Polarizer, 510, 230, 0},
    {6, 7, "p arm (after analyzer)", ElemType::Detector, 590, 230, 180},
};

// A missing id is recorded as a failure, yet the caller still gets an element to read, so its
// other checks run instead of dereferencing null. The result refers into s, which must outlive it.
const Element& elementOf(const Scene& s, int id) {
    const Element* e = s.find(id);
    EXPECT_NE(e, nullptr) << "id " << id;
    // Static, because the reference handed back must stay valid after the return.
    static const Element none;
    return e ? *e : none;
}

}  // namespace

TEST(Examples, TitlesAndFallback) {
    // Stops here on a wrong count, since the loop below indexes a table of exactly seven titles.
    ASSERT_EQ(exampleCount(), 7);
    const char* titles[] = {"Transmission-grating spectrometer", "Czerny-Turner spectrometer",
                            "Keplerian beam expander", "Dichroic + beam splitter", "Michelson interferometer",
                            "Simple polarization (PBS + analyzer)", "Polarization optics"};
    for (int i = 0; i < 7; ++i) EXPECT_STREQ(exampleName(i), titles[i]) << "example " << i;

    const Scene six = makeExample(6);
    ASSERT_EQ(six.elements.size(), 7u);
    // One past the end, one below the start and one far outside: each index out of range must give
    // the last example, number 6.
    for (int i : {7, -1, 100}) {
        const Scene other = makeExample(i);
        ASSERT_EQ(other.elements.size(), six.elements.size()) << "index " << i;
        for (size_t k = 0; k < six.elements.size(); ++k)
            EXPECT_EQ(other.elements[k].name, six.elements[k].name) << "index " << i;
    }
}

// Guards a new example left out of the menu or listed out of place.
TEST(Examples, EveryIdHasItsMenuPosition) {
    const std::vector<Example>& table = examples();
    // PolarizationOptics is taken as the last id, so its value plus one is the table's size; an
    // example added after it needs this line changed too.
    ASSERT_EQ(table.size(), size_t(ExampleId::PolarizationOptics) + 1);
    for (size_t i = 0; i < table.size(); ++i) {
        EXPECT_EQ(table[i].id, ExampleId(i)) << table[i].title;
        EXPECT_STREQ(exampleName(int(i)), table[i].title);
        // The overload taking an id and the one taking an index must build the same bench.
        // Comparing file text covers the stored fields in one go.
        EXPECT_EQ(serialize(makeExample(table[i].id)), serialize(makeExample(int(i)))) << table[i].title;
    }
}

TEST(Examples, IdsBoardAndCounts) {
    // These add up to 40, one for each row of kPlacements, so a new element needs a change in both
    // places.
    const size_t counts[] = {6, 5, 4, 6, 7, 5, 7};
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE("example " + std::to_string(i));
        const Scene s = makeExample(i);
        EXPECT_EQ(s.boardWidth, 24);
        EXPECT_EQ(s.boardDepth, 18);
        ASSERT_EQ(s.elements.size(), counts[i]);
        for (size_t k = 0; k < s.elements.size(); ++k) EXPECT_EQ(s.elements[k].id, int(k) + 1);
        // Ids run from 1 without gaps, so six elements leave 7 as the next free one.
        EXPECT_EQ(s.nextId, int(counts[i]) + 1);
    }
}

TEST(Examples, StoredPlacementsToSixDecimals) {
    for (const Placement& p : kPlacements) {
        SCOPED_TRACE(std::string("example ") + std::to_string(p.example) + " " + p.name);
        const Scene s = makeExample(p.example);
        const Element& e = elementOf(s, p.id);
        EXPECT_EQ(e.name, p.name);
        EXPECT_EQ(e.type, p.type);
        // Half a unit of the sixth decimal: the table's rounded value passes, a change in that
        // decimal does not.
        EXPECT_NEAR(e.x, p.x, 5e-7);
        EXPECT_NEAR(e.y, p.y, 5e-7);
        EXPECT_NEAR(e.angle, p.angle, 5e-7);
    }
}

// The placement table's -9.85 holds only to 5e-7. Here the comparison is exact, because the two
// values differ by about 2e-11 and only the summed one is accepted.
TEST(Examples, GratingAngleIsTheSearchedStep) {
    // The sum of repeated 0.01 steps from -180, not the rounded decimal.
    EXPECT_EQ(elementOf(makeExample(ExampleId::CzernyTurner), 3).angle, -9.850000000018548);
}

TEST(Examples, SettingsBeyondPresets) {
    const Scene e0 = makeExample(ExampleId::TransmissionSpectrometer);
    const Element& lamp = elementOf(e0, 1);
    EXPECT_EQ(lamp.specKind, SpectrumKind::Sunlight);
    // Nine wavelengths times the fifteen rays of the next line give the 135 rays that the
    // spectrometer trace test counts.
    EXPECT_EQ(lamp.bbSamples, 9);
    EXPECT_EQ(lamp.rays, 15);
    EXPECT_EQ(lamp.spreadDeg, 9);
    EXPECT_EQ(lamp.power_mW, 10);
    EXPECT_EQ(elementOf(e0, 5).pixels, 512);
    EXPECT_EQ(elementOf(e0, 4).anchor, LensAnchor::FrontNodal);

    const Scene e1 = makeExample(ExampleId::CzernyTurner);
    EXPECT_NEAR(elementOf(e1, 2).roc, 730.745745, 5e-7);
    EXPECT_NEAR(elementOf(e1, 4).roc, 728.252538, 5e-7);
    EXPECT_TRUE(elementOf(e1, 3).gratingReflective);

    const Scene e4 = makeExample(ExampleId::Michelson);
    EXPECT_TRUE(elementOf(e4, 4).cube);
    EXPECT_FALSE(elementOf(e4, 4).polarizing);
    EXPECT_EQ(elementOf(e4, 1).rays, 11);

    const Scene e6 = makeExample(ExampleId::PolarizationOptics);
    EXPECT_EQ(elementOf(e6, 2).retardWaves, 0.5);
    // A half-wave plate turns linear light by twice the angle to its axis, so 22.5 degrees brings
    // the laser's 0 to 45, which the polarizing cube then splits evenly.
    EXPECT_EQ(elementOf(e6, 2).axisDeg, 22.5);
    EXPECT_EQ(elementOf(e6, 5).axisDeg, 45);
    EXPECT_EQ(elementOf(e6, 6).axisDeg, 90);
    EXPECT_TRUE(elementOf(e6, 3).polarizing);
}

TEST(Examples, SolvedLenses) {
    struct Case {
        int example, id;
        double efl, radius;
        LensAnchor anchor;
    } cases[] = {
        {0, 2, 100, 102.674013, LensAnchor::FrontNodal}, {0, 4, 150, 154.011019, LensAnchor::FrontNodal},
        {2, 2, 25, 25.318395, LensAnchor::RearNodal},     {2, 3, 100, 102.674013, LensAnchor::FrontNodal},
        {4, 2, 20, 20.147622, LensAnchor::RearNodal},     {4, 3, 100, 102.674013, LensAnchor::FrontNodal},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("example " + std::to_string(c.example) + " id " + std::to_string(c.id));
        const Scene s = makeExample(c.example);
        const Element& e = elementOf(s, c.id);
        EXPECT_EQ(e.lShape, LensShape::Biconvex);
        EXPECT_EQ(e.material, 0);
        EXPECT_EQ(e.anchor, c.anchor);
        EXPECT_NEAR(e.r1, c.radius, 5e-7);
        EXPECT_EQ(e.r1, e.r2);
        // The radius is known here to six decimals only, but the focal length must be solved far
        // closer: within 1e-8 mm for f = 100.
        EXPECT_NEAR(lensInfo(e, kDLineNm).efl, c.efl, 1e-10 * c.efl);
    }
}

TEST(Examples, SpectrometerEmitsOneRayPerCellAndDirection) {
    EXPECT_EQ(trace(makeExample(ExampleId::TransmissionSpectrometer), TraceSettings{}).sourceRays, 15 * 9);
}

TEST(Examples, BeamExpanderWidensFourTimesAndStaysParallel) {
    const TraceResult r = trace(makeExample(ExampleId::BeamExpander), TraceSettings{});
    const auto& hits = r.hits.at(4);
    // Seven rays must reach the profiler, element 4; with fewer, the spread measured below would
    // mean little.
    ASSERT_EQ(hits.size(), 7u);
    // Starting from the infinities lets the first hit set both ends.
    double lo = INFINITY, hi = -INFINITY;
    for (const DetHit& h : hits) {
        lo = std::min(lo, h.pos);
        hi = std::max(hi, h.pos);
        EXPECT_LT(std::fabs(h.oplSlope), 2e-3) << "ray " << h.rayIndex;  // direction across the profiler
    }
    // The laser is 2 mm wide and f2/f1 = 4; its 1 mrad divergence adds a little.
    EXPECT_NEAR((hi - lo) / 2, 4, 0.25);
}
