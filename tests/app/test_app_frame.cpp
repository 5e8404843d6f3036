#include <gtest/gtest.h>

#include "core/examples.h"
#include "core/layout_file.h"
#include "harness.h"

TEST(AppFrame, StartsWithExampleZeroTracedAndOneUndoSnapshot) {
    Harness h;
    h.frame();
    EXPECT_EQ(lf::serialize(h.app.scene), lf::serialize(lf::makeExample(0)));
    EXPECT_GT(h.app.traceResult.sourceRays, 0);
    EXPECT_EQ(h.app.undoStack.size(), 1u);
    EXPECT_EQ(h.app.undoIndex, 0);
    EXPECT_EQ(h.app.status, "Ready");
}
