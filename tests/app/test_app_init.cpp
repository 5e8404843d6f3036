#include <gtest/gtest.h>

#include "harness.h"

TEST(AppInit, FontsAndStyleFollowTheScale) {
    const struct {
        float scale;
        float main, small, large, padding;
    } cases[] = {{1, 15, 13, 18, 10}, {2, 30, 25, 36, 20}};
    for (const auto& c : cases) {
        Harness h(ImVec2(1520, 920), c.scale);
        ASSERT_TRUE(h.app.res.fontMain && h.app.res.fontSmall && h.app.res.fontLarge) << c.scale;
        EXPECT_FLOAT_EQ(h.app.res.fontMain->FontSize, c.main) << c.scale;
        EXPECT_FLOAT_EQ(h.app.res.fontSmall->FontSize, c.small) << c.scale;
        EXPECT_FLOAT_EQ(h.app.res.fontLarge->FontSize, c.large) << c.scale;
        EXPECT_EQ(ImGui::GetIO().Fonts->Fonts[0], h.app.res.fontMain) << "the main font is the default";
        EXPECT_FLOAT_EQ(ImGui::GetStyle().WindowPadding.x, c.padding) << c.scale;
        EXPECT_FLOAT_EQ(h.app.res.uiScale, c.scale);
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
        ASSERT_NE(app.res.fontMain, nullptr);
        EXPECT_EQ(app.res.fontSmall, app.res.fontMain);
        EXPECT_EQ(app.res.fontLarge, app.res.fontMain);
        EXPECT_EQ(ImGui::GetIO().Fonts->ConfigData.Size, 1);
        EXPECT_FLOAT_EQ(ImGui::GetIO().Fonts->ConfigData[0].SizePixels, 13);
    }
    ImGui::DestroyContext(ctx);
}
