#include <gtest/gtest.h>

#include "harness.h"

TEST(AppInit, FontsAndStyleFollowTheScale) {
    const struct {
        float scale;
        float main, small, large, padding;
    } cases[] = {{1, 15, 13, 18, 10}, {2, 30, 25, 36, 20}};
    for (const auto& c : cases) {
        Harness h(ImVec2(1520, 920), c.scale);
        ASSERT_TRUE(h.app.fontMain && h.app.fontSmall && h.app.fontLarge) << c.scale;
        EXPECT_FLOAT_EQ(h.app.fontMain->FontSize, c.main) << c.scale;
        EXPECT_FLOAT_EQ(h.app.fontSmall->FontSize, c.small) << c.scale;
        EXPECT_FLOAT_EQ(h.app.fontLarge->FontSize, c.large) << c.scale;
        EXPECT_EQ(ImGui::GetIO().Fonts->Fonts[0], h.app.fontMain) << "the main font is the default";
        EXPECT_FLOAT_EQ(ImGui::GetStyle().WindowPadding.x, c.padding) << c.scale;
        EXPECT_FLOAT_EQ(h.app.uiScale, c.scale);
        const ImVec4 check = ImGui::GetStyle().Colors[ImGuiCol_CheckMark];
        EXPECT_NEAR(check.x, 246 / 255.0f, 1e-6) << "accent";
        EXPECT_TRUE(ImGui::GetIO().ConfigWindowsMoveFromTitleBarOnly);
        EXPECT_FALSE(ImGui::GetIO().ConfigDragClickToInputText);
    }
}

TEST(AppInit, MissingFontFallsBackToTheBuiltInOne) {
    ImGuiContext* ctx = ImGui::CreateContext();
    ImGui::GetIO().IniFilename = nullptr;
    {
        App app;
        app.init("/nonexistent-font-folder", 1.0f);
        ASSERT_NE(app.fontMain, nullptr);
        EXPECT_EQ(app.fontSmall, app.fontMain);
        EXPECT_EQ(app.fontLarge, app.fontMain);
        EXPECT_EQ(ImGui::GetIO().Fonts->ConfigData.Size, 1);
        EXPECT_FLOAT_EQ(ImGui::GetIO().Fonts->ConfigData[0].SizePixels, 13);
    }
    ImGui::DestroyContext(ctx);
}
