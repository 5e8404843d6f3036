#include <gtest/gtest.h>

#include "canvas_fixture.h"
#include "core/model/catalog.h"
#include "core/model/board_grid.h"
#include "core/model/layout_file.h"
#include "ui/draw/colors.h"
#include "window_readback.h"

namespace {

const char* const kWindow = "Bench check";

// A laser on a mirror's back, and a detector off the beam.
std::vector<lf::Element> faultyBench() {
    return {lf::testing::at(lf::makePreset(lf::PresetId::Laser), 100, 200, 0),
            lf::testing::at(lf::makePreset(lf::PresetId::FlatMirror), 250, 200, 0),
            lf::testing::at(lf::makePreset(lf::PresetId::Detector), 250, 350, -90)};
}

// The centre of the window's last item with the label; (0, 0) when none.
ImVec2 lastItem(const Harness& h, const char* label) {
    ImVec2 found(0, 0);
    for (const ItemProbe::Item& item : h.probe.items)
        if (item.window == kWindow && item.label == label) found = item.rect.GetCenter();
    return found;
}

int strayMarkVertices(const Harness& h) {
    int n = 0;
    for (const ImDrawVert& v : h.drawList("Bench")->VtxBuffer) n += v.col == colors::kStrayMark ? 1 : 0;
    return n;
}

}  // namespace

TEST_F(CanvasTest, BenchCheckTabCountsFindingsAndALineSelectsItsElement) {
    load(faultyBench());
    ASSERT_EQ(h.app.trace.check.size(), 2u);
    EXPECT_EQ(h.app.res.dock.tabLabels[2], "Bench check (2)");

    h.clickScopedItem("##DockTabs", "##tabs", "###Bench check");
    const ItemProbe::Item* first = nullptr;
    for (const ItemProbe::Item& item : h.probe.items)
        if (item.window == kWindow && item.label == "##line" && !first) first = &item;
    ASSERT_NE(first, nullptr) << "the list shows its lines";
    h.click(first->rect.GetCenter());
    h.frame();
    EXPECT_EQ(h.app.doc.selectedId, h.app.trace.check[0].elementId);
    EXPECT_EQ(h.app.doc.selectedId, 2) << "the mirror is named first";
    EXPECT_FALSE(h.app.doc.modified) << "selecting is no edit";

    // Turned to fold the beam onto the detector, the bench is sound; the list and the count follow.
    h.app.doc.scene.find(2)->angle = 135;
    h.frame(2);
    EXPECT_TRUE(h.app.trace.check.empty()) << h.app.trace.check.front().text;
    EXPECT_EQ(h.app.res.dock.tabLabels[2], "Bench check");
}

// Marking a finding expected is an edit (saved, undone) that leaves the optics
// alone: the line moves under "Expected", the count and the canvas mark go.
TEST_F(CanvasTest, ARightClickMarksAFindingExpected) {
    load(faultyBench());
    h.clickScopedItem("##DockTabs", "##tabs", "###Bench check");
    const size_t segments = h.app.trace.analysis.trace.segments.size();
    ImVec2 line(0, 0);
    for (const ItemProbe::Item& item : h.probe.items)
        if (item.window == kWindow && item.label == "##line" && line.x == 0) line = item.rect.GetCenter();
    ASSERT_NE(line.x, 0) << "the list shows its lines";
    h.click(line, ImGuiMouseButton_Right);
    h.frame();
    h.clickItem("Mark as expected");
    h.frame(2);
    EXPECT_EQ(h.app.doc.scene.find(2)->expected, "back_face");
    EXPECT_TRUE(h.app.trace.check.front().expected);
    EXPECT_EQ(h.app.res.dock.tabLabels[2], "Bench check (1)") << "only the open finding counts";
    EXPECT_TRUE(h.app.doc.modified) << "a mark is saved with the bench";
    EXPECT_NE(lf::serialize(h.app.doc.scene).find("\nexpected=back_face\n"), std::string::npos);
    EXPECT_EQ(h.app.trace.analysis.trace.segments.size(), segments) << "the rays are those of the unmarked bench";

    h.app.doUndo();
    h.frame(2);
    EXPECT_TRUE(h.app.doc.scene.find(2)->expected.empty()) << "undone like any edit";
    EXPECT_EQ(h.app.res.dock.tabLabels[2], "Bench check (2)");
}

