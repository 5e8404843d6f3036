#include <gtest/gtest.h>

#include "core/model/catalog.h"
#include "properties_probe.h"
#include "ui/panels/length_field.h"
#include "window_readback.h"

namespace {

// Frames after which a click no longer pairs with the one before into a double-click.
constexpr int kPastDoubleClick = 20;

// Frames the typed-entry box takes to receive the keyboard focus.
constexpr int kFocusFrames = 2;

// A mirror at (100, 50) mm selected in the "Properties" window.
struct LengthFieldTest : ::testing::Test {
    Harness h;
    lf::Element* mirror = nullptr;

    void SetUp() override {
        lf::Element e = lf::makePreset(lf::PresetId::FlatMirror);
        e.x = 100;
        e.y = 50;
        selectOnly(h, {e});
        mirror = h.app.doc.scene.find(h.app.doc.selectedId);
        ASSERT_NE(mirror, nullptr);
    }

    ImVec2 fieldCenter(const char* row) {
        const ItemProbe::Item* item = propertiesItem(h, {row, "##v"});
        EXPECT_NE(item, nullptr) << "no length field in row " << row;
        return item ? item->rect.GetCenter() : ImVec2(-1, -1);
    }

    // Opens typed entry on the row's field, types text and ends with key.
    void typeInto(const char* row, const char* text, ImGuiKey key, bool ctrlClick = false) {
        const ImVec2 at = fieldCenter(row);
        if (ctrlClick) {
            h.setMods(ImGuiMod_Ctrl);
            h.click(at);
            h.setMods(0);
        } else {
            h.doubleClick(at);
        }
        ASSERT_EQ(h.app.tools.typing.editId, propertiesId({row, "##v"})) << row << " did not enter typed entry";
        h.frame(kFocusFrames);
        h.type(text);
        h.key(key);
    }
};

}  // namespace

TEST_F(LengthFieldTest, TypedEntryCommitsClampsOrLeavesTheValue) {
    const struct {
        const char* name;
        bool inches;
        bool ctrlClick;
        const char* text;
        ImGuiKey key;
        double expectedX;
    } cases[] = {
        {"inch, double-click", true, false, "1 in", ImGuiKey_Enter, 25.4},
        {"bare number in inches", true, false, "2", ImGuiKey_Enter, 50.8},
        {"bare number in mm", false, false, "2", ImGuiKey_Enter, 2},
        {"Ctrl+click, sum", true, true, "1 ft + 2 in", ImGuiKey_Enter, 355.6},
        {"Tab commits", true, false, "2 in", ImGuiKey_Tab, 50.8},
        {"unknown unit", false, false, "1 km", ImGuiKey_Enter, 100},
        {"above the range clamps", false, false, "200 m", ImGuiKey_Enter, 100000},
        {"below the range clamps", true, false, "-9999 ft", ImGuiKey_Enter, -100000},
        {"Escape cancels", true, false, "3 in", ImGuiKey_Escape, 100},
        {"not a length", true, false, "abc", ImGuiKey_Enter, 100},
        {"blank", false, true, " ", ImGuiKey_Enter, 100},
    };
    for (const auto& c : cases) {
        mirror->x = 100;
        h.app.display.inches = c.inches;
        h.frame(kPastDoubleClick);
        typeInto("X", c.text, c.key, c.ctrlClick);
        EXPECT_NEAR(mirror->x, c.expectedX, 1e-9) << c.name;
        EXPECT_EQ(h.app.tools.typing.editId, 0u) << c.name << ": field still in typed entry";
        EXPECT_EQ(mirror->y, 50) << c.name;
    }
}

