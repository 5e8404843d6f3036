/*
 * Checks the short texts and spacings drawn on the canvas: ruler steps and numbers, element labels
 * and the cursor readout, each against fixed inputs without opening a window.
 */
#include <gtest/gtest.h>

#include "core/canvas_text.h"
#include "support/builders.h"

TEST(CanvasText, RulerStepKeepsNumbersApart) {
    const struct {
        double pxPerMm;
        int step;
    } cases[] = {{1.5, 1}, {1.0, 2}, {0.3, 6}, {0.1, 24}, {0.05, 48}};
    // Scale times 25.4 is pixels per inch. At 1.0 that is 25.4, under 34, so the step is 2. At 0.3
    // it is 7.62, and the step is 6 although 5 would already give 38.1.
    for (const auto& c : cases)
        EXPECT_EQ(rulerStep(float(25.4 * c.pxPerMm), 34), c.step) << c.pxPerMm << " px/mm";
}

TEST(CanvasText, RulerNumbersInBothUnits) {
    const struct {
        int inch;
        bool inches;
        const char* text;
    } cases[] = {{0, true, "0"}, {6, true, "6"}, {0, false, "0"}, {1, false, "25"}, {2, false, "51"}, {24, false, "610"}};
    for (const auto& c : cases) EXPECT_EQ(rulerLabel(c.inch, c.inches), c.text) << c.inch << " " << c.inches;
}

TEST(CanvasText, LabelsShowDetectorPowerAndLock) {
    lf::Element det = lf::testing::ofType(lf::ElemType::Detector);
    det.id = 7;
    det.name = "Detector 1";
    std::map<int, lf::DetStats> stats;
    EXPECT_EQ(elementLabel(det, stats), "Detector 1") << "not analysed yet";
    stats[7].power = 2;
    det.locked = true;
    EXPECT_EQ(elementLabel(det, stats), "Detector 1  2.000 mW  [locked]");
    lf::Element lens = lf::testing::ofType(lf::ElemType::Lens);
    // Shares id 7 with the detector, so stats are found for it and only the type keeps the power
    // out.
    lens.id = 7;
    lens.name = "L1";
    EXPECT_EQ(elementLabel(lens, stats), "L1") << "only detectors show power";
}

TEST(CanvasText, CursorReadoutLeadsWithTheChosenUnit) {
    EXPECT_EQ(cursorReadout({25.4, 50.8}, true), "X 1.000 in  Y 2.000 in     (25.4 mm, 50.8 mm)");
    EXPECT_EQ(cursorReadout({25.4, 50.8}, false), "X 25.4 mm  Y 50.8 mm     (1.000 in, 2.000 in)");
}