TEST_F(CanvasTest, AResizeRefitsTheBoardUntilTheFirstPanOrZoom) {
    load({});
    const double fitted = h.app.canvas.view.scale;
    ImGui::GetIO().DisplaySize = ImVec2(1000, 650);
    h.frame(2);
    EXPECT_LT(h.app.canvas.view.scale, fitted) << "the smaller window refits";
    const double small = h.app.canvas.view.scale;

    // A pan by the middle button, then another resize: the view stays.
    h.drag(at({200, 200}), at({200, 200}) + ImVec2(40, 0), ImGuiMouseButton_Middle);
    h.frame();
    const lf::Vec2 centre = h.app.canvas.view.center;
    ImGui::GetIO().DisplaySize = ImVec2(1520, 920);
    h.frame(2);
    EXPECT_EQ(h.app.canvas.view.scale, small);
    EXPECT_EQ(h.app.canvas.view.center.x, centre.x);

    // Fit hands the view back to the window.
    h.key(ImGuiKey_F);
    h.frame();
    ImGui::GetIO().DisplaySize = ImVec2(1000, 650);
    h.frame(2);
    EXPECT_NEAR(h.app.canvas.view.scale, small, 1e-9);
}

// A 5 mW beam off the board's right edge: one line under "Stray light" that
// selects the laser, a mark on the canvas where it leaves; a threshold above
// its power, or a mark as expected, takes both away.
TEST_F(CanvasTest, StrayLightListsABeamOffTheBoardAndMarksWhereItLeaves) {
    load({lf::testing::at(lf::makePreset(lf::PresetId::Laser), 100, 200, 0)});
    ASSERT_EQ(h.app.trace.strays.size(), 1u);
    EXPECT_NEAR(h.app.trace.strays[0].at.x, lf::boardWidthMm(h.app.doc.scene), 1e-9);
    for (const lf::CheckItem& c : h.app.trace.check)
        EXPECT_NE(c.kind, lf::CheckKind::StrayLight) << "the stray list is its own: " << c.text;
    ASSERT_GT(strayMarkVertices(h), 0);
    const ImVec2 exit = h.app.canvas.view.toScreen(h.app.trace.strays[0].at);
    ImRect marks(FLT_MAX, FLT_MAX, -FLT_MAX, -FLT_MAX);
    for (const ImDrawVert& v : h.drawList("Bench")->VtxBuffer)
        if (v.col == colors::kStrayMark) marks.Add(v.pos);
    EXPECT_TRUE(marks.Contains(exit)) << "marked where it leaves";
    EXPECT_GT(marks.Max.x, exit.x + 15) << "with a stroke along its heading, to the right";

    h.clickScopedItem("##DockTabs", "##tabs", "###Bench check");
    const ImVec2 line = lastItem(h, "##line");
    ASSERT_NE(line.x, 0) << "the stray is listed, under the other findings";
    h.click(line);
    h.frame();
    EXPECT_EQ(h.app.doc.selectedId, 1);

    // Marked expected, it is dimmed and leaves the canvas; the mark is an edit.
    h.click(line, ImGuiMouseButton_Right);
    h.frame();
    h.clickItem("Mark as expected");
    h.frame(2);
    EXPECT_EQ(h.app.doc.scene.find(1)->expected, "stray_light");
    ASSERT_EQ(h.app.trace.strays.size(), 1u);
    EXPECT_TRUE(h.app.trace.strays[0].expected);
    EXPECT_EQ(strayMarkVertices(h), 0);
    bool saysOnlyExpected = false;
    for (const ImGuiWindow* w : ImGui::GetCurrentContext()->Windows)
        saysOnlyExpected |= readback::shows(w->Name, "Only beams marked expected");
    EXPECT_TRUE(saysOnlyExpected) << "not that no beam leaves the board";
    h.app.doUndo();
    h.frame(2);
    ASSERT_GT(strayMarkVertices(h), 0);

    // Typed above the beam's power, the threshold empties the list.
    const ImVec2 field = lastItem(h, "##strayThreshold");
    ASSERT_NE(field.x, 0) << "the threshold is shown";
    h.doubleClick(field);
    h.frame();
    h.type("10");
    h.key(ImGuiKey_Enter);
    h.frame(2);
    EXPECT_EQ(h.app.trace.strayThreshold_mW, 10);
    EXPECT_TRUE(h.app.trace.strays.empty());
    EXPECT_EQ(strayMarkVertices(h), 0);
    EXPECT_FALSE(h.app.doc.modified) << "the threshold is no edit of the bench";
}