TEST_F(LengthFieldTest, TextThatIsNotALengthKeepsTheValueAndSaysSoForAMoment) {
    h.frame(kPastDoubleClick);
    typeInto("X", "1,5", ImGuiKey_Enter);
    h.frame();
    EXPECT_EQ(mirror->x, 100);
    const ImGuiID x = propertiesId({"X", "##v"});
    EXPECT_EQ(h.app.tools.typing.errorId, x);
    EXPECT_STREQ(h.app.tools.typing.errorText, "Not a length: 1,5");
    EXPECT_TRUE(readback::shows("##Tooltip_00", "Not a length: 1,5"));
    // The red frame: an outline in the error colour around the field.
    const ImRect field = propertiesItem(h, {"X", "##v"})->rect;
    bool framed = false;
    const ImDrawList* dl = h.drawList("Properties");
    for (const ImDrawVert& v : dl->VtxBuffer) framed |= v.col == IM_COL32(235, 64, 52, 255) && field.Contains(v.pos);
    EXPECT_TRUE(framed);

    h.frame(200);  // a little over three seconds
    EXPECT_EQ(h.app.tools.typing.errorId, 0u);
    const ImGuiWindow* tip = ImGui::FindWindowByName("##Tooltip_00");
    EXPECT_FALSE(tip && tip->Active && readback::shows("##Tooltip_00", "Not a length"));
}

TEST_F(LengthFieldTest, TypedEntryShowsTheValueWithItsUnit) {
    mirror->x = 25.4;
    h.frame();
    h.doubleClick(fieldCenter("X"));
    EXPECT_STREQ(h.app.tools.typing.buf, "1.000 in");
    h.frame(kFocusFrames);
    h.key(ImGuiKey_Escape);
    h.app.display.inches = false;
    h.frame(kPastDoubleClick);
    h.doubleClick(fieldCenter("X"));
    EXPECT_STREQ(h.app.tools.typing.buf, "25.40 mm");
}

// A box that never becomes active must not hold the field in typed entry.
TEST_F(LengthFieldTest, TypedEntryGivesUpWhenTheBoxNeverTakesFocus) {
    h.app.tools.typing.editId = propertiesId({"X", "##v"});
    h.app.tools.typing.editFrames = 1;  // past the frame that asks for the focus
    h.frame(3);
    EXPECT_NE(h.app.tools.typing.editId, 0u) << "gave up too early";
    h.frame();
    EXPECT_EQ(h.app.tools.typing.editId, 0u);
    EXPECT_EQ(mirror->x, 100);
}

// Also guards against the untouched text of the first field, committed when
// it loses the focus, rounding its value to the shown decimals.
TEST_F(LengthFieldTest, SecondFieldTakesTypedEntryFromTheFirst) {
    h.doubleClick(fieldCenter("X"));
    EXPECT_EQ(h.app.tools.typing.editId, propertiesId({"X", "##v"}));
    h.frame(kPastDoubleClick);
    h.doubleClick(fieldCenter("Y"));
    EXPECT_EQ(h.app.tools.typing.editId, propertiesId({"Y", "##v"}));
    h.frame();
    EXPECT_NE(propertiesItem(h, {"X", "##v"}), nullptr) << "X is drawn as a drag field again";
    EXPECT_EQ(mirror->x, 100);
}

// The step is 0.2 % of the value but at least minStep, the same in either unit.
TEST_F(LengthFieldTest, DragStepGrowsWithTheValue) {
    const struct {
        bool inches;
        double start;
        double mmPerPixel;
    } cases[] = {{false, 1000, 2}, {true, 1000, 2}, {false, 1, 0.25}, {true, 1, 0.25}};
    double pixels = -1;
    for (const auto& c : cases) {
        mirror->x = c.start;
        h.app.display.inches = c.inches;
        h.frame(kPastDoubleClick);
        const ImVec2 at = fieldCenter("X");
        h.drag(at, ImVec2(at.x + 40, at.y), 0, 8);
        h.frame();
        const double moved = (mirror->x - c.start) / c.mmPerPixel;
        // The pixels that count depend on the drag threshold: the same for every case.
        if (pixels < 0) pixels = moved;
        EXPECT_GT(moved, 10) << c.start << (c.inches ? " in inch mode" : " in mm mode");
        EXPECT_NEAR(moved, pixels, 0.05 * pixels) << c.start << (c.inches ? " in inch mode" : " in mm mode");
    }
}
