/*
 * Checks the tolerances proposed per kind of element on the two-mirror fold, then turns edited
 * rows into per-element fields. The typical rows are compared by kind, tilt and placement. The
 * fields from the edited rows must match what the equivalent tolerance texts resolve to, so both
 * ways of entering a spread agree.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/align/kind_tolerances.h"
#include "core/model/element_fields.h"
#include "core/model/layout_file.h"

namespace lf {
namespace {

Scene fold() {
    Scene s;
    EXPECT_TRUE(loadScene(s, std::string(LF_TEST_DATA) + "/two_mirror_fold.lfl"));
    return s;
}

// What the same spread reads as when written as a tolerance text.
ToleranceField written(const Scene& s, const std::string& text) {
    // EXPECT is used because ASSERT needs a function returning void. If nothing resolves, at(0)
    // throws and fails the test.
    Tolerance t;
    EXPECT_TRUE(parseTolerance(text, t)) << text;
    std::vector<ToleranceField> fields;
    EXPECT_TRUE(resolveTolerances(s, {t}, fields)) << text;
    return fields.at(0);
}

TEST(KindTolerances, StartFromTheMountsAndTolerateEveryElementOfTheKind) {
    Scene s = fold();
    std::vector<KindTolerance> rows = typicalKindTolerances(s);
    struct Row {
        ElemType type;
        double tilt_mrad;
    };
    // A laser in its housing, mirrors on kinematic mounts, a lens and a detector held fixed.
    const Row expected[] = {{ElemType::Source, 1}, {ElemType::Mirror, 0.1}, {ElemType::Lens, 1}, {ElemType::Detector, 1}};
    // Stops here on a size mismatch, since the loop indexes both lists.
    ASSERT_EQ(rows.size(), std::size(expected));
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].type, expected[i].type) << i;
        EXPECT_EQ(rows[i].tilt_mrad, expected[i].tilt_mrad) << i;
        EXPECT_EQ(rows[i].placement_mm, 0.2) << i;
    }
    // Mirror 2 keeps its mount, so a tilt of 1 instead of 0.1 can only come from Mirror 1.
    Scene fixedFirst = fold();
    findElement(fixedFirst, "Mirror 1")->mount = MountKind::Fixed;
    EXPECT_EQ(typicalKindTolerances(fixedFirst)[1].tilt_mrad, 1) << "the first mirror's mount sets the row";

    // Mirrors turned and placed, the lens only turned, the rest left alone.
    rows = {{ElemType::Mirror, 0.1, 0.2}, {ElemType::Lens, 2, 0}};
    // A zero spread yields no field: the lens placement of 0 leaves out Lens 1.x and Lens 1.y.
    const std::vector<ToleranceField> fields = kindToleranceFields(s, rows);
    std::vector<std::string> columns;
    for (const ToleranceField& f : fields) columns.push_back(f.column);
    EXPECT_EQ(columns, (std::vector<std::string>{"Mirror 1.angle", "Mirror 1.x", "Mirror 1.y", "Mirror 2.angle",
                                                 "Mirror 2.x", "Mirror 2.y", "Lens 1.angle"}));
    // Indices follow the column order above, covering a mirror's tilt, its placement and the
    // lens's tilt.
    const std::pair<size_t, const char*> same[] = {
        {3, "Mirror 2.angle=0.1mrad"}, {4, "Mirror 2.x=0.2mm"}, {6, "Lens 1.angle=2mrad"}};
    for (const auto& [i, text] : same) {
        const ToleranceField w = written(s, text);
        EXPECT_NEAR(fields[i].amount, w.amount, 1e-15) << text;
        EXPECT_EQ(fields[i].value, w.value) << text;
        EXPECT_EQ(fields[i].key, w.key) << text;
        EXPECT_EQ(fields[i].spread, Spread::Normal) << text;
    }
}

}  // namespace
}  // namespace lf
