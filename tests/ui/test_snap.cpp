/*
 * Checks the snapping geometry by calling it directly, without running any frames. snapPoint
 * rounds a position to a grid, snapFeatures lists the named points and segments one element
 * offers, and measureSnap picks among such features and the grid for a mouse position on screen.
 * Most tests walk a table of cases and stream the case into the failure message. The measuring
 * tests share unitView, where a pixel equals a millimetre, so catch distances can be read straight
 * from bench coordinates.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "app/app.h"
#include "core/model/board_grid.h"
#include "support/builders.h"
#include "ui/snap.h"

namespace {

using lf::testing::elementAt;

// Returns the first point with this label, compared by content, or null. The result points into
// pts, so it goes stale once the vector is cleared or grows.
const NamedPoint* findPoint(const std::vector<NamedPoint>& pts, const char* label) {
    for (const NamedPoint& p : pts)
        if (std::strcmp(p.second, label) == 0) return &p;
    return nullptr;
}

// 1 px per mm, bench (100, 100) shown at screen (400, 300).
View unitView() {
    View v;
    v.pos = ImVec2(0, 0);
    v.size = ImVec2(800, 600);
    v.center = {100, 100};
    v.scale = 1;
    return v;
}

}  // namespace

TEST(SnapPoint, RoundsEachCoordinateToTheChosenGrid) {
    // A quarter inch is 6.35 mm: 10 / 6.35 = 1.57 rounds to 2 steps, 12.7. Half a step is 3.175,
    // so -3.2 just reaches -6.35 while 3.1 falls back to 0. Holes start half a pitch in: (30 -
    // 12.7) / 25.4 = 0.68 rounds to 1, giving 12.7 + 25.4 = 38.1. The free flag overrides the grid
    // and leaves the point as it is.
    const struct {
        SnapGrid grid;
        bool free;
        lf::Vec2 in, out;
    } cases[] = {
        {SnapGrid::QuarterInch, false, {10, 10}, {12.7, 12.7}},
        {SnapGrid::QuarterInch, false, {-3.2, 3.1}, {-6.35, 0}},
        {SnapGrid::HalfInch, false, {19.1, 6.2}, {25.4, 0}},
        {SnapGrid::Holes, false, {5, 5}, {12.7, 12.7}},
        {SnapGrid::Holes, false, {30, 40}, {38.1, 38.1}},
        // Exactly half-way between two holes: away from zero, off the board.
        {SnapGrid::Holes, false, {0, 0}, {-12.7, -12.7}},
        {SnapGrid::Off, false, {10, 10}, {10, 10}},
        {SnapGrid::Holes, true, {5, 5}, {5, 5}},
    };
    App app;
    for (const auto& c : cases) {
        app.tools.snapGrid = c.grid;
        const lf::Vec2 p = snapPoint(c.in, app.tools.snapGrid, c.free, app.doc.scene.hardware);
        EXPECT_NEAR(p.x, c.out.x, 1e-9) << "grid " << int(c.grid) << " free " << c.free << " x " << c.in.x;
        EXPECT_NEAR(p.y, c.out.y, 1e-9) << "grid " << int(c.grid) << " free " << c.free << " y " << c.in.y;
    }
}

TEST(SnapPoint, HolesFollowTheBoardsOwnGrid) {
    lf::BoardHardware metric;
    metric.metric = true;
    lf::BoardHardware custom = metric;
    custom.pitch_mm = 10;
    // The first hole lies half a pitch in. Metric: (40 - 12.5) / 25 = 1.1 rounds to 1, so x =
    // 37.5. Custom: (31 - 5) / 10 = 2.6 rounds to 3, so y = 35. The rows hold references, so both
    // boards must outlive the table.
    const struct {
        const char* name;
        const lf::BoardHardware& board;
        lf::Vec2 in, out;
    } cases[] = {
        {"metric: 25 mm pitch, first hole 12.5 mm in", metric, {40, 60}, {37.5, 62.5}},
        {"custom 10 mm pitch, first hole 5 mm in", custom, {12, 31}, {15, 35}},
    };
    for (const auto& c : cases) {
        const lf::Vec2 p = snapPoint(c.in, SnapGrid::Holes, false, c.board);
        EXPECT_NEAR(p.x, c.out.x, 1e-9) << c.name;
        EXPECT_NEAR(p.y, c.out.y, 1e-9) << c.name;
        lf::Scene scene;
        scene.hardware = c.board;
        // Cross-check against the post code: snapping and post placement must agree on where the
        // holes are, or a snapped element would miss its hole.
        const lf::PostPlacement post = lf::placePost(scene, p);
        EXPECT_EQ(post.fit, lf::PostFit::OnHole) << c.name << ": the snapped point is a hole centre";
    }
}

TEST(SnapFeatures, MirrorFociOnlyWhenCurved) {
    std::vector<NamedPoint> pts;
    std::vector<SnapSegment> segs;
    lf::Element flat = elementAt(lf::ElemType::Mirror, 50, 50);
    snapFeatures(flat, pts, segs);
    EXPECT_EQ(findPoint(pts, "Focus"), nullptr);
    EXPECT_EQ(findPoint(pts, "Centre of curvature"), nullptr);
    // The order of the points is checked too: a corner comes first and the centre has index 4.
    EXPECT_STREQ(pts[0].second, "Corner");
    EXPECT_STREQ(pts[4].second, "Centre");
    EXPECT_EQ(segs.size(), 4u) << "the box edges only";

    // Emptied so that a focus found below can only belong to the concave mirror; segs is not read
    // again.
    pts.clear();
    lf::Element concave = elementAt(lf::ElemType::Mirror, 50, 50, 90);
    concave.mShape = lf::MirrorShape::Spherical;
    // The focus lies at half the radius of curvature: 50 + 200 / 2 = 150 in y, with the centre of
    // curvature at 50 + 200 = 250. Both keep x = 50 because the mirror faces along +y.
    concave.roc = 200;
    snapFeatures(concave, pts, segs);
    const NamedPoint* f = findPoint(pts, "Focus");
    ASSERT_NE(f, nullptr);
    EXPECT_NEAR(f->first.x, 50, 1e-9);
    EXPECT_NEAR(f->first.y, 150, 1e-9) << "100 mm in front of the vertex";
    const NamedPoint* cc = findPoint(pts, "Centre of curvature");
    ASSERT_NE(cc, nullptr);
    EXPECT_NEAR(cc->first.y, 250, 1e-9);
}

// A lens too weak to focus offers no foci, but its axis still catches the tool
// up to a metre beyond the vertices.
TEST(SnapFeatures, WeakLensHasNoFociButKeepsItsAxis) {
    const struct {
        const char* name;
        double r;
        bool foci;
    } cases[] = {{"f 100 mm", 102.4, true}, {"f 190 m", 2e5, false}, {"afocal", 1e13, false}};
    for (const auto& c : cases) {
        std::vector<NamedPoint> pts;
        std::vector<SnapSegment> segs;
        lf::Element lens = elementAt(lf::ElemType::Lens, 0, 0);
        // Equal radii on both faces make the focal length grow roughly in step with r, so one
        // number moves the lens from focusing to practically flat.
        lens.r1 = lens.r2 = c.r;
        snapFeatures(lens, pts, segs);
        EXPECT_EQ(findPoint(pts, "Front focus F") != nullptr, c.foci) << c.name;
        EXPECT_EQ(findPoint(pts, "Rear focus F'") != nullptr, c.foci) << c.name;
        // Four box edges and then the axis at index 4. The ASSERT guards the indexing below.
        ASSERT_EQ(segs.size(), 5u) << c.name;
        // The vertices sit 2.5 mm either side of the centre, and the axis runs 1000 mm past each.
        EXPECT_NEAR(segs[4].first.x, -1002.5, 1e-9) << c.name;
        EXPECT_NEAR(segs[4].second.x, 1002.5, 1e-9) << c.name;
    }
}

TEST(MeasureSnap, NamedPointsBeatEdgesWhichBeatTheGrid) {
    App app;
    app.canvas.view = unitView();
    app.tools.snapGrid = SnapGrid::QuarterInch;
    lf::Element det = elementAt(lf::ElemType::Detector, 100, 100);
    det.size = 100;  // sensor from y 50 to 150 at x 100
    app.doc.scene.add(det);
    // The detector's centre is sqrt(2² + 10²) = 10.2 px from the first mouse position and sqrt(2²
    // + 12²) = 12.2 px from the second, so the reach of a named point ends between the two. Within
    // it the point wins even though the edge is only 2 px away; beyond it the edge gives the
    // nearest spot on the sensor, (100, 112).
    const struct {
        const char* name;
        lf::Vec2 mouse;
        bool free;
        const char* label;
        lf::Vec2 pos;
    } cases[] = {
        {"point 10 px away beats an edge 2 px away", {102, 110}, false, "Centre", {100, 100}},
        {"point 12 px away loses to the edge", {102, 112}, false, "Edge", {100, 112}},
        {"nothing near: the grid", {160, 10}, false, "Grid", {158.75, 12.7}},
        {"Alt: free, no label", {102, 110}, true, "", {102, 110}},
    };
    for (const auto& c : cases) {
        const SnapResult r =
            measureSnap(app.canvas.view, app.doc.scene, app.tools.snapGrid, app.canvas.view.toScreen(c.mouse), c.free);
        EXPECT_EQ(r.label, c.label) << c.name;
        // The label and the flag go together: an empty label means that nothing was caught.
        EXPECT_EQ(r.snapped, c.label[0] != 0) << c.name;
        EXPECT_NEAR(r.pos.x, c.pos.x, 1e-3) << c.name;
        // The mouse position goes to the screen and back, hence a wider tolerance than for
        // snapPoint.
        EXPECT_NEAR(r.pos.y, c.pos.y, 1e-3) << c.name;
    }
    // The position that fell to the grid in the table now has nothing left to catch it.
    app.tools.snapGrid = SnapGrid::Off;
    const SnapResult off =
        measureSnap(app.canvas.view, app.doc.scene, app.tools.snapGrid, app.canvas.view.toScreen({160, 10}), false);
    EXPECT_FALSE(off.snapped);
    EXPECT_EQ(off.label, "");
}

TEST(MeasureSnap, EarlierElementSuppliesTheLabelWhenStacked) {
    lf::Element lens = elementAt(lf::ElemType::Lens, 100, 100);
    lens.anchor = lf::LensAnchor::FrontNodal;  // (x, y) is its "Lens reference point"
    const lf::Element block = elementAt(lf::ElemType::BeamBlock, 100, 100);
    // Both named points lie exactly under the mouse, so distance cannot decide and the order in
    // the scene does. Running both orders shows that neither the element type nor the label breaks
    // the tie.
    const struct {
        const char* name;
        bool lensFirst;
        const char* label;
    } cases[] = {{"lens first", true, "Lens reference point"}, {"block first", false, "Centre"}};
    for (const auto& c : cases) {
        // A new App for each case, so the pair from the previous order is not still in the scene.
        App app;
        app.canvas.view = unitView();
        app.doc.scene.add(c.lensFirst ? lens : block);
        app.doc.scene.add(c.lensFirst ? block : lens);
        EXPECT_EQ(
            measureSnap(app.canvas.view, app.doc.scene, app.tools.snapGrid, app.canvas.view.toScreen({100, 100}), false)
                .label,
            c.label)
            << c.name;
    }
}
