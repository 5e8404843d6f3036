/*
 * Checks the built-in tables: the glasses, the index computed from their figures, and the presets
 * that create new elements. Menu order is part of what is tested, since presets are picked by
 * index and "Custom" must close the glass list. Each preset is built, checked for the values that
 * set it apart, and then compared with a sanitized copy of itself. Inserting, moving or regrouping
 * a preset therefore means updating the indices here.
 */
#include "core/catalog.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

#include "core/geometry.h"
#include "core/layout_file.h"
#include "support/builders.h"

namespace lf {
namespace {

using namespace testing;

// The glass menu: distinct names, optical glasses' figures in their physical
// range, and "Custom" last, where the typed index goes.
TEST(Catalog, GlassRowsAreDistinctGlassesEndingInCustom) {
    const auto& rows = glassCatalog();
    ASSERT_GE(rows.size(), 2u);
    std::set<std::string> names;
    for (const Glass& g : rows) {
        // insert reports false in second when the name is already in the set.
        EXPECT_TRUE(names.insert(g.name).second) << "listed twice: " << g.name;
        EXPECT_TRUE(g.nd > 1.3 && g.nd < 2.1) << g.name;
        EXPECT_TRUE(g.vd > 15 && g.vd < 100) << g.name;
    }
    EXPECT_EQ(rows.front().name, "N-BK7") << "the default material";
    EXPECT_EQ(rows.back().name, "Custom");
    EXPECT_EQ(&glassCatalog(), &rows);  // built once
}

TEST(Catalog, GlassIndexFitsTheDLineAndTheAbbeNumber) {
    for (const Glass& g : glassCatalog()) {
        SCOPED_TRACE(g.name);
        const Element e = lensOfGlass(g.nd, g.vd);
        EXPECT_NEAR(glassIndex(e, 587.56), g.nd, 1e-12);
        // This is the definition of the Abbe number: nd - 1 over the index difference between the
        // F line at 486.13 nm and the C line at 656.27 nm. For 1.5168 and 64.17 the difference is
        // about 0.00805.
        EXPECT_NEAR(glassIndex(e, 486.13) - glassIndex(e, 656.27), (g.nd - 1) / g.vd, 1e-12);
        // Normal dispersion: the index falls as the wavelength grows.
        EXPECT_GT(glassIndex(e, 400), glassIndex(e, 800));
    }
    const Element bk7 = lensOfGlass(1.5168, 64.17);
    // Wavelengths under 150 nm give the index at 150, and so does a negative one, which keeps the
    // dispersion formula away from zero.
    EXPECT_EQ(glassIndex(bk7, 100), glassIndex(bk7, 150));
    EXPECT_EQ(glassIndex(bk7, -5), glassIndex(bk7, 150));
    // An Abbe number below 1 counts as 1.
    EXPECT_EQ(glassIndex(lensOfGlass(1.5, 0), 450), glassIndex(lensOfGlass(1.5, 1), 450));
    EXPECT_EQ(glassIndex(lensOfGlass(1.5, -3), 450), glassIndex(lensOfGlass(1.5, 1), 450));
}

TEST(Catalog, PresetTableGroupsAreContiguous) {
    const auto& table = presets();
    // ASSERT, because the fixed indices below would read past the end of a shorter table.
    ASSERT_EQ(table.size(), 25u);
    EXPECT_EQ(table[0].label, "Point");
    EXPECT_EQ(table[22].label, "\xCE\xBB/4 plate");
    EXPECT_EQ(table[24].label, "PBS cube");
    // A group goes in when the next one begins. Finding a new row's group already here means the
    // group was split. The last group has no successor and is not added, so 5 entries stand for 6
    // groups.
    std::set<std::string> finished;
    for (size_t i = 0; i < table.size(); ++i) {
        if (i > 0 && table[i].group != table[i - 1].group) {
            EXPECT_TRUE(finished.insert(table[i - 1].group).second) << table[i - 1].group;
            EXPECT_EQ(finished.count(table[i].group), 0u) << "group " << table[i].group << " resumes at " << i;
        }
    }
    EXPECT_EQ(finished.size(), 5u);
    EXPECT_EQ(table.back().group, "Polarization");
}

TEST(Catalog, PresetsBuildTheirElements) {
    using Check = std::function<void(const Element&)>;
    // Each check covers only what distinguishes the preset. The last two rows pin the fallback: an
    // index past the end or below zero builds the last preset, the PBS cube.
    const struct {
        int index;
        ElemType type;
        Check check;
    } cases[] = {
        {0, ElemType::Source, [](const Element& e) { EXPECT_EQ(e.srcKind, SourceKind::Point); EXPECT_EQ(e.size, 5); EXPECT_EQ(e.rays, 21); }},
        {1, ElemType::Source, [](const Element& e) { EXPECT_EQ(e.srcKind, SourceKind::DiffuseArea); EXPECT_EQ(e.rays, 45); EXPECT_EQ(e.spreadDeg, 40); }},
        {2, ElemType::Source,
         [](const Element& e) {
             EXPECT_EQ(e.srcKind, SourceKind::Laser);
             EXPECT_EQ(e.wavelength, 632.8);
             EXPECT_EQ(e.power_mW, 5);
             EXPECT_TRUE(e.coherent);
             EXPECT_EQ(e.polKind, PolKind::Linear);
         }},
        {3, ElemType::Source,
         [](const Element& e) {
             EXPECT_EQ(e.srcKind, SourceKind::Collimated);
             EXPECT_EQ(e.specKind, SpectrumKind::Flat);
             EXPECT_EQ(e.divergence_mrad, 0);
             EXPECT_EQ(e.size, 20);
         }},
        {4, ElemType::Mirror, [](const Element& e) { EXPECT_EQ(e.mShape, MirrorShape::Flat); }},
        {5, ElemType::Mirror, [](const Element& e) { EXPECT_EQ(e.mShape, MirrorShape::Spherical); EXPECT_TRUE(e.concave); EXPECT_EQ(e.roc, 200); }},
        {6, ElemType::Mirror, [](const Element& e) { EXPECT_EQ(e.mShape, MirrorShape::Spherical); EXPECT_FALSE(e.concave); }},
        {7, ElemType::Mirror, [](const Element& e) { EXPECT_EQ(e.mShape, MirrorShape::Parabolic); }},
        {8, ElemType::Mirror, [](const Element& e) { EXPECT_EQ(e.mShape, MirrorShape::Hyperbolic); EXPECT_EQ(e.conic, -2); }},
        {9, ElemType::Lens,
         [](const Element& e) {
             EXPECT_EQ(e.lShape, LensShape::Biconvex);
             EXPECT_EQ(e.size, 25.4);
             EXPECT_EQ(e.r1, 102.4);
             EXPECT_EQ(e.r2, 102.4);
             // The edge is the centre thickness less the sag of both faces. A radius of 102.4 at a
             // half height of 12.7 sags about 0.79 mm, so the two faces take about 1.58 mm.
             EXPECT_GE(lensInfo(e, kDLineNm).edgeThickness, 0.5);
         }},
        {10, ElemType::Lens, [](const Element& e) { EXPECT_EQ(e.lShape, LensShape::Biconcave); EXPECT_EQ(e.r1, 104); EXPECT_EQ(e.thickness, 2.5); }},
        {11, ElemType::Lens, [](const Element& e) { EXPECT_EQ(e.lShape, LensShape::PlanoConvex); EXPECT_EQ(e.r1, 51.7); }},
        {12, ElemType::Lens, [](const Element& e) { EXPECT_EQ(e.lShape, LensShape::PlanoConcave); EXPECT_EQ(e.thickness, 2.5); }},
        {13, ElemType::Lens, [](const Element& e) { EXPECT_EQ(e.lShape, LensShape::Meniscus); EXPECT_EQ(e.r1, 40); EXPECT_EQ(e.r2, 90); }},
        {14, ElemType::Grating, [](const Element& e) { EXPECT_FALSE(e.gratingReflective); }},
        {15, ElemType::Grating,
         [](const Element& e) {
             EXPECT_TRUE(e.gratingReflective);
             EXPECT_EQ(e.eff, (std::array<double, 4>{0.1, 0.3, 0.08, 0.03}));
         }},
        {16, ElemType::BeamSplitter, [](const Element& e) { EXPECT_FALSE(e.cube || e.polarizing); EXPECT_EQ(e.angle, 135); }},
        {17, ElemType::Dichroic, [](const Element& e) { EXPECT_EQ(e.angle, 135); EXPECT_EQ(e.bands.size(), 1u); }},
        {18, ElemType::Detector, [](const Element& e) { EXPECT_EQ(e.angle, 180); }},
        {19, ElemType::Aperture, [](const Element& e) { EXPECT_EQ(e.opening, 5); }},
        {20, ElemType::BeamBlock, [](const Element& e) { EXPECT_EQ(e.size, 20); }},
        {21, ElemType::Polarizer, [](const Element& e) { EXPECT_EQ(e.axisDeg, 0); }},
        {22, ElemType::WavePlate, [](const Element& e) { EXPECT_EQ(e.axisDeg, 45); EXPECT_EQ(e.retardWaves, 0.25); }},
        {23, ElemType::WavePlate, [](const Element& e) { EXPECT_EQ(e.axisDeg, 22.5); EXPECT_EQ(e.retardWaves, 0.5); }},
        {24, ElemType::BeamSplitter, [](const Element& e) { EXPECT_TRUE(e.cube && e.polarizing); EXPECT_EQ(e.angle, 135); }},
        {99, ElemType::BeamSplitter, [](const Element& e) { EXPECT_TRUE(e.cube && e.polarizing); EXPECT_EQ(e.angle, 135); }},
        {-1, ElemType::BeamSplitter, [](const Element& e) { EXPECT_TRUE(e.cube && e.polarizing); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("preset " + std::to_string(c.index));
        const Element e = makePreset(c.index);
        EXPECT_EQ(e.type, c.type);
        // A preset carries no id or name of its own, so elements made from the same preset do not
        // clash.
        EXPECT_EQ(e.id, 0);
        EXPECT_TRUE(e.name.empty());
        c.check(e);
        // Already sanitized, and lenses made of N-BK7.
        Scene a, b;
        a.elements.push_back(e);
        b.elements.push_back(e);
        // Only b's copy is repaired. Equal text then means the repair changed no field that the
        // file stores, so a new preset must already lie within the allowed ranges.
        sanitize(b.elements[0]);
        EXPECT_EQ(serialize(b), serialize(a));
        if (e.type == ElemType::Lens) {
            EXPECT_EQ(e.nd, 1.5168);
        }
    }
}

}  // namespace
}  // namespace lf
