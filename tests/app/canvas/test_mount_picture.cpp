#include <cmath>

#include "canvas_fixture.h"
#include "core/model/board_grid.h"
#include "ui/draw/bench_picture.h"
#include "ui/draw/colors.h"

namespace {

int countCol(const ImDrawList* dl, ImU32 col) {
    int n = 0;
    for (const ImDrawVert& v : dl->VtxBuffer) n += v.col == col ? 1 : 0;
    return n;
}

}  // namespace

class MountPicture : public CanvasTest {};

// Off by default; shown, every footprint gets its outline and post cross, and
// the mount hanging over the board's edge in the last example turns red and is
// listed.
TEST_F(MountPicture, MountsToggleDrawsFootprintsAndCollisionsInRed) {
    h.app.loadExample(6);
    h.frame(6);
    EXPECT_EQ(countCol(h.drawList("Bench"), colors::kMountOutline), 0);
    EXPECT_TRUE(h.app.hardware.collisions.empty()) << "not searched while nothing shows them";

    h.app.display.showMounts = true;
    h.frame(2);
    const ImDrawList* dl = h.drawList("Bench");
    EXPECT_GT(countCol(dl, colors::kMountOutline), 0);
    EXPECT_GT(countCol(dl, colors::kPostCross), 0);
    EXPECT_GT(countCol(dl, colors::kCollision), 0);
    ASSERT_EQ(h.app.hardware.collisions.size(), 1u);
    EXPECT_EQ(h.app.hardware.collisions[0].kind, lf::CollisionKind::OffBoard);

    h.app.hardware.showList = true;
    h.frame(2);
    h.clickItem(h.app.hardware.collisions[0].text.c_str(), "Mount collisions");
    h.frame();
    EXPECT_EQ(h.app.doc.selectedId, h.app.hardware.collisions[0].elementIds[0]);
}

// A metric board's rulers tick at round millimetres from its edge, and its
// holes sit 12.5 mm in on a 25 mm pitch.
TEST_F(MountPicture, MetricBoardRulersAndHoles) {
    lf::Scene s;
    s.hardware.metric = true;
    h.app.setScene(s);
    h.frame(6);
    const ImDrawList* dl = h.drawList("Bench");
    const float left = h.app.canvas.view.toScreen({0, 0}).x, bottom = h.app.canvas.view.toScreen({0, 0}).y;
    const double pxPerMm = h.app.canvas.view.scale;
    int ticks = 0;
    for (const ImDrawVert& v : dl->VtxBuffer) {
        if (v.col != colors::kOutline || v.pos.y < bottom + 1.5f || v.pos.x < left - 1) continue;  // under the board
        const double mm = (v.pos.x - left) / pxPerMm;
        // Within the antialiased line's fringe of a round 10 mm.
        EXPECT_LE(std::fabs(std::remainder(mm, 10)) * pxPerMm, 2.5) << mm << " mm";
        ++ticks;
    }
    EXPECT_GT(ticks, 0);
    EXPECT_EQ(lf::holeCentre(h.app.doc.scene.hardware, 0, 0).x, 12.5);
}

TEST_F(MountPicture, BillOfMaterialsButtonBesideThePartsList) {
    h.frame(6);
    h.clickScopedItem("##DockTabs", "##tabs", "Readouts");
    h.clickScopedItem("Readouts", "rt", "Elements");
    h.clickItem("Export bill of materials...");
    h.frame(2);
    EXPECT_EQ(h.app.dialogs.exporting.kind, ExportKind::Bom);
    EXPECT_TRUE(h.hasItem("Export"));
}
