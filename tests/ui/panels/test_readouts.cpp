/*
 * Runs the application frame by frame through Harness and compares what the Readouts panel draws
 * with the state in h.app. Each test builds its own Harness, sets up the scene or settings, and
 * opens one tab with openTab. It then either edits the model and runs a frame so the panel can
 * catch up, or clicks an item and reads the document back. Clicks aim at rectangles recorded by
 * the probe, so a tab has to be laid out before anything in it can be hit.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "core/model/catalog.h"
#include "harness.h"
#include "window_readback.h"

namespace {

// Both the window's name and the label of its tab in the dock strip, which is why openTab passes
// it once as a tab and once as a window.
const char* const kWindow = "Readouts";

void clickTab(Harness& h, const char* window, const char* tabBar, const char* tab) {
    const ItemProbe::Item* item = readback::scopedItem(h.probe, window, tabBar, tab);
    // A failed ASSERT leaves only this function; the caller carries on, so the streamed tab name
    // tells which step failed.
    ASSERT_NE(item, nullptr) << tab;
    h.click(item->rect.GetCenter());
}

// Brings the Readouts panel to the front of its tab strip and opens one of its tabs.
void openTab(Harness& h, const char* tab) {
    h.frame(8);  // the layout settles and the detector windows appear
    clickTab(h, "##DockTabs", "##tabs", kWindow);
    h.frame();  // the panel lays out its own tabs once it is shown
    clickTab(h, kWindow, "rt", tab);
    h.frame();
}

// Compares the whole packed colour, alpha included, and stops at the first vertex that has it. It
// tells that something was drawn in that colour, not where or how large. A missing draw list
// counts as not drawn.
bool drawsColour(const Harness& h, ImU32 col) {
    const ImDrawList* dl = h.drawList(kWindow);
    return dl &&
           std::any_of(dl->VtxBuffer.begin(), dl->VtxBuffer.end(), [&](const ImDrawVert& v) { return v.col == col; });
}

// Detectors in a row at x = 100, 150, 200 and so on, with no source among them, so a trace emits
// nothing.
lf::Scene detectorsOnly(int count) {
    lf::Scene s;
    for (int i = 0; i < count; ++i) {
        lf::Element d = lf::makePreset(lf::PresetId::Detector);
        d.x = 100 + 50.0 * i;
        d.y = 100;
        s.add(d);
    }
    return s;
}

}  // namespace

TEST(Readouts, PowerBudgetSharesAndBar) {
    for (bool light : {true, false}) {
        SCOPED_TRACE(light ? "example 0" : "no light");
        Harness h;
        if (!light) h.app.setScene(detectorsOnly(1));
        openTab(h, "Power");
        EXPECT_EQ(h.app.trace.analysis.trace.emitted > 0, light);
        // The detector share is drawn over the lost share, over the background.
        EXPECT_EQ(drawsColour(h, IM_COL32(246, 116, 30, 255)), light);
        EXPECT_EQ(drawsColour(h, IM_COL32(120, 70, 60, 255)), light);
        if (!light) {
            // With nothing emitted a plain share would be 0 / 0; the panel has to print zero in
            // all three places instead.
            EXPECT_EQ(readback::countShown(kWindow, "(0.0 %)"), 3);
        }
        EXPECT_TRUE(readback::shows(kWindow, "Source rays"));
    }
}

TEST(Readouts, SegmentLimitIsReportedExactlyWhenReached) {
    for (bool limited : {false, true}) {
        SCOPED_TRACE(limited ? "limited" : "unlimited");
        Harness h;
        if (limited) h.app.trace.settings.segmentLimit = 50;  // not part of the trace key: force a trace
        openTab(h, "Power");
        h.app.trace.key.clear();
        h.frame();
        // Checking both rounds catches a notice that is shown all the time as well as one that
        // never appears.
        EXPECT_EQ(h.app.trace.analysis.trace.limitReached, limited);
        EXPECT_EQ(readback::shows(kWindow, "(limit reached)"), limited);
    }
}

TEST(Readouts, DetectorTableSelectsAndSwitchesWindows) {
    Harness h;
    openTab(h, "Detectors");
    lf::Element* sensor = h.app.doc.scene.find(5);
    ASSERT_TRUE(sensor->showWindow);

    h.clickItem("##w", kWindow);
    // Looked up again by id after each click, so the check does not rely on the scene keeping the
    // element at the same address.
    EXPECT_FALSE(h.app.doc.scene.find(5)->showWindow);
    h.clickItem("##w", kWindow);
    EXPECT_TRUE(h.app.doc.scene.find(5)->showWindow);

    h.clickItem("Line sensor", kWindow);
    EXPECT_EQ(h.app.doc.selectedId, 5);

    // A detector added since the last trace is listed at once, with no light yet.
    lf::Element extra = lf::makePreset(lf::PresetId::Detector);
    extra.x = 50;
    extra.y = 50;
    const int id = h.app.doc.scene.add(extra)->id;
    // Leaves no figures under the new id, so the entry counted below has to come from the next
    // frame.
    h.app.trace.analysis.detStats.erase(id);
    h.frame();
    EXPECT_EQ(h.app.trace.analysis.detStats.count(id), 1u);
    EXPECT_TRUE(readback::shows(kWindow, h.app.doc.scene.find(id)->name));
}

TEST(Readouts, ClosedDetectorWindowIsOpenedAgainFromTheTable) {
    Harness h;
    h.frame();
    h.app.detWindows.settleFrames = 0;
    openTab(h, "Detectors");
    // The name of the window showing detector 5's figures, empty when there is none. It serves as
    // the click target here and as the value to match after reopening.
    const std::string card = readback::detectorFigures(5);
    ASSERT_FALSE(card.empty());
    h.clickItem("x", card.c_str());
    EXPECT_FALSE(h.app.doc.scene.find(5)->showWindow);
    h.frame();
    EXPECT_EQ(readback::detectorFigures(5), "");

    h.clickItem("##w", kWindow);
    h.frame();
    EXPECT_TRUE(h.app.doc.scene.find(5)->showWindow);
    EXPECT_EQ(readback::detectorFigures(5), card);
}

TEST(Readouts, LongNamesAreCutWithAnEllipsisAndStillSelect) {
    Harness h;
    const std::string name = "Output port of the reference arm after the second splitter";
    h.app.doc.scene.find(5)->name = name;
    openTab(h, "Detectors");
    EXPECT_FALSE(readback::shows(kWindow, name));
    // These bytes are the UTF-8 form of the single character U+2026, not three full stops.
    EXPECT_TRUE(readback::shows(kWindow, "\xE2\x80\xA6"));
    const ItemProbe::Item* row = nullptr;
    // Dear ImGui does not display what follows ### and builds the id from it, so the row can be
    // found by its full name although the visible text is cut.
    for (const ItemProbe::Item& item : h.probe.items)
        if (item.window == kWindow && item.label.find("###" + name) != std::string::npos) row = &item;
    ASSERT_NE(row, nullptr) << "the cut row keeps the whole name as its id";
    h.click(row->rect.GetCenter());
    h.frame();
    EXPECT_EQ(h.app.doc.selectedId, 5);
}

TEST(Readouts, ElementTableFollowsTheUnits) {
    struct Case {
        bool inches;
        const char* header;
        const char* sourceX;  // example 0's source sits at x = 76.2 mm
    };
    // One position in two units: 76.2 / 25.4 = 3.000.
    const Case cases[] = {{true, "X (in)", "3.000"}, {false, "X (mm)", "76.2"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.header);
        Harness h;
        h.app.display.inches = c.inches;
        openTab(h, "Elements");
        EXPECT_TRUE(readback::shows(kWindow, c.header));
        EXPECT_TRUE(readback::shows(kWindow, c.sourceX));
        h.clickItem("Grating 600/mm");  // the scrolling table is a child window
        EXPECT_EQ(h.app.doc.selectedId, 3);
    }
}
