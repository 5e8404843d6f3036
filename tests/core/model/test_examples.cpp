/*
 * Holds the built-in example scenes to fixed expectations: their menu order, ids and board,
 * selected settings, solved lens radii, and the light that reaches their detectors. Each test
 * builds its scenes afresh with makeExample, by menu index or by ExampleId; the light tests pass
 * them to trace and look up hits by element id. Ids follow the order of the elements, so
 * reordering an example breaks the ids written out here.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "core/analysis/detector.h"
#include "core/model/board_grid.h"
#include "core/model/examples.h"
#include "core/model/geometry.h"
#include "core/model/layout_file.h"
#include "core/trace/trace.h"

using namespace lf;

namespace {

// An unknown id records a failure and yields a blank element, so the remaining checks still run
// instead of dereferencing null. The result otherwise refers into the scene, which must outlive
// it; a temporary scene lasts only to the end of its full expression.
const Element& elementOf(const Scene& s, int id) {
    const Element* e = s.find(id);
    EXPECT_NE(e, nullptr) << "id " << id;
    static const Element none;
    return e ? *e : none;
}

}  // namespace

TEST(Examples, TitlesAndFallback) {
    ASSERT_EQ(exampleCount(), 7);
    const char* titles[] = {"Transmission-grating spectrometer",
                            "Czerny-Turner spectrometer",
                            "Keplerian beam expander",
                            "Dichroic + beam splitter",
                            "Michelson interferometer",
                            "Simple polarization (PBS + analyzer)",
                            "Polarization optics"};
    for (int i = 0; i < 7; ++i) EXPECT_STREQ(exampleName(i), titles[i]) << "example " << i;

    const Scene six = makeExample(6);
    ASSERT_EQ(six.elements.size(), 7u);
    // One past the end, negative and far too large: each falls back to the last example.
    for (int i : {7, -1, 100}) {
        const Scene other = makeExample(i);
        // Must stop the test on a mismatch, because the loop below indexes both lists by the same
        // k.
        ASSERT_EQ(other.elements.size(), six.elements.size()) << "index " << i;
        for (size_t k = 0; k < six.elements.size(); ++k)
            EXPECT_EQ(other.elements[k].name, six.elements[k].name) << "index " << i;
    }
}

// Guards a new example left out of the menu or listed out of place.
TEST(Examples, EveryIdHasItsMenuPosition) {
    const std::vector<Example>& table = examples();
    // Takes PolarizationOptics as the last id, so its value plus one is the table size. An example
    // added after it needs this line changed too.
    ASSERT_EQ(table.size(), size_t(ExampleId::PolarizationOptics) + 1);
    for (size_t i = 0; i < table.size(); ++i) {
        EXPECT_EQ(table[i].id, ExampleId(i)) << table[i].title;
        EXPECT_STREQ(exampleName(int(i)), table[i].title);
        // Comparing the serialized text covers every field that is saved, not just the names.
        EXPECT_EQ(serialize(makeExample(table[i].id)), serialize(makeExample(int(i)))) << table[i].title;
    }
}

TEST(Examples, IdsBoardAndCounts) {
    const size_t counts[] = {6, 5, 4, 6, 7, 5, 7};
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE("example " + std::to_string(i));
        const Scene s = makeExample(i);
        EXPECT_EQ(s.boardWidth, 24);
        EXPECT_EQ(s.boardDepth, 18);
        ASSERT_EQ(s.elements.size(), counts[i]);
        for (size_t k = 0; k < s.elements.size(); ++k) EXPECT_EQ(s.elements[k].id, int(k) + 1);
        // The next free id lies one past the highest in use, so an element added later cannot
        // repeat one.
        EXPECT_EQ(s.nextId, int(counts[i]) + 1);
    }
}

// Guards an example whose elements were moved off the board or out of the beam:
// each one stands on the board and every detector receives light.
TEST(Examples, ElementsStandOnTheBoardAndEveryDetectorIsLit) {
    for (int i = 0; i < exampleCount(); ++i) {
        SCOPED_TRACE(exampleName(i));
        const Scene s = makeExample(i);
        // Element positions are in millimetres while boardWidth and boardDepth above are 24 and
        // 18, hence the converted sizes.
        const double w = boardWidthMm(s), d = boardDepthMm(s);
        std::set<std::string> names;
        for (const Element& e : s.elements) {
            EXPECT_TRUE(e.x > 0 && e.x < w && e.y > 0 && e.y < d) << e.name;
            EXPECT_TRUE(names.insert(e.name).second) << "named twice: " << e.name;
        }
        const TraceResult r = trace(s, TraceSettings{});
        for (const Element& e : s.elements) {
            if (e.type != ElemType::Detector) continue;
            const auto hits = r.hits.find(e.id);
            // A detector that no ray reached has no entry, and the lookup result is dereferenced
            // next.
            ASSERT_NE(hits, r.hits.end()) << e.name;
            EXPECT_GT(analyzeDetector(s, e, hits->second, false).power, 0) << e.name;
        }
    }
}

TEST(Examples, GratingAngleIsTheSearchedStep) {
    // The sum of repeated 0.01 steps from -180, not the rounded decimal.
    EXPECT_EQ(elementOf(makeExample(ExampleId::CzernyTurner), 3).angle, -9.850000000018548);
}

TEST(Examples, SettingsBeyondPresets) {
    const Scene e0 = makeExample(ExampleId::TransmissionSpectrometer);
    const Element& lamp = elementOf(e0, 1);
    EXPECT_EQ(lamp.specKind, SpectrumKind::Sunlight);
    EXPECT_EQ(lamp.bbSamples, 9);
    EXPECT_EQ(lamp.rays, 15);
    EXPECT_EQ(lamp.spreadDeg, 9);
    EXPECT_EQ(lamp.power_mW, 10);
    EXPECT_EQ(elementOf(e0, 5).pixels, 512);
    EXPECT_EQ(elementOf(e0, 4).anchor, LensAnchor::FrontNodal);

    const Scene e1 = makeExample(ExampleId::CzernyTurner);
    // Half a unit in the sixth decimal, the precision to which the expected radii are written.
    EXPECT_NEAR(elementOf(e1, 2).roc, 730.745745, 5e-7);
    EXPECT_NEAR(elementOf(e1, 4).roc, 728.252538, 5e-7);
    EXPECT_TRUE(elementOf(e1, 3).gratingReflective);

    const Scene e4 = makeExample(ExampleId::Michelson);
    EXPECT_TRUE(elementOf(e4, 4).cube);
    EXPECT_FALSE(elementOf(e4, 4).polarizing);
    EXPECT_EQ(elementOf(e4, 1).rays, 11);

    const Scene e6 = makeExample(ExampleId::PolarizationOptics);
    EXPECT_EQ(elementOf(e6, 2).retardWaves, 0.5);
    // A half-wave plate turns linear polarization to twice its angle from the axis, so light
    // polarized at 0 degrees leaves this one at 45.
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
        // Radii for N-BK7 by its maker's formula at the d line (1.5168001).
        {0, 2, 100, 102.674034, LensAnchor::FrontNodal}, {0, 4, 150, 154.011052, LensAnchor::FrontNodal},
        {2, 2, 25, 25.318400, LensAnchor::RearNodal},    {2, 3, 100, 102.674034, LensAnchor::FrontNodal},
        {4, 2, 20, 20.147627, LensAnchor::RearNodal},    {4, 3, 100, 102.674034, LensAnchor::FrontNodal},
    };
    // The radii come out a little below the thin-lens value because the glass has thickness. For a
    // focal length of 100, a thin symmetric lens needs 2 * 0.5168001 * 100 = 103.36, against
    // 102.674034 here.
    for (const Case& c : cases) {
        SCOPED_TRACE("example " + std::to_string(c.example) + " id " + std::to_string(c.id));
        const Scene s = makeExample(c.example);
        const Element& e = elementOf(s, c.id);
        EXPECT_EQ(e.lShape, LensShape::Biconvex);
        EXPECT_EQ(e.material, 0);
        EXPECT_EQ(e.anchor, c.anchor);
        EXPECT_NEAR(e.r1, c.radius, 5e-7);
        EXPECT_EQ(e.r1, e.r2);
        // The tolerance scales with the focal length, 1e-8 for 100, and is far tighter than the
        // one on the radius, which only has to match six printed decimals.
        EXPECT_NEAR(lensInfo(e, kDLineNm).efl, c.efl, 1e-10 * c.efl);
    }
}

TEST(Examples, SpectrometerEmitsOneRayPerCellAndDirection) {
    // 15 directions times the 9 spectral samples checked in SettingsBeyondPresets, 135 rays in
    // all.
    EXPECT_EQ(trace(makeExample(ExampleId::TransmissionSpectrometer), TraceSettings{}).sourceRays, 15 * 9);
}

TEST(Examples, BeamExpanderWidensFourTimesAndStaysParallel) {
    const TraceResult r = trace(makeExample(ExampleId::BeamExpander), TraceSettings{});
    const auto& hits = r.hits.at(4);
    ASSERT_EQ(hits.size(), 7u);
    // Starting from the opposite infinities lets the first hit set both ends.
    double lo = INFINITY, hi = -INFINITY;
    for (const DetHit& h : hits) {
        lo = std::min(lo, h.pos);
        hi = std::max(hi, h.pos);
        EXPECT_LT(std::fabs(h.oplSlope), 2e-3) << "ray " << h.rayIndex;  // direction across the profiler
    }
    // The laser is 2 mm wide and f2/f1 = 4; its 1 mrad divergence adds a little.
    EXPECT_NEAR((hi - lo) / 2, 4, 0.25);
}
