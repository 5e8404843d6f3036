/*
 * Runs the tolerance window from its Run button to its histogram and yield, and compares its runs
 * with the core's own. The runs go on in a job beside the frames, so the tests keep drawing frames
 * until the job has ended before they read the results. One test follows a full run and then a
 * rule that is refused, the other cancels a long run.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <thread>

#include "core/align/kind_tolerances.h"
#include "core/model/examples.h"
#include "core/model/layout_file.h"
#include "harness.h"
#include "window_readback.h"

namespace {

// Frames until the window's runs have ended, for at most a minute.
void waitForRuns(Harness& h) {
    // 6000 rounds of 10 ms sleep make 60 seconds, so a job that hangs fails the checks instead of
    // blocking the test.
    for (int i = 0; i < 6000 && h.app.tolerance.job.running(); ++i) {
        h.frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Further frames after the job's end let the window take over the result and draw it before
    // the test reads its text.
    h.frame(2);
}

}  // namespace

TEST(ToleranceWindow, RunsTheKindsAtTheirMountsAndShowsHistogramsAndYield) {
    Harness h;
    lf::Scene fold;
    ASSERT_TRUE(lf::loadScene(fold, std::string(LF_TEST_DATA) + "/two_mirror_fold.lfl"));
    h.app.setScene(fold);
    h.app.tolerance.open = true;
    h.frame(2);
    TolerancePanelState& state = h.app.tolerance;
    EXPECT_EQ(state.detectorId, 5);
    EXPECT_TRUE(readback::shows("Tolerance", "Angle (mrad)")) << readback::text("Tolerance");
    EXPECT_TRUE(readback::shows("Tolerance", "Mirror")) << readback::text("Tolerance");

    state.runs = 40;
    // Together the two rules keep the centroid strictly between -0.3 and 0.3, the same band as the
    // fabs test below.
    state.passRules = "Detector 1.centroid_mm<0.3; Detector 1.centroid_mm>-0.3";
    const size_t steps = h.app.doc.undoStack.size();
    h.clickItem("Run", "Tolerance");
    waitForRuns(h);
    ASSERT_TRUE(state.summarized) << state.message;

    // The runs are the core's, at the typical mount errors of each kind.
    lf::SweepOptions options;
    // The same scene, tolerances and 40 runs as in the window, so each centroid can be compared
    // exactly rather than within a margin.
    const lf::SweepTable core = lf::runTolerance(
        fold, lf::kindToleranceFields(fold, lf::typicalKindTolerances(fold)), 40, 1, lf::Shard{}, options);
    ASSERT_EQ(state.result.columns, core.columns);
    ASSERT_EQ(state.result.rows(), 40u);
    size_t centroid = 0, passed = 0;
    while (core.columns[centroid] != "Detector 1.centroid_mm") ++centroid;
    for (size_t r = 0; r < core.rows(); ++r) {
        EXPECT_EQ(state.result.at(r, centroid), core.at(r, centroid)) << r;
        passed += std::fabs(core.at(r, centroid)) < 0.3 ? 1 : 0;
    }
    EXPECT_EQ(state.summary.passed, passed);
    // A yield of zero would make a weak check, so at least one run has to pass.
    ASSERT_GT(passed, 0u);
    char yield[64];
    // The expected text is built from the core's count: 30 passes of 40 would read "Yield: 75.0
    // %".
    std::snprintf(yield, sizeof yield, "Yield: %.1f %%", 100.0 * double(passed) / 40);
    EXPECT_TRUE(readback::shows("Tolerance", yield)) << readback::text("Tolerance");
    EXPECT_TRUE(h.hasItem("##histogram", "Tolerance"));
    EXPECT_TRUE(readback::shows("Tolerance", "runs")) << "the count axis is labelled";
    EXPECT_TRUE(readback::shows("Tolerance", "95 %")) << readback::text("Tolerance");
    EXPECT_EQ(h.app.doc.undoStack.size(), steps) << "the runs leave the bench as it is";

    // A rule naming no figure of the runs is refused before any run.
    state.passRules = "Detector 9.power_mW>1";
    h.clickItem("Run", "Tolerance");
    h.frame();
    // The summary of the earlier 40 runs must be gone too, so that old figures do not stand beside
    // the refused rule.
    EXPECT_FALSE(h.app.tolerance.job.running());
    EXPECT_FALSE(state.summarized);
    EXPECT_EQ(state.message, "the rule's column \"Detector 9.power_mW\" is not in the table");
}

TEST(ToleranceWindow, CancelStopsTheRunsAndShowsNoPartialSummary) {
    Harness h;
    h.app.setScene(lf::makeExample(0));
    h.app.tolerance.open = true;
    h.frame(2);
    TolerancePanelState& state = h.app.tolerance;
    // Enough runs that the job is still busy after three frames, when Cancel is clicked.
    state.runs = 100000;
    h.clickItem("Run", "Tolerance");
    h.frame(3);
    ASSERT_TRUE(state.job.running());
    h.clickItem("Cancel", "Tolerance");
    waitForRuns(h);
    EXPECT_FALSE(state.job.running());
    EXPECT_FALSE(state.summarized);
    // rfind from position 0 matches only at the start of the text. The number of finished runs
    // depends on the machine, so only the words around it are checked.
    EXPECT_EQ(state.message.rfind("Cancelled after ", 0), 0u) << state.message;
    EXPECT_NE(state.message.find(" of 100000 runs"), std::string::npos) << state.message;
    EXPECT_FALSE(h.hasItem("##histogram", "Tolerance"));
    EXPECT_FALSE(readback::shows("Tolerance", "Yield")) << readback::text("Tolerance");
    EXPECT_TRUE(h.hasItem("Run", "Tolerance"));
}
