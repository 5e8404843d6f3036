/*
 * Checks how the panels share the window: default widths, tiling, tabs, splitters, saved splits
 * and room for the tool windows. The layout is kept as ratios, so the tests turn pixels into
 * shares of the window width or read the resulting ImGui windows after a few frames. Mouse tests
 * aim at positions taken from the last drawn frame, which is why frames are run before each
 * look-up. Some tests repeat at a smaller window size, where the minimum sizes matter most.
 */
#include "app/dock/dock_layout.h"

#include <gtest/gtest.h>
#include <imgui_internal.h>

#include "harness.h"

namespace {

// Gives null until a window of that name has been submitted, so a frame has to run first.
ImGuiWindow* window(const char* name) { return ImGui::FindWindowByName(name); }

// The tabs of the lower right area, in order; the tab bar gives them no label.
std::vector<ImVec2> tabCentres(const Harness& h) {
    std::vector<ImVec2> out;
    for (const ItemProbe::Item& it : h.probe.items)
        if (it.window == "##DockTabs" && it.label.empty()) out.push_back(it.rect.GetCenter());
    return out;
}

}  // namespace

// The side panels open at their own width in pixels of the interface scale;
// on a narrow window they give way so that the bench keeps most of the room.
TEST(DockLayout, DefaultPanelsKeepTheirWidthUntilTheBenchNeedsRoom) {
    // The side panels want 262 + 370 = 632 pixels at scale 1 and 1264 at scale 2. Windows of 600
    // and 500 pixels, or 900 at scale 2, cannot hold even that.
    const struct {
        float width, scale;
        bool natural;  // wide enough for both panels at full width
    } cases[] = {{1520, 1, true}, {2400, 2, true}, {1300, 1, true}, {600, 1, false}, {500, 1, false}, {900, 2, false}};
    for (const auto& c : cases) {
        const DockLayout::Ratios r = DockLayout::defaultRatios(c.width, c.scale);
        const float leftPx = r.left * c.width;
        // The right ratio is a share of what the left panel leaves, not of the whole width. At
        // 1520 pixels the left takes 262, the rest is 1258, and 370 / 1258 gives about 0.294.
        const float rightPx = r.right * (c.width - leftPx);
        const float benchPx = c.width - leftPx - rightPx;
        if (c.natural) {
            EXPECT_NEAR(leftPx, 262 * c.scale, 0.5f) << c.width << " at " << c.scale;
            EXPECT_NEAR(rightPx, 370 * c.scale, 0.5f) << c.width << " at " << c.scale;
        } else {
            EXPECT_LT(leftPx, 262 * c.scale) << c.width << " at " << c.scale;
            EXPECT_LT(rightPx, 370 * c.scale) << c.width << " at " << c.scale;
        }
        // The bench keeps at least 38.5 % of the width, for example 231 of 600 pixels, with half a
        // pixel allowed for rounding.
        EXPECT_GE(benchPx, 0.385f * c.width - 0.5f) << c.width << " at " << c.scale;
        EXPECT_FLOAT_EQ(r.lower, 0.30f) << "the lower right panel's share";
    }
}

TEST(DockLayout, PanelsTileTheWorkArea) {
    Harness h;
    h.frame(2);
    const ImGuiWindow* left = window("Elements");
    const ImGuiWindow* centre = window("Bench");
    const ImGuiWindow* upper = window("Properties");
    const ImGuiWindow* lower = window("Bench & rays");
    ASSERT_TRUE(left && centre && upper && lower);
    EXPECT_NEAR(left->Size.x, 262, 1);
    EXPECT_NEAR(upper->Size.x, 370, 1);
    // Neighbours may touch but not overlap; the half pixel allows for rounding of the split.
    EXPECT_LT(left->Pos.x + left->Size.x, centre->Pos.x + 0.5f);
    EXPECT_LT(centre->Pos.x + centre->Size.x, upper->Pos.x + 0.5f);
    EXPECT_LT(upper->Pos.y + upper->Size.y, lower->Pos.y);
    EXPECT_TRUE(centre->Flags & ImGuiWindowFlags_NoTitleBar) << "the bench has no title";
    EXPECT_GT(centre->Pos.y, 0) << "below the menu bar";
}

