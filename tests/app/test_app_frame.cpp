/*
 * Checks what one frame of the app does to the trace: a fresh start, a change of input, and a
 * detector no ray reaches. Each test builds a Harness, edits the app's state directly, runs frames
 * and reads the trace result back. The re-trace test plants a marker in the stored result, so a
 * trace shows by overwriting it.
 */
#include <gtest/gtest.h>

#include "core/model/examples.h"
#include "core/model/layout_file.h"
#include "harness.h"
#include "support/builders.h"

namespace {

// Marks the last trace so that a re-trace shows.
void markTrace(App& app) { app.trace.analysis.trace.sourceRays = -1; }
bool retraced(const App& app) { return app.trace.analysis.trace.sourceRays != -1; }

}  // namespace

TEST(AppFrame, StartsWithExampleZeroTracedAndOneUndoSnapshot) {
    Harness h;
    h.frame();
    EXPECT_EQ(lf::serialize(h.app.doc.scene), lf::serialize(lf::makeExample(0)));
    EXPECT_GT(h.app.trace.analysis.trace.sourceRays, 0);
    EXPECT_EQ(h.app.doc.undoStack.size(), 1u);
    EXPECT_EQ(h.app.doc.undoIndex, 0);
    EXPECT_EQ(h.app.window.status, "Ready");
}

TEST(AppFrame, RetracesWhenSceneSettingsOrInterferenceChange) {
    Harness h;
    h.frame(2);
    const struct {
        const char* name;
        void (*change)(App&);
        bool retrace;
    } cases[] = {
        {"nothing", [](App&) {}, false},
        {"segment limit", [](App& a) { a.trace.settings.segmentLimit = 1000; }, false},
        {"interference", [](App& a) { a.display.interference = !a.display.interference; }, true},
        {"max interactions", [](App& a) { a.trace.settings.maxInteractions = 7; }, true},
        {"drop threshold", [](App& a) { a.trace.settings.dropThreshold = 0.01; }, true},
        {"beyond board", [](App& a) { a.trace.settings.beyondBoard = 20; }, true},
        {"element moved", [](App& a) { a.doc.scene.elements.front().x += 1; }, true},
        {"selection", [](App& a) { a.doc.selectedId = a.doc.scene.elements.front().id; }, false},
    };
    for (const auto& c : cases) {
        // The mark goes in before the change, so only the following frame can clear it. Changes
        // are not taken back, so each case runs on top of the earlier ones.
        markTrace(h.app);
        c.change(h.app);
        h.frame();
        EXPECT_EQ(retraced(h.app), c.retrace) << c.name;
        // A second marked frame without a change shows that the first one took note of the new
        // state.
        markTrace(h.app);
        h.frame();
        EXPECT_FALSE(retraced(h.app)) << c.name << ": traced again without a change";
    }
}

TEST(AppFrame, EveryDetectorGetsStatsEvenWithoutRays) {
    Harness h;
    // In a corner, facing away from the bench.
    const lf::Element dark = lf::testing::elementAt(lf::ElemType::Detector, 10, 10, -135);
    const int id = h.app.doc.scene.add(dark)->id;
    h.frame();
    int detectors = 0;
    for (const lf::Element& e : h.app.doc.scene.elements) detectors += e.type == lf::ElemType::Detector;
    EXPECT_EQ(int(h.app.trace.analysis.detStats.size()), detectors);
    // The count comes first because operator[] on a map adds a missing entry, which would hide a
    // detector left out.
    ASSERT_EQ(h.app.trace.analysis.detStats.count(id), 1u);
    EXPECT_EQ(h.app.trace.analysis.detStats[id].rays, 0);
}
