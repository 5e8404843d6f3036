#include <gtest/gtest.h>

#include <string>

#include "core/align/sensitivity.h"
#include "core/model/element_fields.h"
#include "core/model/layout_file.h"

namespace lf {
namespace {

// The fold without its lens: the beam runs straight from each mirror to the detector.
Scene bareFold() {
    Scene s;
    EXPECT_TRUE(loadScene(s, std::string(LF_TEST_DATA) + "/two_mirror_fold.lfl"));
    s.remove(findElement(s, "Lens 1")->id);
    return s;
}

const SensitivityRow* rowOf(const SensitivityTable& t, const std::string& element, Motion motion) {
    for (const SensitivityRow& r : t.rows)
        if (r.element == element && r.motion == motion) return &r;
    return nullptr;
}

TEST(Sensitivity, FoldCentroidMovesByTwiceTheArmTimesTheTilt) {
    SensitivityTable t;
    std::string error;
    ASSERT_TRUE(sensitivityTable(bareFold(), "Detector 1", "centroid", SensitivityOptions{}, t, &error)) << error;
    EXPECT_STREQ(t.figure->name, "centroid_mm");
    // Turning a mirror by δθ turns the beam by 2δθ: the spot moves 2·L·δθ, L
    // the path from the mirror to the detector (the second mirror, parallel
    // to the first, carries the first's turn on, mirrored).
    struct Case {
        const char* mirror;
        double arm_mm;
    };
    for (const Case& c : {Case{"Mirror 1", 200 + 180}, Case{"Mirror 2", 180}}) {
        const SensitivityRow* row = rowOf(t, c.mirror, Motion::Angle);
        ASSERT_NE(row, nullptr) << c.mirror;
        EXPECT_NEAR(std::fabs(row->slope), 2 * c.arm_mm * 1e-3, 1e-6) << c.mirror;
        EXPECT_NEAR(row->needed, 0.1 / (2 * c.arm_mm * 1e-3), 1e-5) << c.mirror;
    }
    EXPECT_LT(rowOf(t, "Mirror 1", Motion::Angle)->slope * rowOf(t, "Mirror 2", Motion::Angle)->slope, 0);
    // The detector slid across its face moves the spot by as much, the other way.
    EXPECT_NEAR(rowOf(t, "Detector 1", Motion::Across)->slope, -1, 1e-9);
    EXPECT_EQ(rowOf(t, "Detector 1", Motion::Along)->slope, 0);

    EXPECT_EQ(sensitivityRowText(t, *rowOf(t, "Mirror 2", Motion::Angle)),
              "Mirror 2 angle: 0.28 mrad moves the centroid by 0.1 mm");
    EXPECT_EQ(sensitivityRowText(t, *rowOf(t, "Detector 1", Motion::Along)),
              "Detector 1 along: does not move the centroid");
    for (size_t i = 1; i < t.rows.size(); ++i) EXPECT_GE(t.rows[i - 1].effect, t.rows[i].effect) << i;
    EXPECT_EQ(t.rows.size(), 4u * 3u);
    EXPECT_NE(sensitivityJson(t).find("\"figure\": \"centroid_mm\""), std::string::npos);
}

TEST(Sensitivity, RefusesWhatTheBenchCannotRead) {
    Scene dark = bareFold();
    findElement(dark, "Detector 1")->y = 100;  // off the beam
    struct Case {
        const Scene scene;
        const char* detector;
        const char* figure;
        const char* says;
    };
    const Case cases[] = {
        {bareFold(), "Detector 9", "centroid", "no detector is named \"Detector 9\""},
        {bareFold(), "Mirror 1", "centroid", "Mirror 1 is not a detector"},
        {bareFold(), "Detector 1", "colour", "no detector figure is called \"colour\""},
        {dark, "Detector 1", "fwhm", "Detector 1 reads no fwhm: no light reaches it"},
    };
    for (const Case& c : cases) {
        SensitivityTable t;
        std::string error;
        EXPECT_FALSE(sensitivityTable(c.scene, c.detector, c.figure, SensitivityOptions{}, t, &error)) << c.says;
        EXPECT_EQ(error.rfind(c.says, 0), 0u) << error;
    }
    // Power reads 0 in the dark, which is a reading.
    SensitivityTable t;
    EXPECT_TRUE(sensitivityTable(dark, "Detector 1", "power_mW", SensitivityOptions{}, t));
}

}  // namespace
}  // namespace lf
