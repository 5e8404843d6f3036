#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "core/beams/mode_matching.h"
#include "properties_probe.h"
#include "support/builders.h"
#include "ui/draw/colors.h"
#include "window_readback.h"

namespace {

using lf::testing::at;

const char* const kNode = "Place for a waist at\u2026";

// A small, fast-spreading laser beam, an ideal lens of about 100 mm and a detector.
lf::Element matchingLaser() {
    lf::Element laser = at(lf::testing::source(lf::SourceKind::Laser, 1), 50, 200);
    laser.size = 0.2;
    laser.divergence_mrad = 0.01;
    laser.wavelength = 632.8;
    return laser;
}

lf::Element idealLens() {
    lf::Element l = at(lf::testing::lens(lf::LensShape::Biconvex, 103.36, 103.36, 4), 250, 200);
    l.lModel = lf::LensModel::Ideal;
    return l;
}

}  // namespace

TEST(BeamPanels, LensMovesForAWaistOnTheDetectorAndUndoes) {
    Harness h(kTallDisplay);
    const int lensId =
        selectOnly(h, {idealLens(), matchingLaser(), at(lf::testing::ofType(lf::ElemType::Detector), 460, 200, 180)});
    const int detectorId = h.app.doc.scene.elements[2].id;
    const double x0 = h.app.doc.scene.find(lensId)->x;

    h.clickItem(kNode, "Properties");
    h.frame();
    const ItemProbe::Item* combo = propertiesItem(h, {kNode, "##at"});
    ASSERT_NE(combo, nullptr);
    h.click(combo->rect.GetCenter());
    h.frame();
    h.clickItem(("Detector 1##" + std::to_string(detectorId)).c_str());
    h.frame();
    ASSERT_EQ(h.app.tools.waistPlacing.target.elementId, detectorId);

    h.clickItem("Move the lens", "Properties");
    h.frame(2);
    EXPECT_NE(h.app.doc.scene.find(lensId)->x, x0);
    EXPECT_NE(h.app.tools.waistPlacing.message.find("waist radius"), std::string::npos)
        << h.app.tools.waistPlacing.message;
    const lf::BeamArrival& a = h.app.trace.analysis.beams.arrivals.at(detectorId).at(0);
    EXPECT_NEAR(a.stop.t.waistDistance, 0, 1e-3);

    h.app.doUndo();
    h.frame();
    EXPECT_EQ(h.app.doc.scene.find(lensId)->x, x0);
}

TEST(BeamPanels, BeamExpanderShowsItsBeamEverywhere) {
    Harness h(ImVec2(1520, 3000));
    h.app.loadExample(2);
    h.app.display.showBeamSize = true;
    h.frame(8);

    // On the bench: the envelope and a mark at the waist between the lenses.
    const ImDrawList* bench = h.drawList("Bench");
    ASSERT_NE(bench, nullptr);
    EXPECT_TRUE(std::any_of(bench->VtxBuffer.begin(), bench->VtxBuffer.end(),
                            [](const ImDrawVert& v) { return v.col == colors::kWaistMark; }));

    // At the detector, among its figures (the window is tall enough for the
    // strip's card to show the beam's rows, which come last).
    EXPECT_TRUE(readback::shows(readback::detectorFigures(4).c_str(), "Laser beam: HeNe laser"));

    // In the Readouts' Beam table, element by element.
    h.clickScopedItem("##DockTabs", "##tabs", "Readouts");
    h.clickScopedItem("Readouts", "rt", "Beam");
    for (const char* name : {"HeNe laser", "L1 f=25", "L2 f=100", "Beam profiler"})
        EXPECT_TRUE(readback::shows("Readouts", name)) << name;
}
