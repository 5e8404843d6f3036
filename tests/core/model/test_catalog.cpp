#include "core/model/catalog.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "core/model/geometry.h"
#include "core/model/layout_file.h"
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
        EXPECT_NEAR(glassIndex(e, 486.13) - glassIndex(e, 656.27), (g.nd - 1) / g.vd, 1e-12);
        EXPECT_GT(glassIndex(e, 400), glassIndex(e, 800));
    }
    const Element bk7 = lensOfGlass(1.5168, 64.17);
    EXPECT_EQ(glassIndex(bk7, 100), glassIndex(bk7, 150));
    EXPECT_EQ(glassIndex(bk7, -5), glassIndex(bk7, 150));
    // An Abbe number below 1 counts as 1.
    EXPECT_EQ(glassIndex(lensOfGlass(1.5, 0), 450), glassIndex(lensOfGlass(1.5, 1), 450));
    EXPECT_EQ(glassIndex(lensOfGlass(1.5, -3), 450), glassIndex(lensOfGlass(1.5, 1), 450));
}

TEST(Catalog, PresetTableGroupsAreContiguous) {
    const auto& table = presets();
    ASSERT_EQ(table.size(), 25u);
    EXPECT_EQ(table[0].label, "Point");
    EXPECT_EQ(table[22].label, "\xCE\xBB/4 plate");
    EXPECT_EQ(table[24].label, "PBS cube");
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

// What the palette puts down behaves as its name and group say, whatever
// figures the table holds: the group's kind of element, already sanitized,
// lenses of N-BK7 that converge or diverge as named and can be held by their
// edge, gratings that give out no more light than they receive, wave plates of
// the named retardance, mirrors curved as named, lasers coherent and
// collimated beams without divergence.
TEST(Catalog, PresetsBehaveAsTheirNamesSay) {
    const std::map<std::string, std::set<ElemType>> kindsOfGroup = {
        {"Light sources", {ElemType::Source}},
        {"Mirrors", {ElemType::Mirror}},
        {"Lenses", {ElemType::Lens}},
        {"Gratings & splitters", {ElemType::Grating, ElemType::BeamSplitter, ElemType::Dichroic}},
        {"Detection & stops", {ElemType::Detector, ElemType::Aperture, ElemType::BeamBlock}},
        {"Polarization", {ElemType::Polarizer, ElemType::WavePlate, ElemType::BeamSplitter}},
    };
    const std::set<PresetId> converging = {PresetId::Biconvex, PresetId::PlanoConvex, PresetId::Meniscus};
    const std::set<PresetId> diverging = {PresetId::Biconcave, PresetId::PlanoConcave};

    const auto& table = presets();
    for (size_t i = 0; i < table.size(); ++i) {
        const Preset& p = table[i];
        SCOPED_TRACE(p.group + " / " + p.label);
        const Element e = makePreset(int(i));
        Scene byIndex, byId;
        byIndex.elements.push_back(e);
        byId.elements.push_back(makePreset(p.id));
        EXPECT_EQ(serialize(byIndex), serialize(byId)) << "the palette position and the id give one element";
        Element again = e;
        sanitize(again);
        Scene resanitized;
        resanitized.elements.push_back(again);
        EXPECT_EQ(serialize(resanitized), serialize(byIndex)) << "already sanitized";
        EXPECT_EQ(e.id, 0);
        EXPECT_TRUE(e.name.empty());
        ASSERT_EQ(kindsOfGroup.count(p.group), 1u);
        EXPECT_EQ(kindsOfGroup.at(p.group).count(e.type), 1u);

        if (e.type == ElemType::Lens) {
            EXPECT_EQ(e.nd, 1.5168);
            const LensInfo info = lensInfo(e, kDLineNm);
            EXPECT_GE(info.edgeThickness, 0.5);
            if (converging.count(p.id)) {
                EXPECT_GT(info.efl, 0);
            }
            if (diverging.count(p.id)) {
                EXPECT_LT(info.efl, 0);
            }
        }
        if (e.type == ElemType::Grating) {
            // Order 0 once, the others on both sides.
            EXPECT_LE(e.eff[0] + 2 * (e.eff[1] + e.eff[2] + e.eff[3]), 1 + 1e-9);
            EXPECT_EQ(e.gratingReflective, p.id == PresetId::GratingR);
        }
        if (e.type == ElemType::Mirror) {
            EXPECT_EQ(e.mShape == MirrorShape::Flat, p.id == PresetId::FlatMirror);
            if (p.id != PresetId::FlatMirror) {
                EXPECT_EQ(e.concave, p.id != PresetId::ConvexMirror);
            }
        }
        if (p.id == PresetId::Collimated) {
            EXPECT_EQ(e.divergence_mrad, 0);
        }
        if (p.id == PresetId::Laser) {
            EXPECT_TRUE(e.coherent);
        }
        if (e.type == ElemType::BeamSplitter) {
            const bool pbs = p.id == PresetId::PbsCube;
            EXPECT_EQ(e.cube, pbs);
            EXPECT_EQ(e.polarizing, pbs);
        }
        if (p.id == PresetId::QuarterWave) {
            EXPECT_EQ(e.retardWaves, 0.25);
        }
        if (p.id == PresetId::HalfWave) {
            EXPECT_EQ(e.retardWaves, 0.5);
        }
    }
    // A position past the palette gives its last entry, as it always has.
    for (int outside : {-1, int(table.size()), 99}) {
        Scene a, b;
        a.elements.push_back(makePreset(outside));
        b.elements.push_back(makePreset(table.back().id));
        EXPECT_EQ(serialize(a), serialize(b)) << outside;
    }
}


// Lenses of catalogue glasses follow the makers' formulas: indices against
// the makers' tables to their last digit, and the Abbe number through the F
// and C lines. Published values: Schott datasheets (N-BK7 at 1060 nm as
// tabulated there), Malitson 1965 (fused silica) and 1963 (CaF2).
TEST(Catalog, LensIndexFollowsTheMakersTables) {
    const struct {
        int row;
        double wavelength, n;
    } published[] = {
        {0, 587.56, 1.51680}, {0, 486.13, 1.52238}, {0, 1060.0, 1.50669},  // N-BK7
        {1, 587.56, 1.45846}, {1, 546.07, 1.46008}, {1, 632.8, 1.45702},   // fused silica
        {2, 587.56, 1.78472}, {3, 587.56, 1.72828}, {4, 587.56, 1.65113},  // N-SF11, N-SF10, N-LAK22
        {5, 587.56, 1.43385},                                              // CaF2
    };
    const std::vector<Glass>& catalog = glassCatalog();
    auto lensOf = [&](int row) {
        Element e = lensOfGlass(catalog[size_t(row)].nd, catalog[size_t(row)].vd);
        e.material = row;
        return e;
    };
    for (const auto& p : published) {
        SCOPED_TRACE(catalog[size_t(p.row)].name + " at " + std::to_string(p.wavelength) + " nm");
        EXPECT_NEAR(lensIndex(lensOf(p.row), p.wavelength), p.n, 1e-5);
    }
    for (int row = 0; row < 6; ++row) {
        SCOPED_TRACE(catalog[size_t(row)].name);
        const Element e = lensOf(row);
        const double vd = (lensIndex(e, 587.56) - 1) / (lensIndex(e, 486.13) - lensIndex(e, 656.27));
        EXPECT_NEAR(vd, catalog[size_t(row)].vd, 0.02);
    }
    // The plastics' published fits sit within 2e-3 of the rows' nd.
    for (int row : {6, 7}) EXPECT_NEAR(lensIndex(lensOf(row), 587.56), catalog[size_t(row)].nd, 2e-3);
    // The row that YAG users meet: N-BK7 at 1064 nm, which the two-term fit puts at 1.508309.
    EXPECT_NEAR(lensIndex(lensOf(0), 1064), 1.506635, 1e-6);
    // "Custom", and a row whose constants the element does not carry, keep the fit.
    Element custom = lensOfGlass(1.6, 40);
    custom.material = int(catalog.size()) - 1;
    EXPECT_EQ(lensIndex(custom, 700), glassIndex(custom, 700));
    Element edited = lensOf(0);
    edited.nd = 1.52;
    EXPECT_EQ(lensIndex(edited, 700), glassIndex(edited, 700));
}

}  // namespace
}  // namespace lf
