/*
 * Drives the "Properties" panel with simulated clicks and typing, then checks the element stored
 * in the scene rather than what the panel prints. A test builds its own harness, puts elements
 * into the scene with one selected, finds widgets by id path or by label, and reads the result
 * back through the element's id. Widget positions come from a drawn frame, so a change that adds,
 * removes or moves rows needs a frame before the next lookup. State that the panel would otherwise
 * collect from earlier clicks, such as a target focal length or a reference element, is in places
 * written straight into the app to reach the case under test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/model/catalog.h"
#include "core/model/geometry.h"
#include "properties_probe.h"
#include "support/builders.h"
#include "ui/panels/length_field.h"

namespace {

using lf::testing::at;

// Waited out before a click that follows another one, so that the two do not pair up. The same
// wait also draws the rows of a newly selected element before they are looked up.
constexpr int kPastDoubleClick = 20;

// Clicks the centre of the widget at that id path, which must not be empty because the failure
// message reads its last part. The closing frame lets the click take effect, for instance by
// opening a combo's list. A missing widget ends only this helper, as a fatal assertion returns
// from the function it is in, so the calling test runs on.
void clickProperties(Harness& h, std::initializer_list<const char*> path) {
    const ItemProbe::Item* item = propertiesItem(h, path);
    ASSERT_NE(item, nullptr) << "no widget " << *(path.end() - 1);
    h.click(item->rect.GetCenter());
    h.frame();
}

// Opens the combo at that id path in "Properties" (combos carry no label for
// the probe) and picks an item of its list.
void choose(Harness& h, std::initializer_list<const char*> combo, const char* item) {
    // The frame run inside this call draws the opened list; without it the item would not be there
    // to click.
    clickProperties(h, combo);
    h.clickItem(item);
    h.frame();
}

}  // namespace

// The reference point changes what x/y mean, never where the lens is drawn.
TEST(Properties, LensReferencePointKeepsTheLensInPlace) {
    // The order reaches the rear nodal point both from the front one and from the centre, and ends
    // on the front one, which the last check of the test relies on.
    const char* anchors[] = {"Front nodal point", "Rear nodal point", "Lens centre", "Rear nodal point",
                             "Front nodal point"};
    // A second round with a fine axial offset shows that switching the reference point neither
    // changes that offset nor works it into x and y.
    for (double piston : {0.0, 7.5}) {
        Harness h(kTallDisplay);
        lf::Element lens = at(lf::makePreset(lf::PresetId::Meniscus), 300, 200, 35);  // nodal points well off centre
        lens.piston_um = piston;
        const int id = selectOnly(h, {lens});
        // Copied once before the first switch, so that all five switches are compared with the
        // same start and small errors cannot build up unseen.
        const lf::Vec2 drawn = lf::elementOrigin(*h.app.doc.scene.find(id));
        for (const char* anchor : anchors) {
            choose(h, {"##anchor"}, anchor);
            const lf::Element& e = *h.app.doc.scene.find(id);
            const lf::Vec2 now = lf::elementOrigin(e);
            EXPECT_NEAR(now.x, drawn.x, 1e-9) << anchor << ", offset " << piston;
            EXPECT_NEAR(now.y, drawn.y, 1e-9) << anchor << ", offset " << piston;
            EXPECT_EQ(e.piston_um, piston) << anchor;
            const lf::LensInfo info = lf::lensInfo(e, lf::kDLineNm);
            // Distance of the chosen point from the lens centre along the axis. It can be
            // negative, while the distance measured below has no sign, hence the fabs there.
            const double d = std::string(anchor) == "Lens centre"         ? 0
                             : std::string(anchor) == "Front nodal point" ? info.frontNodal
                                                                          : info.rearNodal;
            // The drawn origin includes the fine axial offset but x and y do not, so it is taken
            // off before measuring from the centre to the reference point.
            const lf::Vec2 centre = drawn - lf::pistonOffset(e);
            EXPECT_NEAR(std::hypot(e.x - centre.x, e.y - centre.y), std::fabs(d), 1e-9) << anchor;
        }
        EXPECT_EQ(h.app.doc.scene.find(id)->anchor, lf::LensAnchor::FrontNodal);
    }
}

TEST(Properties, SolveKeepsThePositionAndReachesTheFocalLength) {
    // Solving changes the lens's shape, so x and y must stay put whether they name the centre or a
    // nodal point. They are compared exactly, the focal length only to 1e-6.
    for (lf::LensAnchor anchor : {lf::LensAnchor::Centre, lf::LensAnchor::FrontNodal}) {
        Harness h(kTallDisplay);
        lf::Element lens = at(lf::makePreset(lf::PresetId::Biconvex), 250, 150, 20);
        lens.anchor = anchor;
        const int id = selectOnly(h, {lens});
        h.app.tools.targetFocal = 60;
        h.frame();
        h.clickItem("Solve", "Properties");
        const lf::Element& e = *h.app.doc.scene.find(id);
        EXPECT_EQ(e.x, 250) << "anchor " << int(anchor);
        EXPECT_EQ(e.y, 150) << "anchor " << int(anchor);
        EXPECT_NEAR(lf::lensInfo(e, lf::kDLineNm).efl, 60, 1e-6) << "anchor " << int(anchor);
    }
}

// The reference sits at (200, 300) and points along 30 degrees. Moving 100 along that axis gives
// about (286.6, 350), and facing back gives 30 + 180 = 210, stored as -150.
TEST(Properties, PlaceByMeasurementMovesAndAims) {
    Harness h(kTallDisplay);
    lf::Element ref = at(lf::makePreset(lf::PresetId::FlatMirror), 200, 300, 30);
    ref.name = "Ref";
    lf::Element moved = at(lf::makePreset(lf::PresetId::Detector), 50, 50, 0);
    moved.name = "Moved";
    // Index 1 selects the detector, so the mirror at index 0 is the one left to serve as the
    // reference.
    const int selected = selectOnly(h, {ref, moved}, 1);
    const int refId = h.app.doc.scene.elements[0].id;

    h.clickItem("Place by measurement", "Properties");
    h.frame();
    clickProperties(h, {"Place by measurement", "##ref"});
    // Checked while the list is still open, before an item is picked. Entries carry the element's
    // id after "##", so the lookup needs the id as well as the name.
    EXPECT_FALSE(h.hasItem(("Moved##" + std::to_string(selected)).c_str()))
        << "the element is offered as its own reference";
    h.clickItem(("Ref##" + std::to_string(refId)).c_str());
    h.frame();
    // Fatal, because both buttons below work from this reference.
    ASSERT_EQ(h.app.tools.placeBy.refId, refId);

    h.clickItem("Move here", "Properties");
    // The reference is held across the next clicks, which is valid because they neither add nor
    // remove elements.
    const lf::Element& e = *h.app.doc.scene.find(selected);
    EXPECT_NEAR(e.x, 200 + 100 * std::cos(M_PI / 6), 1e-9);
    EXPECT_NEAR(e.y, 300 + 100 * std::sin(M_PI / 6), 1e-9);
    h.clickItem("Aim at it", "Properties");
    h.frame();
    EXPECT_NEAR(e.angle, -150, 1e-9) << "faces back along the reference's axis";
}

// The lock greys out position edits only.
TEST(Properties, LockedElementKeepsItsPositionRowsDisabled) {
    Harness h(kTallDisplay);
    lf::Element mirror = at(lf::makePreset(lf::PresetId::ConcaveMirror), 120, 80, 10);
    mirror.locked = true;
    mirror.piston_um = 4;
    const int id = selectOnly(h, {mirror, at(lf::makePreset(lf::PresetId::FlatMirror), 300, 300, 0)});
    const int other = h.app.doc.scene.elements[1].id;
    // Set directly so that both buttons have a target at (300, 300). If the lock did not hold,
    // they would visibly change the position and angle.
    h.app.tools.placeBy.refId = other;
    h.clickItem("Place by measurement", "Properties");
    h.frame();

    h.doubleClick(propertiesItem(h, {"X", "##v"})->rect.GetCenter());
    EXPECT_EQ(h.app.tools.typing.editId, 0u) << "X accepted typed entry";
    h.frame(kPastDoubleClick);
    h.clickItem("Move here", "Properties");
    h.clickItem("Aim at it", "Properties");
    const lf::Element& e = *h.app.doc.scene.find(id);
    EXPECT_EQ(e.x, 120);
    EXPECT_EQ(e.y, 80);
    EXPECT_EQ(e.angle, 10);

    // The offset starts at 4, so reading 0 shows that the button acted despite the lock.
    h.clickItem("Zero", "Properties");
    EXPECT_EQ(e.piston_um, 0) << "the fine axial offset stays editable";
    h.frame(kPastDoubleClick);
    clickProperties(h, {"Locked", "##v"});
    EXPECT_FALSE(e.locked) << "the lock box stays editable";
}

// 1200 less three full turns of 360 leaves 120.
TEST(Properties, AngleTypedBeyondAFullTurnIsNormalised) {
    Harness h(kTallDisplay);
    const int id = selectOnly(h, {at(lf::makePreset(lf::PresetId::FlatMirror), 100, 100, 0)});
    const ItemProbe::Item* angle = propertiesItem(h, {"Angle", "##v"});
    ASSERT_NE(angle, nullptr);
    // Ctrl+click turns the drag field into a text box; a plain click would not.
    h.setMods(ImGuiMod_Ctrl);
    h.click(angle->rect.GetCenter());
    h.setMods(0);
    h.type("1200");
    h.key(ImGuiKey_Enter);
    EXPECT_NEAR(h.app.doc.scene.find(id)->angle, 120, 1e-9);
}

TEST(Properties, FooterFlipsDuplicatesAndDeletes) {
    Harness h(kTallDisplay);
    const int id = selectOnly(h, {at(lf::makePreset(lf::PresetId::FlatMirror), 100, 100, 90)});
    h.clickItem("Flip 180°", "Properties");
    // 90 + 180 = 270, which is stored as -90.
    EXPECT_EQ(h.app.doc.scene.find(id)->angle, -90);
    h.clickItem("Duplicate", "Properties");
    ASSERT_EQ(h.app.doc.scene.elements.size(), 2u);
    // The selection has left the original, so the Delete below acts on the new selection.
    // Afterwards an id of 0 stands for nothing selected.
    EXPECT_NE(h.app.doc.selectedId, id);
    h.clickItem("Delete", "Properties");
    EXPECT_EQ(h.app.doc.scene.elements.size(), 1u);
    EXPECT_EQ(h.app.doc.selectedId, 0);
    h.frame();
    EXPECT_FALSE(propertiesItem(h, {"X", "##v"})) << "rows drawn with nothing selected";
}

TEST(Properties, SourceKindAndSpectrumDefaults) {
    Harness h(kTallDisplay);
    lf::Element point = lf::makePreset(lf::PresetId::Point);
    point.x = point.y = 100;
    const int id = selectOnly(h, {point});
    const lf::Element& e = *h.app.doc.scene.find(id);

    // Becoming a laser gives the point source a beam of size 2 and divergence 1. Going back to a
    // point must not undo these.
    choose(h, {"kind", "##type"}, "Laser");
    EXPECT_EQ(e.size, 2);
    EXPECT_EQ(e.divergence_mrad, 1);
    choose(h, {"kind", "##type"}, "Point");
    EXPECT_EQ(e.size, 2) << "switching back keeps the beam";
    EXPECT_EQ(e.divergence_mrad, 1);

    choose(h, {"kind", "##spectrum"}, "Sunlight");
    EXPECT_EQ(e.bbMin, 380);
    EXPECT_EQ(e.bbMax, 750);
    EXPECT_GE(e.bbSamples, 9);
    choose(h, {"kind", "##spectrum"}, "Broadband (flat)");
    EXPECT_EQ(e.bbMin, 380);
    EXPECT_EQ(e.bbMax, 750);

    choose(h, {"kind", "##spectrum"}, "Spectral lines");
    // The expected lists below count from an empty one: the first added line is 550 and the second
    // lies 20 above it, at 570.
    ASSERT_TRUE(e.lines.empty());
    h.clickItem("Add line", "Properties");
    h.frame();  // the button moves down a row
    h.clickItem("Add line", "Properties");
    h.frame();
    EXPECT_EQ(e.lines, (std::vector<double>{550, 570}));
    // Picking a lamp replaces the two added lines instead of appending to them.
    choose(h, {"kind", "##lamps"}, "Sodium doublet");
    EXPECT_EQ(e.lines, (std::vector<double>{589.0, 589.6}));
    // Fills the list to its limit of 40 directly, then draws it once so that the click meets a
    // full list.
    h.app.doc.scene.find(id)->lines.assign(40, 600);
    h.frame();
    h.clickItem("Add line", "Properties");
    EXPECT_EQ(e.lines.size(), 40u) << "a forty-first line";
}

TEST(Properties, ElementBlocksEditThroughTheirOwnUnits) {
    Harness h(kTallDisplay);
    lf::Element mirror = at(lf::makePreset(lf::PresetId::ConcaveMirror), 100, 100, 0);
    lf::Element polarizer = at(lf::makePreset(lf::PresetId::Polarizer), 200, 100, 0);
    // Zero has no finite value in decibels, so the field needs a cap to show it.
    polarizer.extinction = 0;
    lf::Element dichroic = at(lf::makePreset(lf::PresetId::Dichroic), 300, 100, 0);
    dichroic.bands.assign(12, lf::Band{500, 510});
    const int mirrorId = selectOnly(h, {mirror, polarizer, dichroic});

    // Mirror: the focal length edits the radius.
    const ItemProbe::Item* focal = propertiesItem(h, {"kind", "Focal length", "##v"});
    ASSERT_NE(focal, nullptr);
    h.doubleClick(focal->rect.GetCenter());
    h.frame();
    h.type("50 mm");
    h.key(ImGuiKey_Enter);
    // The radius is twice the focal length: 50 mm gives 100.
    EXPECT_NEAR(h.app.doc.scene.find(mirrorId)->roc, 100, 1e-9);

    // Polarizer: 0 extinction shows 80 dB; typing 40 dB stores 1e-4.
    h.app.doc.selectedId = h.app.doc.scene.elements[1].id;
    h.frame(kPastDoubleClick);
    const ItemProbe::Item* db = propertiesItem(h, {"kind", "Extinction", "##v"});
    ASSERT_NE(db, nullptr);
    h.setMods(ImGuiMod_Ctrl);
    h.click(db->rect.GetCenter());
    h.setMods(0);
    h.type("40");
    h.key(ImGuiKey_Enter);
    // 40 dB is 10 to the power -40/10, a fraction of 1e-4.
    EXPECT_NEAR(h.app.doc.scene.elements[1].extinction, 1e-4, 1e-12);

    // Dichroic: twelve ranges are the most; a preset replaces them all.
    h.app.doc.selectedId = h.app.doc.scene.elements[2].id;
    h.frame(2);
    h.clickItem("Add range", "Properties");
    EXPECT_EQ(h.app.doc.scene.elements[2].bands.size(), 12u);
    choose(h, {"kind", "##dp"}, "Dual band: blue + red");
    const std::vector<lf::Band>& bands = h.app.doc.scene.elements[2].bands;
    ASSERT_EQ(bands.size(), 2u);
    EXPECT_EQ(bands[0].lo, 400);
    EXPECT_EQ(bands[1].hi, 700);
}

// Each kind gets its own block: a widget it must show and one it must not.
TEST(Properties, EveryKindShowsItsOwnBlock) {
    // Paths are kept as initializer lists, whose arrays live only as long as this table. Copies of
    // the rows must not outlive it.
    const struct {
        lf::PresetId preset;
        std::initializer_list<const char*> shown;
        std::initializer_list<const char*> absent;
    } cases[] = {
        {lf::PresetId::Point, {"kind", "Emission angle", "##v"}, {"##piston"}},
        {lf::PresetId::DiffuseArea, {"kind", "Emitter size", "##v"}, {"kind", "Coherent", "##v"}},
        {lf::PresetId::Laser, {"kind", "Coherence length", "##v"}, {"kind", "Emitter size", "##v"}},
        {lf::PresetId::Collimated, {"kind", "Ray samples", "##v"}, {"kind", "Wavelength", "##v"}},
        {lf::PresetId::FlatMirror, {"kind", "Reflectivity", "##v"}, {"kind", "Radius of curvature", "##v"}},
        {lf::PresetId::HyperbolicMirror, {"kind", "Conic constant", "##v"}, {"kind", "Rear radius R2", "##v"}},
        {lf::PresetId::Biconvex, {"kind", "##tf"}, {"kind", "Radius", "##v"}},
        {lf::PresetId::PlanoConvex, {"kind", "Radius", "##v"}, {"kind", "Front radius R1", "##v"}},
        {lf::PresetId::GratingT, {"kind", "3rd (each side)", "##v"}, {"kind", "Conic constant", "##v"}},
        {lf::PresetId::BeamSplitter, {"kind", "Reflected", "##v"}, {"kind", "Diagonal", "##v"}},
        {lf::PresetId::Dichroic, {"kind", "##dp"}, {"kind", "Reflected", "##v"}},
        {lf::PresetId::Detector, {"kind", "Pixels", "##v"}, {"kind", "Opening", "##v"}},
        {lf::PresetId::Aperture, {"kind", "Opening", "##v"}, {"kind", "Pixels", "##v"}},
        {lf::PresetId::BeamBlock, {"kind", "Width", "##v"}, {"kind", "Opening", "##v"}},
        {lf::PresetId::Polarizer, {"kind", "Extinction", "##v"}, {"kind", "##ret"}},
        {lf::PresetId::QuarterWave, {"kind", "##ret"}, {"kind", "Extinction", "##v"}},
        {lf::PresetId::PbsCube, {"kind", "Diagonal", "##v"}, {"kind", "Reflected", "##v"}},
    };
    Harness h(kTallDisplay);
    for (const auto& c : cases) {
        lf::Element e = at(lf::makePreset(c.preset), 200, 200, 0);
        // Set for every kind, so the diffuse area must leave out its "Coherent" box because of its
        // kind and not because the flag is off.
        e.coherent = true;
        selectOnly(h, {e});
        // The preset id doubles as an index, so the preset table must keep the order of the enum.
        const std::string name = lf::presets()[size_t(c.preset)].label;
        EXPECT_NE(propertiesItem(h, c.shown), nullptr) << name << " lacks " << *(c.shown.end() - 1);
        EXPECT_EQ(propertiesItem(h, c.absent), nullptr) << name << " shows " << *(c.absent.end() - 1);
        // Checked in both directions for every case: sources must lack the offset row and all
        // other types must have it.
        EXPECT_EQ(propertiesItem(h, {"##piston"}) != nullptr, e.type != lf::ElemType::Source)
            << name << ": fine axial offset";
    }
}

// "Nearest stock part" makes a custom lens the stock one; an edit away from
// its values makes it custom again, and the status line says so.
TEST(Properties, NearestStockPartAndBackToCustom) {
    Harness h(kTallDisplay);
    lf::Element lens = at(lf::makePreset(lf::PresetId::PlanoConvex), 250, 150, 0);
    lens.name = "Collimator";
    const int id = selectOnly(h, {lens});
    const char* part = "Plano-convex lens, N-BK7, f = 100 mm, 1 in";
    // The button's label is the part's name, so this click depends on the preset's default values
    // and on the catalogue: a change to either can make another part the nearest.
    h.clickItem(part, "Properties");
    h.frame();
    const lf::Element& e = *h.app.doc.scene.find(id);
    EXPECT_EQ(e.stock, part);
    EXPECT_EQ(e.x, 250);

    // The part is made of N-BK7, so another glass breaks the match. The stock name must be
    // cleared, and the status must give the lens's own name, which applying the part left alone.
    choose(h, {"kind", "##glass"}, "Fused silica");
    EXPECT_TRUE(h.app.doc.scene.find(id)->stock.empty());
    EXPECT_EQ(h.app.window.status, std::string("Collimator is no longer the stock part \"") + part + "\": custom");
}

// "Sample the tails" is a laser's alone, and a click sets the field.
TEST(Properties, SampleTheTailsOnALaser) {
    Harness h(kTallDisplay);
    const int id = selectOnly(h, {at(lf::makePreset(lf::PresetId::Laser), 200, 200, 0)});
    const ItemProbe::Item* box = propertiesItem(h, {"kind", "Sample the tails", "##v"});
    ASSERT_NE(box, nullptr);
    h.click(box->rect.GetCenter());
    h.frame();
    // The click toggles the box, so this also relies on the laser preset starting with it off.
    EXPECT_TRUE(h.app.doc.scene.find(id)->tailRays);
    selectOnly(h, {at(lf::makePreset(lf::PresetId::Collimated), 200, 200, 0)});
    EXPECT_EQ(propertiesItem(h, {"kind", "Sample the tails", "##v"}), nullptr) << "a collimated beam is flat";
}

// A face's coating: the combo sets the kind, and only a fixed coating shows its
// reflectance, in percent, stored as a fraction.
TEST(Properties, CoatingRowsSetEachFace) {
    Harness h(kTallDisplay);
    const int id = selectOnly(h, {at(lf::makePreset(lf::PresetId::Meniscus), 300, 200, 0)});
    EXPECT_EQ(propertiesItem(h, {"kind", "Front coating", "AR R", "##v"}), nullptr) << "no reflectance for ideal AR";
    choose(h, {"kind", "Front coating", "##coat"}, "Uncoated");
    choose(h, {"kind", "Back coating", "##coat"}, "AR R = 0.5 %");
    const lf::Element& e = *h.app.doc.scene.find(id);
    EXPECT_EQ(e.frontCoat, lf::Coating::Uncoated);
    EXPECT_EQ(e.backCoat, lf::Coating::FixedR);
    // The front face has been set to uncoated, so its row stays hidden although the back face now
    // shows one: each face decides for itself.
    EXPECT_EQ(propertiesItem(h, {"kind", "Front coating", "AR R", "##v"}), nullptr);
    const ItemProbe::Item* pct = propertiesItem(h, {"kind", "Back coating", "AR R", "##v"});
    ASSERT_NE(pct, nullptr) << "a fixed coating shows its reflectance";
    h.doubleClick(pct->rect.GetCenter());
    h.frame();
    // Selects the text already in the box so that the typed 2 replaces it.
    h.key(ImGuiKey_A, ImGuiMod_Ctrl);
    h.type("2");
    h.key(ImGuiKey_Enter);
    h.frame(2);
    // 2 % is stored as 2 / 100 = 0.02. The front face keeps 0.005, that is 0.5 %, even though its
    // coating kind does not use it.
    EXPECT_DOUBLE_EQ(h.app.doc.scene.find(id)->backCoatR, 0.02);
    EXPECT_EQ(h.app.doc.scene.find(id)->frontCoatR, 0.005) << "the other face keeps its own";
}
