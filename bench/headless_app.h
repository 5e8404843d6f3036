// A toolkit context with no window or renderer, with the program's fonts and
// one App: the start of every interface benchmark.
#pragma once

#include <imgui.h>

#include "app/app.h"

class HeadlessApp {
public:
    explicit HeadlessApp(ImVec2 displaySize = ImVec2(1600, 1000)) : ctx(ImGui::CreateContext()) {
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;
        io.DisplaySize = displaySize;
        io.DeltaTime = 1.0f / 60;
        app.init(LF_FONT_DIR, 1.0f);
        unsigned char* pixels = nullptr;
        int w = 0, h = 0;
        io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
    }
    ~HeadlessApp() { ImGui::DestroyContext(ctx); }
    HeadlessApp(const HeadlessApp&) = delete;
    HeadlessApp& operator=(const HeadlessApp&) = delete;

    void frame() {
        ImGui::NewFrame();
        app.frame();
        ImGui::Render();
    }

    App app;

private:
    ImGuiContext* ctx;
};
