#pragma once
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <functional>

// A bare toolkit context and one draw list with antialiasing off, so every
// line is a single quad of four vertices and colours can be counted.
class DrawListTest : public ::testing::Test {
protected:
    ImGuiContext* ctx = nullptr;
    ImDrawList* dl = nullptr;

    void SetUp() override {
        ctx = ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;
        io.DisplaySize = ImVec2(1000, 800);
        io.Fonts->Build();
        ImGui::NewFrame();
        dl = new ImDrawList(ImGui::GetDrawListSharedData());
        reset();
    }
    void TearDown() override {
        delete dl;
        ImGui::EndFrame();
        ImGui::DestroyContext(ctx);
    }
    void reset(ImDrawListFlags flags = ImDrawListFlags_None) {
        dl->_ResetForNewFrame();
        dl->Flags = flags;
        dl->PushClipRectFullScreen();
        dl->PushTextureID(ImGui::GetIO().Fonts->TexID);
    }

    int countIf(const std::function<bool(const ImDrawVert&)>& pred) const {
        int n = 0;
        for (const ImDrawVert& v : dl->VtxBuffer) n += pred(v) ? 1 : 0;
        return n;
    }
    int count(ImU32 col) const {
        return countIf([col](const ImDrawVert& v) { return v.col == col; });
    }
    // Vertices of the colour, whatever their alpha.
    int countRgb(ImU32 col) const {
        return countIf([col](const ImDrawVert& v) { return (v.col & ~IM_COL32_A_MASK) == (col & ~IM_COL32_A_MASK); });
    }
    ImRect bounds(ImU32 col) const {
        ImRect r(FLT_MAX, FLT_MAX, -FLT_MAX, -FLT_MAX);
        for (const ImDrawVert& v : dl->VtxBuffer)
            if (v.col == col) r.Add(v.pos);
        return r;
    }
};