TEST(DockLayout, OnlyTheChosenTabIsShownAndTakesInput) {
    Harness h;
    h.frame(2);
    EXPECT_FALSE(window("Bench & rays")->Hidden);
    EXPECT_TRUE(window("Readouts")->Hidden);
    std::vector<ImVec2> tabs = tabCentres(h);
    ASSERT_EQ(tabs.size(), 3u) << "Bench & rays, Readouts, Bench check";
    EXPECT_TRUE(window("Bench check")->Hidden);
    h.click(tabs[1]);
    h.frame();
    EXPECT_EQ(h.app.res.dock.activeTab, 1);
    EXPECT_TRUE(window("Bench & rays")->Hidden);
    EXPECT_FALSE(window("Readouts")->Hidden);
    // A hidden panel may still be begun as a window, but none of its labelled controls may reach
    // the probe, where they could be found or clicked.
    for (const ItemProbe::Item& it : h.probe.items)
        if (it.window == "Bench & rays" && !it.label.empty() && it.label != "Bench & rays")
            ADD_FAILURE() << "a hidden panel submitted \"" << it.label << "\"";
    // Hovering the hidden panel's area reaches the shown one.
    h.mouseMove(window("Readouts")->Rect().GetCenter());
    // The mouse may be over a child window, so the name is taken from its root. Both panels fill
    // the same area, so the position alone does not tell them apart.
    EXPECT_STREQ(GImGui->HoveredWindow->RootWindow->Name, "Readouts");
}

TEST(DockLayout, SplittersDragAndResetRestores) {
    Harness h;
    h.frame(2);
    const ImGuiWindow* left = window("Elements");
    // One pixel past the panel's edge lies on the splitter rather than in the panel.
    const float edge = left->Pos.x + left->Size.x + 1;
    const float y = 400;
    h.drag(ImVec2(edge, y), ImVec2(edge + 100, y));
    h.frame();
    // 262 + 100 = 362 pixels, and the stored ratio is that width over the window's 1520.
    EXPECT_NEAR(window("Elements")->Size.x, 362, 2);
    EXPECT_NEAR(h.app.res.dock.ratios.left, 362.0f / 1520, 0.002f);

    const ImGuiWindow* upper = window("Properties");
    const float bottom = upper->Pos.y + upper->Size.y + 1;
    // Dragging the divider up makes the lower panel taller, so its share grows from 0.30.
    h.drag(ImVec2(upper->Pos.x + 50, bottom), ImVec2(upper->Pos.x + 50, bottom - 100));
    EXPECT_GT(h.app.res.dock.ratios.lower, 0.35f);

    // Zeroed first, so that a positive value afterwards can only come from the reset.
    h.app.detWindows.settleFrames = 0;
    h.clickItem("View", "##MainMenuBar");
    // The menu's entries exist only once the open menu has been drawn.
    h.frame();
    h.clickItem("Reset window layout");
    EXPECT_FLOAT_EQ(h.app.res.dock.ratios.left, 262.0f / 1520);
    EXPECT_FLOAT_EQ(h.app.res.dock.ratios.lower, 0.30f);
    EXPECT_GT(h.app.detWindows.settleFrames, 0) << "detector windows wait for the canvas again";
}

TEST(DockLayout, SplitsSurviveTheSettingsFile) {
    // Holds a copy of the settings, because the text ImGui returns belongs to a context that ends
    // with the inner harness.
    std::string ini;
    {
        Harness h;
        h.frame(2);
        // All three ratios differ from the defaults, so a layout that ignored the settings would
        // show.
        h.app.res.dock.ratios = {0.25f, 0.4f, 0.5f};
        h.app.res.dock.activeTab = 1;
        ini = ImGui::SaveIniSettingsToMemory();
    }
    EXPECT_NE(ini.find("[LumenfoldDock][Main]"), std::string::npos);
    Harness h;
    ImGui::LoadIniSettingsFromMemory(ini.c_str(), ini.size());
    h.frame(2);
    EXPECT_FLOAT_EQ(h.app.res.dock.ratios.left, 0.25f);
    EXPECT_FLOAT_EQ(h.app.res.dock.ratios.right, 0.4f);
    EXPECT_FLOAT_EQ(h.app.res.dock.ratios.lower, 0.5f);
    EXPECT_EQ(h.app.res.dock.activeTab, 1);
    EXPECT_FALSE(window("Readouts")->Hidden);

    // Damaged values fall back into range rather than collapsing a panel.
    Harness damaged;
    // One kind of damage per value: not a number, above the range, below the range, and a tab
    // index past the three tabs.
    const char* bad = "[LumenfoldDock][Main]\nLeft=nan\nRight=7\nLower=-3\nTab=9\n";
    ImGui::LoadIniSettingsFromMemory(bad);
    damaged.frame(2);
    // Any comparison with NaN is false, so this check also fails if the NaN is kept.
    EXPECT_GE(damaged.app.res.dock.ratios.left, 0.05f);
    EXPECT_LE(damaged.app.res.dock.ratios.right, 0.95f);
    EXPECT_GE(damaged.app.res.dock.ratios.lower, 0.05f);
    EXPECT_EQ(damaged.app.res.dock.activeTab, 0);
}

