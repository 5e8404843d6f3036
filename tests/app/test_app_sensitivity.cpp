/*
 * Runs the sensitivity window on a loaded bench and compares its table with one the core computes
 * directly from the same scene. The window is opened, its Compute button clicked, and the rows are
 * matched as text, after which the bench and its undo history must be as before.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/model/layout_file.h"
#include "harness.h"

TEST(SensitivityWindow, ComputeListsTheCoresRowsWithoutEditingTheBench) {
    Harness h;
    lf::Scene fold;
    ASSERT_TRUE(lf::loadScene(fold, std::string(LF_TEST_DATA) + "/two_mirror_fold.lfl"));
    h.app.setScene(fold);
    h.app.sensitivity.open = true;
    h.frame(2);
    EXPECT_EQ(h.app.sensitivity.detectorId, 5) << "the bench's one detector is chosen";
    const size_t steps = h.app.doc.undoStack.size();

    h.clickItem("Compute", "Sensitivity");
    h.frame();
    ASSERT_TRUE(h.app.sensitivity.computed) << h.app.sensitivity.error;
    lf::SensitivityTable core;
    ASSERT_TRUE(lf::sensitivityTable(fold, "Detector 1", "centroid_mm", lf::SensitivityOptions{}, core));
    const lf::SensitivityTable& shown = h.app.sensitivity.table;
    // Equal sizes are asserted first, since the loop indexes both tables by the core's row count.
    ASSERT_EQ(shown.rows.size(), core.rows.size());
    for (size_t i = 0; i < core.rows.size(); ++i)
        EXPECT_EQ(lf::sensitivityRowText(shown, shown.rows[i]), lf::sensitivityRowText(core, core.rows[i])) << i;
    EXPECT_EQ(h.app.doc.undoStack.size(), steps) << "computing moves nothing on the bench";
    EXPECT_EQ(lf::serialize(h.app.doc.scene), lf::serialize(fold));
}
