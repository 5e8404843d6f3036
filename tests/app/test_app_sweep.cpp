#include <gtest/gtest.h>
#include <imgui_internal.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

#include "core/analysis/bench_analysis.h"
#include "core/model/examples.h"
#include "core/model/layout_file.h"
#include "harness.h"
#include "ui/draw/colors.h"
#include "window_readback.h"

namespace {

// Frames until the window's sweep has ended, for at most a minute.
void waitForSweep(Harness& h) {
    for (int i = 0; i < 6000 && h.app.sweep.job.running(); ++i) {
        h.frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    h.frame();
}

size_t tracedRows(const lf::SweepTable& t) {
    size_t n = 0;
    for (size_t r = 0; r < t.rows(); ++r) n += std::isfinite(t.at(r, 2)) ? 1 : 0;
    return n;
}

// A finished run of Mirror 2's angle from -45.5 to -44.5 degrees over 41
// points, Detector 1's power given by `power` at each point.
template <class Power>
void showRun(Harness& h, Power power) {
    SweepPanelState& state = h.app.sweep;
    state.setup = SweepSetup{3, "angle", -45.5, -44.5, 41, 0, 0};
    state.resultSetup = state.setup;
    lf::SweepTable& t = state.result;
    t.columns = {"point", "Mirror 2.angle"};
    for (const std::string& f : lf::detectorFigureNames()) t.columns.push_back("Detector 1." + f);
    t.cells.clear();
    for (int r = 0; r < 41; ++r) {
        t.cells.push_back(r);
        t.cells.push_back(-45.5 + r * 0.025);
        t.cells.push_back(power(r));
        for (size_t f = 3; f < t.columns.size(); ++f) t.cells.push_back(1);
    }
    h.frame(2);
}

// The vertical spread of the curve as drawn, in pixels.
float curveSpread(const Harness& h) {
    float lo = INFINITY, hi = -INFINITY;
    for (const ImDrawVert& v : h.drawList("Sweep")->VtxBuffer)
        if (v.col == colors::kAccent) {
            lo = std::min(lo, v.pos.y);
            hi = std::max(hi, v.pos.y);
        }
    return hi - lo;
}

}  // namespace

// Guards against rounding noise in a constant figure being stretched into
// spikes over the whole plot.
TEST(SweepWindow, PlotHasAxesAndAFlatFigureDrawsFlat) {
    Harness h;
    lf::Scene fold;
    ASSERT_TRUE(lf::loadScene(fold, std::string(LF_TEST_DATA) + "/two_mirror_fold.lfl"));
    h.app.setScene(fold);
    h.app.sweep.open = true;
    h.frame(2);

    // Constant power but for the last bits.
    showRun(h, [](int r) { return 4.65757 * (1 + 2e-16 * (r % 3)); });
    EXPECT_LT(curveSpread(h), 3.0f) << "one level";
    EXPECT_TRUE(readback::shows("Sweep", "4.65757 mW  (no change)")) << readback::text("Sweep");
    EXPECT_TRUE(readback::shows("Sweep", "Mirror 2.angle from -45.5 to -44.5 deg")) << "start to end";

    // A real change fills the plot, on ticks with their units.
    showRun(h, [](int r) { return 4.0 + r * 0.025; });
    EXPECT_GT(curveSpread(h), 100.0f);
    EXPECT_TRUE(readback::shows("Sweep", "5.0 mW")) << readback::text("Sweep");
    EXPECT_TRUE(readback::shows("Sweep", "-44.6 deg")) << readback::text("Sweep");
    EXPECT_TRUE(readback::shows("Sweep", "Detector 1.power_mW from 4 to 5 mW"));

    // Hovering a point shows its values.
    h.mouseMove(h.itemCenter("##plot", "Sweep"));
    h.frame(2);
    EXPECT_TRUE(readback::shows("##Tooltip_00", "Mirror 2.angle = -45 deg")) << readback::text("##Tooltip_00");
    EXPECT_TRUE(readback::shows("##Tooltip_00", "Detector 1.power_mW = 4.5 mW"));
}

// The Field list offers what the element's kind has, with units, and a new
// choice starts its range about the value on the bench.
TEST(SweepWindow, FieldsFollowTheKindAndStartAboutTheValue) {
    const auto keys = [](lf::ElemType type) {
        std::vector<std::string> out;
        for (const lf::FieldInfo& f : sweepableFields(type)) out.push_back(f.key);
        return out;
    };
    const std::vector<std::string> mirror = keys(lf::ElemType::Mirror);
    EXPECT_NE(std::find(mirror.begin(), mirror.end(), "roc"), mirror.end());
    EXPECT_NE(std::find(mirror.begin(), mirror.end(), "angle"), mirror.end());
    EXPECT_EQ(std::find(mirror.begin(), mirror.end(), "srcKind"), mirror.end()) << "a source's field";
    EXPECT_EQ(std::find(mirror.begin(), mirror.end(), "r1"), mirror.end()) << "a lens's field";

    Harness h;
    lf::Scene fold;
    ASSERT_TRUE(lf::loadScene(fold, std::string(LF_TEST_DATA) + "/two_mirror_fold.lfl"));
    h.app.setScene(fold);
    h.app.sweep.open = true;
    h.frame(2);
    const SweepSetup& s = h.app.sweep.setup;
    ASSERT_EQ(s.elementId, 1) << "the first element to sweep";
    EXPECT_EQ(s.field, "angle");
    EXPECT_EQ(s.from, -5);
    EXPECT_EQ(s.to, 5);
    EXPECT_TRUE(readback::shows("Sweep", "angle (deg)"));

    // A length shows in the bench's unit and is kept in millimetres.
    h.app.sweep.setup.field = "x";
    h.app.sweep.rangeSet = false;
    h.frame();
    EXPECT_EQ(s.from, 45);
    EXPECT_EQ(s.to, 55);
    EXPECT_TRUE(readback::shows("Sweep", "1.7717 From (in)")) << readback::text("Sweep");

    const struct {
        const char* key;
        double value, from, to;
    } ranges[] = {
        {"angle", 135, 130, 140},        {"x", 200, 180, 220}, {"x", 0, -1, 1},
        {"reflectivity", 0.95, 0.85, 1}, {"rays", 5, 4, 6},    {"size", 0.1, 0.1, 1.1},
    };
    for (const auto& c : ranges) {
        lf::FieldInfo f;
        ASSERT_TRUE(lf::findField(c.key, f)) << c.key;
        double from = 0, to = 0;
        sweepRange(f, c.value, from, to);
        EXPECT_NEAR(from, c.from, 1e-9) << c.key << " at " << c.value;
        EXPECT_NEAR(to, c.to, 1e-9) << c.key << " at " << c.value;
    }
}

TEST(SweepWindow, RunsCancelsAndAppliesAPointAsOneUndoStep) {
    Harness h;
    lf::Scene fold;
    ASSERT_TRUE(lf::loadScene(fold, std::string(LF_TEST_DATA) + "/two_mirror_fold.lfl"));
    h.app.setScene(fold);
    h.app.sweep.open = true;
    h.frame(2);

    // A run: every point traced, each as a trace of its own would read it.
    SweepSetup& setup = h.app.sweep.setup;
    setup = SweepSetup{2, "angle", 134, 136, 21, 0, 0};
    h.clickItem("Run", "Sweep");
    waitForSweep(h);
    const lf::SweepTable& t = h.app.sweep.result;
    ASSERT_EQ(t.rows(), 21u);
    EXPECT_FALSE(t.cancelled);
    EXPECT_EQ(t.at(20, 1), 136);
    lf::Scene point = fold;
    point.find(2)->angle = t.at(7, 1);
    EXPECT_EQ(t.at(7, 2), lf::analyzeBench(point, lf::TraceSettings{}, true).detStats.at(5).power);
    ASSERT_TRUE(h.hasItem("##plot", "Sweep"));

    // Pick a point on the plot and apply it: the bench changes, and one undo puts it back.
    // Left of the middle: the middle point is the bench's own angle, no change at all.
    const ImVec2 plot = h.itemCenter("##plot", "Sweep") - ImVec2(40, 0);
    h.click(plot);
    h.frame();
    const int picked = h.app.sweep.picked;
    ASSERT_GE(picked, 0);
    const double value = t.at(size_t(picked), 1);
    ASSERT_NE(value, 135);
    const size_t steps = h.app.doc.undoStack.size();
    // The window opens no taller than the bench: scroll to the button as a user would.
    ImGui::SetScrollY(ImGui::FindWindowByName("Sweep"), 10000);
    h.frame();
    h.clickItem("Apply point to bench", "Sweep");
    h.frame(2);
    EXPECT_EQ(h.app.doc.scene.find(2)->angle, value);
    EXPECT_EQ(h.app.doc.undoStack.size(), steps + 1);
    h.app.doUndo();
    EXPECT_EQ(h.app.doc.scene.find(2)->angle, 135);

    // A long run on a heavier bench stops at Cancel with the points traced so far.
    h.app.setScene(lf::makeExample(0));
    h.frame(2);
    setup = SweepSetup{0, "x", 100, 300, 100000, 0, 0};
    h.clickItem("Run", "Sweep");
    h.frame(3);
    ASSERT_TRUE(h.app.sweep.job.running());
    h.clickItem("Cancel", "Sweep");
    waitForSweep(h);
    EXPECT_TRUE(h.app.sweep.result.cancelled);
    EXPECT_LT(tracedRows(h.app.sweep.result), 100000u);
    EXPECT_TRUE(h.hasItem("Run", "Sweep"));
}
