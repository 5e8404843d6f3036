#include <gtest/gtest.h>

#include "harness.h"

// Everything the window is set up with grows with the interface scale, and the
// three fonts keep their order: the small one for the canvas, the large one for titles.
TEST(AppInit, FontsAndStyleFollowTheScale) {
    struct Sizes {
        float main, small, large, padding;
    };
    auto setUp = [](float scale) {
        Harness h(ImVec2(1520, 920), scale);
        EXPECT_TRUE(h.app.res.fontMain && h.app.res.fontSmall && h.app.res.fontLarge) << scale;
        EXPECT_EQ(ImGui::GetIO().Fonts->Fonts[0], h.app.res.fontMain) << "the main font is the default";
        EXPECT_FLOAT_EQ(h.app.res.uiScale, scale);
        const ImVec4 check = ImGui::GetStyle().Colors[ImGuiCol_CheckMark];
        EXPECT_NEAR(check.x, 246 / 255.0f, 1e-6) << "accent";
        EXPECT_TRUE(ImGui::GetIO().ConfigWindowsMoveFromTitleBarOnly);
        EXPECT_FALSE(ImGui::GetIO().ConfigDragClickToInputText);
        return Sizes{h.app.res.fontMain->FontSize, h.app.res.fontSmall->FontSize, h.app.res.fontLarge->FontSize,
                     ImGui::GetStyle().WindowPadding.x};
    };
    const Sizes one = setUp(1), two = setUp(2);
    EXPECT_LT(one.small, one.main);
    EXPECT_LT(one.main, one.large);
    EXPECT_GE(one.small, 12) << "legible at 100 %";
    // Font sizes are whole pixels, so doubling may round by one.
    EXPECT_NEAR(two.main, 2 * one.main, 1);
    EXPECT_NEAR(two.small, 2 * one.small, 1);
    EXPECT_NEAR(two.large, 2 * one.large, 1);
    EXPECT_FLOAT_EQ(two.padding, 2 * one.padding);
}

TEST(AppInit, MissingFontFallsBackToTheBuiltInOne) {
    ImGuiContext* ctx = ImGui::CreateContext();
    ImGui::GetIO().IniFilename = nullptr;
    {
        App app;
        app.init("/nonexistent-font-folder", 1.0f);
        ASSERT_NE(app.res.fontMain, nullptr);
        EXPECT_EQ(app.res.fontSmall, app.res.fontMain);
        EXPECT_EQ(app.res.fontLarge, app.res.fontMain);
        EXPECT_EQ(ImGui::GetIO().Fonts->ConfigData.Size, 1);
        EXPECT_FLOAT_EQ(ImGui::GetIO().Fonts->ConfigData[0].SizePixels, 13);
    }
    ImGui::DestroyContext(ctx);
}
