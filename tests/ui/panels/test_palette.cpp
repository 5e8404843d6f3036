#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "core/model/catalog.h"
#include "harness.h"

namespace {

// Tall enough to show every tile without scrolling.
const ImVec2 kTall(1520, 1600);
// Frames until the layout has settled and the detector windows have appeared.
const int kSettle = 8;

// The palette's tiles in preset order.
std::vector<ImRect> tiles(const Harness& h) {
    std::vector<ImRect> out;
    for (const ItemProbe::Item& item : h.probe.items)
        if (item.window == "Elements" && item.label == "p") out.push_back(item.rect);
    return out;
}

}  // namespace

TEST(Palette, ClickArmsPlacementAndClickingTheArmedTileDisarms) {
    Harness h(kTall);
    h.frame(kSettle);
    std::vector<ImRect> t = tiles(h);
    ASSERT_EQ(t.size(), lf::presets().size());

    h.app.tools.tool = Tool::Measure;
    h.click(t[2].GetCenter());
    EXPECT_EQ(h.app.tools.placement.preset, 2);
    EXPECT_EQ(h.app.tools.tool, Tool::Select);

    h.click(t[2].GetCenter());
    EXPECT_EQ(h.app.tools.placement.preset, -1);

    h.click(t[2].GetCenter());
    h.click(t[7].GetCenter());
    EXPECT_EQ(h.app.tools.placement.preset, 7);
}

TEST(Palette, GroupsStartNewRowsAndANarrowPanelKeepsTwoColumns) {
    Harness h(kTall);
    h.frame(kSettle);
    std::vector<ImRect> t = tiles(h);
    ASSERT_EQ(t.size(), lf::presets().size());
    // Default width: three columns; "Mirrors" (preset 4) starts a row of its own
    // although the light sources end with a single tile.
    EXPECT_EQ(t[0].Min.y, t[2].Min.y);
    EXPECT_GT(t[3].Min.y, t[0].Max.y);
    EXPECT_EQ(t[4].Min.x, t[0].Min.x);
    EXPECT_GT(t[4].Min.y, t[3].Max.y);
    EXPECT_EQ(t[0].GetWidth(), t[4].GetWidth());

    h.app.res.dock.ratios.left = 0.01f;  // as narrow as the layout allows
    h.frame(2);
    t = tiles(h);
    ASSERT_EQ(t.size(), lf::presets().size());
    EXPECT_NEAR(ImGui::FindWindowByName("Elements")->Size.x, 180, 1) << "the narrowest panel the layout allows";
    EXPECT_EQ(t[0].Min.y, t[1].Min.y);
    EXPECT_GT(t[1].Min.x, t[0].Max.x);
    EXPECT_GT(t[2].Min.y, t[0].Max.y);
    EXPECT_EQ(t[2].Min.x, t[0].Min.x);
}

TEST(Palette, ThumbnailsStayInsideTheirTiles) {
    // Every preset, a point source with its long rays included, is scaled to
    // fit: along a row of tiles, nothing is drawn in the gaps between them.
    Harness h(kTall);
    h.frame(kSettle);
    const std::vector<ImRect> t = tiles(h);
    ASSERT_EQ(t.size(), lf::presets().size());
    const ImDrawList* dl = h.drawList("Elements");
    ASSERT_NE(dl, nullptr);
    float right = 0;
    for (const ImRect& r : t) right = std::max(right, r.Max.x);
    int outside = 0;
    for (const ImDrawVert& v : dl->VtxBuffer) {
        bool inRow = false, inTile = false;
        for (const ImRect& r : t) {
            inRow = inRow || (v.pos.y > r.Min.y && v.pos.y < r.Max.y && v.pos.x > t[0].Min.x && v.pos.x < right);
            ImRect grown = r;
            grown.Expand(1.5f);
            inTile = inTile || grown.Contains(v.pos);
        }
        if (inRow && !inTile) ++outside;
    }
    EXPECT_EQ(outside, 0);
}

// "Stock lens…" lists the catalogue, narrowed by the words typed; a click arms
// the part, which the bench then gets with its name; a preset tile disarms it.
TEST(Palette, StockListArmsAStockPart) {
    Harness h(kTall);
    h.frame(kSettle);
    h.clickItem("Stock lens\u2026", "Elements");
    h.frame(2);
    EXPECT_TRUE(h.hasItem("Plano-convex lens, N-BK7, f = 25 mm, 1/2 in"));
    h.type("doublet 150");
    h.frame(2);
    EXPECT_FALSE(h.hasItem("Plano-convex lens, N-BK7, f = 25 mm, 1/2 in"));
    h.clickItem("Achromatic doublet, f = 150 mm, 2 in");
    h.frame();
    EXPECT_EQ(h.app.tools.placement.preset, int(lf::PresetId::Biconvex));
    EXPECT_EQ(pendingElement(h.app.tools.placement).stock, "Achromatic doublet, f = 150 mm, 2 in");

    const std::vector<ImRect> t = tiles(h);
    h.click(t[int(lf::PresetId::Biconvex)].GetCenter());
    EXPECT_EQ(h.app.tools.placement.preset, int(lf::PresetId::Biconvex)) << "the lens tile stays armed";
    EXPECT_EQ(h.app.tools.placement.stockPart, -1);
    EXPECT_TRUE(pendingElement(h.app.tools.placement).stock.empty());
}
