#include <gtest/gtest.h>

#include "ui/draw/label_layout.h"

namespace {

// Every byte 7 px wide; the ellipsis's three bytes count as one letter.
float width(const std::string& s) {
    float w = 0;
    for (unsigned char c : s) w += (c & 0xC0) == 0x80 ? 0 : 7;
    return w;
}

const float kLine = 13;

bool overlapsAnother(const std::vector<PlacedLabel>& labels, size_t i, const std::vector<ImRect>& boxes) {
    for (size_t j = 0; j < labels.size(); ++j)
        if (j != i && labels[j].rect.Overlaps(labels[i].rect)) return true;
    for (const ImRect& b : boxes)
        if (b.Overlaps(labels[i].rect)) return true;
    return false;
}

}  // namespace

TEST(LabelLayout, EachLabelTakesTheFirstFreePlaceAroundItsElement) {
    const ImRect lone(ImVec2(100, 100), ImVec2(140, 120));
    const auto one = layoutLabels({lone}, {"Lens 1"}, {}, width, kLine);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_GT(one[0].rect.Min.y, lone.Max.y) << "below by preference";
    EXPECT_NEAR(one[0].rect.GetCenter().x, lone.GetCenter().x, 0.5f);

    // A second element just below takes the first place; the label goes above.
    const ImRect under(ImVec2(90, 124), ImVec2(150, 150));
    const std::vector<ImRect> boxes = {lone, under};
    const auto two = layoutLabels(boxes, {"Lens 1", "Mirror 1"}, {}, width, kLine);
    EXPECT_LT(two[0].rect.Max.y, lone.Min.y);
    for (size_t i = 0; i < two.size(); ++i) EXPECT_FALSE(overlapsAnother(two, i, boxes)) << i;

    // The readout beside the mouse is kept clear too.
    const ImRect readout(ImVec2(80, 121), ImVec2(200, 200));
    const auto clear = layoutLabels({lone}, {"Lens 1"}, {readout}, width, kLine);
    EXPECT_FALSE(clear[0].rect.Overlaps(readout));
    EXPECT_EQ(clear[0].shown, "Lens 1");
}

TEST(LabelLayout, ALabelWithNoFreePlaceIsCutShortButKeepsItsWholeText) {
    // An element boxed in on every side by a wide frame of others.
    const ImRect centre(ImVec2(200, 200), ImVec2(260, 220));
    std::vector<ImRect> boxes = {centre};
    for (const ImRect& r : {ImRect(ImVec2(0, 150), ImVec2(500, 199)), ImRect(ImVec2(0, 221), ImVec2(500, 300)),
                            ImRect(ImVec2(0, 199), ImVec2(199, 221)), ImRect(ImVec2(261, 199), ImVec2(500, 221))})
        boxes.push_back(r);
    const std::string name = "Focusing lens f=150 (achromat)";
    const auto labels = layoutLabels(boxes, {name, "a", "b", "c", "d"}, {}, width, kLine);
    EXPECT_EQ(labels[0].full, name);
    EXPECT_NE(labels[0].shown, name);
    EXPECT_NE(labels[0].shown.find("\xE2\x80\xA6"), std::string::npos) << labels[0].shown;
    EXPECT_LE(width(labels[0].shown), std::max(centre.GetWidth(), 40.0f));
}
