#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>

#include "core/analysis/bench_analysis.h"
#include "core/model/examples.h"
#include "core/model/layout_file.h"
#include "harness.h"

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

}  // namespace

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
