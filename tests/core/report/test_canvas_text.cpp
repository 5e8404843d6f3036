/*
 * Checks the text drawn on the canvas, character for character: ruler spacing and numbers, element
 * labels, the cursor position and the measuring tool's readout. Positions are given in
 * millimetres, and a flag picks whether inches or millimetres come first. The expected strings fix
 * the rounding, the spaces and the order of the parts, so any change of wording must be made here
 * too.
 */
#include <gtest/gtest.h>

#include "core/report/canvas_text.h"
#include "support/builders.h"

TEST(CanvasText, RulerStepKeepsNumbersApart) {
    // The step is in inches and must span at least 34 pixels. At 0.3 px/mm an inch is 7.62 pixels:
    // 5 inches would do, but 6 is expected, so steps come from a set of round values. At 0.1 px/mm
    // 12 inches give only 30.5 pixels, hence 24.
    const struct {
        double pxPerMm;
        int step;
    } cases[] = {{1.5, 1}, {1.0, 2}, {0.3, 6}, {0.1, 24}, {0.05, 48}};
    for (const auto& c : cases) EXPECT_EQ(lf::rulerStep(float(25.4 * c.pxPerMm), 34), c.step) << c.pxPerMm << " px/mm";
}

TEST(CanvasText, RulerNumbersInBothUnits) {
    // Millimetre labels are rounded to whole numbers: 2 inches are 50.8 and show 51, 24 are 609.6
    // and show 610.
    const struct {
        int inch;
        bool inches;
        const char* text;
    } cases[] = {{0, true, "0"},   {6, true, "6"},   {0, false, "0"},
                 {1, false, "25"}, {2, false, "51"}, {24, false, "610"}};
    for (const auto& c : cases) EXPECT_EQ(lf::rulerLabel(c.inch, c.inches), c.text) << c.inch << " " << c.inches;
}

TEST(CanvasText, LabelsShowDetectorPowerAndLock) {
    lf::Element det = lf::testing::ofType(lf::ElemType::Detector);
    det.id = 7;
    det.name = "Detector 1";
    std::map<int, lf::DetStats> stats;
    EXPECT_EQ(lf::elementLabel(det, stats), "Detector 1") << "not analysed yet";
    stats[7].power = 2;
    det.locked = true;
    EXPECT_EQ(lf::elementLabel(det, stats), "Detector 1  2.000 mW  [locked]");
    lf::Element lens = lf::testing::ofType(lf::ElemType::Lens);
    // Shares the detector's id on purpose: a power entry exists for it, so only the element type
    // can keep the power out of the label.
    lens.id = 7;
    lens.name = "L1";
    EXPECT_EQ(lf::elementLabel(lens, stats), "L1") << "only detectors show power";
}

TEST(CanvasText, CursorReadoutLeadsWithTheChosenUnit) {
    EXPECT_EQ(lf::cursorReadout({25.4, 50.8}, true), "X 1.000 in  Y 2.000 in     (25.4 mm, 50.8 mm)");
    EXPECT_EQ(lf::cursorReadout({25.4, 50.8}, false), "X 25.4 mm  Y 50.8 mm     (1.000 in, 2.000 in)");
}

TEST(MeasureReadout, ThreeLinesInEitherUnit) {
    // Differences run from a to b, so going from y 50 to 24.6 gives dY -1 inch and -90 degrees.
    // The third line appears only if an end has a label, and an unlabelled end is then called
    // "point". Zero length must still give an angle of 0.
    const struct {
        const char* name;
        lf::Vec2 a, b;
        bool inches;
        const char *labelA, *labelB;
        const char* text;
    } cases[] = {
        {"zero length", {10, 10}, {10, 10}, true, "", "", "0.0000 in   (0.000 mm)   0.0°\ndX 0.0000 in   dY 0.0000 in"},
        {"straight down",
         {0, 50},
         {0, 24.6},
         true,
         "",
         "",
         "1.0000 in   (25.400 mm)   -90.0°\ndX 0.0000 in   dY -1.0000 in"},
        {"straight left in mm",
         {50, 5},
         {24.6, 5},
         false,
         "Corner",
         "",
         "25.400 mm   (1.0000 in)   180.0°\ndX -25.400 mm   dY 0.000 mm\nCorner  to  point"},
        {"diagonal",
         {0, 0},
         {30, 40},
         false,
         "Vertex",
         "Front focus F",
         "50.000 mm   (1.9685 in)   53.1°\ndX 30.000 mm   dY 40.000 mm\nVertex  to  Front focus F"},
    };
    for (const auto& c : cases) EXPECT_EQ(lf::measureReadout(c.a, c.b, c.labelA, c.labelB, c.inches), c.text) << c.name;
}