// Guards against a panel squeezed until its text wraps letter by letter.
TEST(DockLayout, SplittersKeepEveryPanelReadable) {
    for (const ImVec2 size : {ImVec2(1520, 920), ImVec2(900, 600)}) {
        Harness h(size);
        h.frame(2);
        const float y = size.y / 2;
        // Looks the window up at each call, since every drag moves the edges.
        const auto rightEdge = [](const char* name) { return window(name)->Pos.x + window(name)->Size.x; };
        h.drag(ImVec2(rightEdge("Elements") + 1, y), ImVec2(0, y));
        EXPECT_GE(window("Elements")->Size.x, 180) << size.x;
        // Pulling the left panel across the whole window squeezes the bench, which has to stop at
        // its own minimum.
        h.drag(ImVec2(rightEdge("Elements") + 1, y), ImVec2(size.x, y));
        EXPECT_GE(window("Bench")->Size.x, 200) << size.x;
        h.drag(ImVec2(window("Properties")->Pos.x - 1, y), ImVec2(size.x, y));
        EXPECT_GE(window("Properties")->Size.x, 270) << size.x;
        // The minimum widths add up to 180 + 200 + 270 = 650 pixels, which fits even in the
        // 900-pixel window.
        EXPECT_LE(rightEdge("Properties"), size.x + 0.5f) << "all three still fit at " << size.x;
        const ImGuiWindow* upper = window("Properties");
        h.drag(ImVec2(upper->Pos.x + 50, upper->Pos.y + upper->Size.y + 1), ImVec2(upper->Pos.x + 50, 0));
        EXPECT_GE(window("Properties")->Size.y, 100) << size.x;
    }
}

// A narrow bench wraps its toolbar rather than cutting controls off.
TEST(DockLayout, BenchToolbarKeepsEveryControlInReach) {
    for (const ImVec2 size : {ImVec2(1520, 920), ImVec2(900, 600)}) {
        Harness h(size);
        h.frame(2);
        const ImGuiWindow* bench = window("Bench");
        for (const char* label : {"Select", "Measure", "in", "mm", "Fit", "+", "Rays", "Labels"}) {
            const ItemProbe::Item* item = h.probe.find(label, "Bench");
            ASSERT_NE(item, nullptr) << label;
            // The item's right edge is compared with the bench's, so a control that is submitted
            // but cut off fails too.
            EXPECT_LE(item->rect.Max.x, bench->Pos.x + bench->Size.x) << label << " at " << size.x;
        }
    }
}

// On a 1280 x 800 screen the tool windows open over the bench, clear of the
// palette and the right column, and the palette scrolls down to its last tile.
TEST(DockLayout, ToolWindowsOpenBesideTheBenchOnASmallScreen) {
    Harness h(ImVec2(1280, 800));
    h.frame(2);
    // Opened only after the layout has settled, so that the bench already has its place when the
    // windows first appear.
    h.app.sweep.open = true;
    h.app.hardware.showList = true;
    h.frame(2);
    // The side panels take 632 of the 1280 pixels, which leaves the tool windows about 648 to fit
    // into.
    const ImRect bench = window("Bench")->Rect();
    for (const char* name : {"Sweep", "Mount collisions"}) {
        const ImGuiWindow* w = window(name);
        ASSERT_NE(w, nullptr) << name;
        EXPECT_TRUE(bench.Contains(w->Rect())) << name << " lies on the bench";
        EXPECT_FALSE(w->Rect().Overlaps(window("Elements")->Rect())) << name << " keeps off the palette";
    }

    ImGuiWindow* palette = window("Elements");
    EXPECT_LE(palette->Rect().Max.y, 800) << "the palette ends on the screen";
    // With nothing to scroll, the last check would compare zero with zero and prove nothing.
    ASSERT_GT(palette->ScrollMax.y, 0) << "the tiles need more room than 800 pixels give";
    // A negative wheel step scrolls down, and 50 steps are meant to overshoot, since ImGui stops
    // at ScrollMax.
    h.wheel(palette->Rect().GetCenter(), -50);
    h.frame(2);
    EXPECT_EQ(palette->Scroll.y, palette->ScrollMax.y) << "the wheel reaches the last tiles";
}
