/*
 * Drives the whole program headless to show that parts which are placed, dragged or turned from
 * the menu end up exactly on a laser's beam, at an angle that suits it. The tests load a bench,
 * act with the mouse at whole screen pixels and read positions and angles back from the scene.
 * What they find is held against the grid's own snapping, the traced axes, the bench check and the
 * status line. The frames between steps matter: a part can only land on a beam that has already
 * been traced.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "canvas_fixture.h"
#include "core/check/bench_check.h"
#include "core/model/catalog.h"
#include "core/trace/beam_placement.h"
#include "ui/beam_snap.h"
#include "ui/snap.h"

namespace {

// The size of the turn between two angles in degrees, whole circles ignored: 225 and -135 differ
// by 360, whose remainder is 0, so they count as the same heading.
double turn(double a, double b) { return std::fabs(std::remainder(a - b, 360.0)); }

}  // namespace

// The laser's beam runs along the hole row 4.5 in up the board.
constexpr double kRow = 114.3;

// Where the grid puts a point, for checking that a part stands on it exactly.
lf::Vec2 onGrid(const Harness& h, lf::Vec2 p, SnapGrid grid) {
    // Snapping a point that already stands on the grid gives the same point back, so a part is on
    // the grid when this returns its own coordinates.
    return snapPoint(p, grid, false, h.app.doc.scene.hardware);
}

TEST_F(CanvasTest, AnElementThatLandsOnABeamGoesOntoItsAxisAtAnExactAngle) {
    load({lf::testing::at(lf::makePreset(lf::PresetId::Laser), 38.1, kRow, 0)});
    const double scale = h.app.canvas.view.scale;
    // 16 px from the beam is beyond its pull (its half width and 14 px) and
    // short of half-way to the next hole row at this zoom.
    const float beyond = 16;
    // The half pixel on both bounds covers the rounding of the mouse to a whole pixel. Together
    // they hold the zoom between about 1.3 and 1.5 px per mm; at another zoom the 16 px cases
    // would test something else.
    ASSERT_GT(beyond - 0.5, kBeamPullPx + 1 * scale);
    ASSERT_LT(beyond + 0.5, 12.7 * scale);
    const struct {
        const char* name;
        SnapGrid grid;
        float above;  // px from the beam, up
        lf::PresetId kind;
        bool onBeam;
        double angle;
    } cases[] = {
        {"mirror 11 px above, holes", SnapGrid::Holes, 11, lf::PresetId::FlatMirror, true, 135},
        {"mirror 11 px below, holes", SnapGrid::Holes, -11, lf::PresetId::FlatMirror, true, -135},
        {"mirror beyond the pull, landing on the row by the holes", SnapGrid::Holes, beyond, lf::PresetId::FlatMirror,
         true, 135},
        {"mirror beyond the pull, no grid", SnapGrid::Off, beyond, lf::PresetId::FlatMirror, false, 0},
        {"splitter 4 px above, no grid", SnapGrid::Off, 4, lf::PresetId::BeamSplitter, true, 135},
        {"detector 6 px above, quarter inch", SnapGrid::QuarterInch, 6, lf::PresetId::Detector, true, 180},
        {"lens 13 px below, half inch", SnapGrid::HalfInch, -13, lf::PresetId::Biconvex, true, 0},
        {"detector beyond the pull below, holes", SnapGrid::Holes, -beyond, lf::PresetId::Detector, true, 180},
    };
    for (const auto& c : cases) {
        h.app.tools.snapGrid = c.grid;
        h.app.tools.placement.preset = int(c.kind);
        // Screen y grows downwards, so a positive offset is subtracted to go up the bench. The
        // row's own pixel is taken before rounding, which keeps the mouse within half a pixel of
        // the distance the case names.
        const ImVec2 mouse = ImVec2(at({200.3, kRow}).x, std::round(h.app.canvas.view.toScreen({0, kRow}).y - c.above));
        h.mouseMove(mouse);
        h.frame();
        h.click(mouse);
        h.frame(2);
        const lf::Element& e = h.app.doc.scene.elements.back();
        if (!c.onBeam) {
            EXPECT_EQ(e.angle, lf::makePreset(c.kind).angle) << c.name;
            // At the zoom asserted above, 16 px is more than 10 mm, so 5 mm tells a part left
            // under the mouse from one pulled to the row.
            EXPECT_GT(std::fabs(e.y - kRow), 5) << c.name;
            EXPECT_EQ(h.app.window.status, "Placed " + e.name) << c.name;
        } else {
            EXPECT_NEAR(e.y, kRow, 1e-9) << c.name << ": on the axis";
            EXPECT_EQ(e.angle, c.angle) << c.name;
            EXPECT_EQ(h.app.window.status, "Placed " + e.name + " on the beam") << c.name;
            // Only x is free once the beam has fixed y. With a grid the part's x must survive
            // another snap unchanged; without one it is the bench point under the floored pixel,
            // not 200.3 itself.
            const double wantX = c.grid != SnapGrid::Off ? onGrid(h, {e.x, e.y}, c.grid).x : benchAt(mouse).x;
            EXPECT_NEAR(e.x, wantX, 1e-9) << c.name << ": on the grid, or under the mouse with none";
        }
        // Takes the new part away again, as a mirror or splitter left behind would change the beam
        // that the next case aims at.
        h.app.deleteSelected();
        h.frame(2);
    }
}

// Places are given a few pixels off their holes, so that both the beam and the grid have something
// to correct. Each part stands on the beam as the parts before it have left it.
TEST_F(CanvasTest, ALaserTwoFoldsALensAndADetectorPlacedWithHoleSnapStandOnTheAxisAndTheGrid) {
    load({});
    h.app.tools.snapGrid = SnapGrid::Holes;
    // The bench length of one screen pixel, in mm, so that the offsets below stay the same on
    // screen at whatever zoom the view settled on.
    const double px = 1 / h.app.canvas.view.scale;
    // Arms the preset, lets a frame see the mouse at the spot, then clicks. The two frames after
    // it bring the trace up to date, and the new part is the last in the scene, which gives its
    // id.
    auto place = [&](lf::PresetId kind, lf::Vec2 p) {
        h.app.tools.placement.preset = int(kind);
        h.mouseMove(at(p));
        h.frame();
        h.click(at(p));
        h.frame(2);
        return h.app.doc.scene.elements.back().id;
    };
    const double in = 25.4;
    // The beam goes right along 4.5 in, up along 8.5 in, right along 14.5 in.
    const int laser = place(lf::PresetId::Laser, {1.5 * in + 3 * px, 4.5 * in - 2 * px});
    const int fold1 = place(lf::PresetId::FlatMirror, {8.5 * in + 2 * px, 4.5 * in + 6 * px});
    // This one can only land on the upward beam if the first fold is already traced. Its normal at
    // -45 turns a beam going up back to +x, as the normal at 135 turned +x up.
    const int fold2 = place(lf::PresetId::FlatMirror, {8.5 * in + 6 * px, 14.5 * in - 3 * px});
    const int lens = place(lf::PresetId::PlanoConvex, {12.5 * in - 5 * px, 14.5 * in + 7 * px});
    const int det = place(lf::PresetId::Detector, {20.5 * in + 4 * px, 14.5 * in - 9 * px});
    const struct {
        int id;
        double angle;
    } parts[] = {{laser, 0}, {fold1, 135}, {fold2, -45}, {lens, 0}, {det, 180}};
    for (const auto& p : parts) {
        const lf::Element& e = el(p.id);
        EXPECT_EQ(e.angle, p.angle) << e.name;
        const lf::Vec2 g = onGrid(h, {e.x, e.y}, SnapGrid::Holes);
        EXPECT_NEAR(e.x, g.x, 1e-9) << e.name << ": on the grid";
        EXPECT_NEAR(e.y, g.y, 1e-9) << e.name << ": on the grid";
        // The laser is where the axis begins, so only the parts it shines on are measured against
        // it.
        if (p.id == laser) continue;
        double off = 0;
        lf::axisPast(h.app.trace.axes, e, off);
        EXPECT_LT(off, 1e-9) << e.name << ": on the axis";
    }
    EXPECT_NEAR(el(fold2).x, 8.5 * in, 1e-9);
    EXPECT_NEAR(el(det).y, 14.5 * in, 1e-9);
    // The beam's middle lands in the middle of the sensor.
    const lf::DetStats& st = h.app.trace.analysis.detStats.at(det);
    // More than half of the emitted power must arrive, so the centroid below is that of the beam
    // itself and not of some weak remnant.
    EXPECT_GT(st.power, 0.5 * h.app.trace.analysis.trace.emitted);
    EXPECT_NEAR(st.centroid, 0, 0.01);
}

TEST_F(CanvasTest, DraggingAPartOnABeamSlidesItAlongAndAltTakesItOffWithAWord) {
    load({lf::testing::at(lf::makePreset(lf::PresetId::Laser), 38.1, kRow, 0),
          lf::testing::at(lf::makePreset(lf::PresetId::Biconvex), 114.3, kRow, 0),
          lf::testing::at(lf::makePreset(lf::PresetId::Detector), 292.1, kRow, 180),
          lf::testing::at(lf::makePreset(lf::PresetId::FlatMirror), 190.5, 317.5, 0)});
    // The drags below build on each other: the later ones start from where the earlier ones should
    // have left the lens and the mirror.
    h.app.tools.snapGrid = SnapGrid::Holes;
    const float pxPerIn = float(25.4 * h.app.canvas.view.scale);

    // Dragged up and along, the lens keeps to the beam and goes to the next holes along it.
    h.drag(at({114.3, kRow}), at({114.3, kRow}) + ImVec2(2.2f * pxPerIn, -0.4f * pxPerIn));
    h.frame(2);
    EXPECT_NEAR(el(2).y, kRow, 1e-9);
    // 2.2 in from 114.3 is 170.18 mm, and the nearest hole column is 165.1. The 0.4 in upwards is
    // dropped, as the lens slides along its beam.
    EXPECT_NEAR(el(2).x, onGrid(h, {165.1, 0}, SnapGrid::Holes).x, 1e-9);
    EXPECT_EQ(el(2).angle, 0);
    EXPECT_TRUE(std::none_of(h.app.trace.check.begin(), h.app.trace.check.end(),
                             [](const lf::CheckItem& c) { return c.kind == lf::CheckKind::OffBeam; }));

    // A mirror dragged onto the beam from elsewhere folds it, away from the
    // detector, which the status line says.
    h.drag(at({190.5, 317.5}), at({241.3, kRow}) + ImVec2(0, -3));
    h.frame(2);
    EXPECT_NEAR(el(4).y, kRow, 1e-9);
    EXPECT_EQ(el(4).angle, 135);
    EXPECT_EQ(h.app.window.status.rfind(el(3).name + ": ", 0), 0u) << h.app.window.status;
    // ... and slides on it, still folding, when dragged again.
    h.drag(at({241.3, kRow}), at({241.3, kRow}) + ImVec2(-0.9f * pxPerIn, 0.45f * pxPerIn));
    h.frame(2);
    EXPECT_NEAR(el(4).y, kRow, 1e-9);
    // 0.9 in back from 241.3 is 218.44 mm, which goes to the column at 215.9.
    EXPECT_NEAR(el(4).x, onGrid(h, {215.9, 0}, SnapGrid::Holes).x, 1e-9);
    // The mouse ended below the beam, where placing a new mirror would fold it down to -135.
    // Sliding keeps the fold the mirror already had.
    EXPECT_EQ(el(4).angle, 135);

    // With Alt the lens leaves the beam; the status line and the bench check say so.
    h.setMods(ImGuiMod_Alt);
    // 12 px is still within the beam's pull, so without Alt the lens would have stayed on the
    // axis.
    h.drag(at({165.1, kRow}), at({165.1, kRow}) + ImVec2(0, -12));
    h.setMods(0);
    h.frame(2);
    EXPECT_GT(el(2).y, kRow + 5);
    EXPECT_NE(h.app.window.status.find(el(2).name + ": "), std::string::npos) << h.app.window.status;
    EXPECT_NE(h.app.window.status.find("off the beam it was on"), std::string::npos) << h.app.window.status;
    auto offBeam = [&](int id) {
        return std::any_of(h.app.trace.check.begin(), h.app.trace.check.end(), [id](const lf::CheckItem& c) {
            return c.kind == lf::CheckKind::OffBeam && c.elementId == id;
        });
    };
    EXPECT_TRUE(offBeam(2));
    // The detector never moved, but the mirror now folds the beam away before it gets there.
    EXPECT_TRUE(offBeam(3));

    // Back on the beam, its finding goes.
    h.app.doc.scene.find(2)->y = kRow;
    // The scene was changed directly, so the bench has to be traced and checked anew before the
    // finding can go.
    h.frame(2);
    EXPECT_FALSE(offBeam(2));
    EXPECT_TRUE(offBeam(3));
}

TEST_F(CanvasTest, TheElementMenuTurnsAMirrorToFoldOrFaceTheBeam) {
    load({lf::testing::at(lf::makePreset(lf::PresetId::Laser), 100, 200, 0),
          lf::testing::at(lf::makePreset(lf::PresetId::FlatMirror), 250, 200, 0)});
    // The cases run on one mirror without a reset, from 0 to -135 to 135 to 180, so each item must
    // set an angle from the beam and not add to the last one. For a beam along +x, right is down
    // the bench, and facing it means a normal pointing back at the laser.
    const struct {
        const char* item;
        double angle;
    } cases[] = {{"Fold right", -135}, {"Fold left", 135}, {"Face the beam", 180}};
    for (const auto& c : cases) {
        h.click(at({250, 200}), ImGuiMouseButton_Right);
        h.frame();
        h.clickItem(c.item);
        h.frame(2);
        // Compared as headings, so that 180 and -180 both pass.
        EXPECT_LT(turn(el(2).angle, c.angle), 1e-9) << c.item << ": " << el(2).angle;
    }
    EXPECT_TRUE(h.app.doc.modified) << "turning is an edit";
}
