/*
 * Checks the stock part catalogue and the link between an element and the part it was built from.
 * A part becomes an element that carries the part's name in its stock field; that name is saved
 * with the scene and read back. Sanitizing keeps the name only while the optic still matches the
 * part, and the reader reports a name it has to drop. The last test goes the other way, from an
 * optic to the closest catalogue part.
 */
#include "core/model/stock_parts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "core/model/examples.h"
#include "core/model/geometry.h"
#include "core/model/layout_file.h"

namespace lf {
namespace {

// Every part, built as an element, focuses at its nominal focal length within
// 1 % at 587.6 nm (a lens from its radii, thickness and glass; a mirror from
// its ROC), is the size it says, and keeps its name through sanitize.
TEST(StockParts, EachPartIsWhatItsNameSays) {
    std::set<std::string> names;
    for (const StockPart& part : stockParts()) {
        SCOPED_TRACE(part.name);
        // A name is the only key for lookup and for saved files, so a duplicate would make one of
        // the two parts unreachable.
        EXPECT_TRUE(names.insert(part.name).second) << "name given twice";
        const Element e = makeStockElement(part);
        EXPECT_EQ(e.stock, part.name);
        EXPECT_NEAR(e.size, part.diameter, 1e-9);
        // Parts without a positive focal length skip this check. A mirror focuses at half its
        // radius, so an roc of 200 must belong to a part with focal 100.
        if (part.focal > 0) {
            const double f = e.type == ElemType::Mirror ? e.roc / 2 : lensInfo(e, 587.6).efl;
            EXPECT_NEAR(f, part.focal, 0.01 * part.focal);
        }
        if (e.type == ElemType::Lens) {
            // A lower limit on the rim keeps a strongly curved lens from having its faces meet
            // inside its own diameter.
            EXPECT_GE(lensInfo(e, 587.6).edgeThickness, 0.5);
        }
        // Compares addresses, so the lookup must return the catalogue's own entry and stockParts()
        // must hand out the same storage on every call.
        EXPECT_EQ(findStockPart(part.name), &part);
    }
    EXPECT_GT(names.size(), 200u);
}

TEST(StockParts, StockLensSurvivesSaveAndLoad) {
    Scene scene;
    Element e = makeStockElement(*findStockPart("Plano-convex lens, N-BK7, f = 100 mm, 1 in"));
    e.x = 100;
    e.y = 200;
    scene.add(e);
    scene.add(makeStockElement(*findStockPart("Achromatic doublet, f = 150 mm, 2 in")));
    const std::string text = serialize(scene);
    // The name itself contains commas and an equals sign, so the reader must take everything after
    // the first one as the value.
    EXPECT_NE(text.find("stock=Plano-convex lens, N-BK7, f = 100 mm, 1 in\n"), std::string::npos);
    Scene back;
    ReadProblems problems;
    ASSERT_TRUE(deserialize(text, back, nullptr, &problems));
    EXPECT_TRUE(problems.empty());
    ASSERT_EQ(back.elements.size(), 2u);
    EXPECT_EQ(back.elements[0].stock, "Plano-convex lens, N-BK7, f = 100 mm, 1 in");
    EXPECT_EQ(back.elements[1].stock, "Achromatic doublet, f = 150 mm, 2 in");
    // Saving the loaded scene again must give identical text, which also covers the fields not
    // compared one by one above.
    EXPECT_EQ(serialize(back), text);
}

// A bench without stock parts writes no stock key: older files save back unchanged.
TEST(StockParts, CustomOpticsWriteNoKey) {
    for (int i = 0; i < exampleCount(); ++i)
        EXPECT_EQ(serialize(makeExample(i)).find("stock="), std::string::npos) << "example " << i;
}

// Edited away from its part, or naming no part at all, an element is custom again.
TEST(StockParts, EditedAwayLosesTheName) {
    const StockPart& pcx = *findStockPart("Plano-convex lens, Fused silica, f = 50 mm, 1/2 in");
    struct Case {
        const char* what;
        // The edits capture nothing, so plain function pointers can hold the lambdas.
        void (*edit)(Element&);
        bool keeps;
    } cases[] = {
        {"moved and turned",
         [](Element& e) {
             e.x += 30;
             e.angle = 40;
         },
         true},
        {"flat side's radius, which does not count", [](Element& e) { e.r2 = 77; }, true},
        {"radius", [](Element& e) { e.r1 += 1; }, false},
        {"thickness", [](Element& e) { e.thickness += 0.5; }, false},
        {"glass", [](Element& e) { e.material = 0; }, false},
        {"diameter", [](Element& e) { e.size = 25.4; }, false},
        {"made ideal", [](Element& e) { e.lModel = LensModel::Ideal; }, false},
        {"unknown part", [](Element& e) { e.stock = "Plano-convex lens, unobtainium"; }, false},
    };
    for (const Case& c : cases) {
        Element e = makeStockElement(pcx);
        c.edit(e);
        // The edit alone leaves the name in place; this call compares the element with its part
        // and clears the name if they differ.
        sanitize(e);
        EXPECT_EQ(e.stock.empty(), !c.keeps) << c.what;
    }
    // The reader reports the name it drops.
    Scene scene;
    Element e = makeStockElement(pcx);
    scene.add(e);
    std::string text = serialize(scene);
    // Puts a 1 in front of the saved radius, so a value of 23 would read as 123. The file stays
    // well formed but the lens no longer matches its part.
    text.replace(text.find("r1="), 3, "r1=1");
    Scene back;
    ReadProblems problems;
    // A wrong part name is not fatal: loading succeeds, the optic stays as a custom one, and
    // exactly one problem is listed.
    ASSERT_TRUE(deserialize(text, back, nullptr, &problems));
    EXPECT_TRUE(back.elements[0].stock.empty());
    ASSERT_EQ(problems.size(), 1u);
    // Searching backwards from position 0 can match only at the start, so this tests the prefix.
    EXPECT_EQ(problems[0].text.rfind("stock=Plano-convex lens", 0), 0u) << problems[0].text;
    EXPECT_NE(problems[0].text.find(" is not this optic's stock part; read as custom"), std::string::npos);
}

TEST(StockParts, NearestPartOfACustomOptic) {
    // The first case relies on the third element of the Michelson example being its lens;
    // reordering that example breaks it.
    const struct {
        const char* what;
        Element e;
        const char* want;
    } cases[] = {
        {"the Michelson's 100 mm bi-convex", makeExample(ExampleId::Michelson).elements[2],
         "Bi-convex lens, N-BK7, f = 100 mm, 1 in"},
        {"a 2 in doublet near 190 mm", makeStockElement(*findStockPart("Achromatic doublet, f = 200 mm, 2 in")),
         "Achromatic doublet, f = 200 mm, 2 in"},
    };
    for (const auto& c : cases) {
        const StockPart* p = nearestStockPart(c.e);
        ASSERT_NE(p, nullptr) << c.what;
        EXPECT_EQ(p->name, c.want) << c.what;
    }
    Element meniscus;
    meniscus.type = ElemType::Lens;
    meniscus.lShape = LensShape::Meniscus;
    // No match is reported as null, so callers must check the pointer before using it.
    EXPECT_EQ(nearestStockPart(meniscus), nullptr);
}

}  // namespace
}  // namespace lf
