#pragma once
#include <imgui.h>

#include "app/app.h"
#include "support/item_probe.h"

// Runs the App headless: a toolkit context with no window and no renderer,
// input fed through the toolkit's event queue, widgets found by label.
class Harness {
public:
    App app;
    ItemProbe probe;

    explicit Harness(ImVec2 displaySize = ImVec2(1520, 920), float uiScale = 1.0f);
    ~Harness();
    Harness(const Harness&) = delete;
    Harness& operator=(const Harness&) = delete;

    // Runs n frames: probe cleared, NewFrame, App::frame, Render.
    void frame(int n = 1);

    void mouseMove(ImVec2 pos);
    void mouseButton(int button, bool down);
    void click(ImVec2 pos, int button = 0);
    void doubleClick(ImVec2 pos);
    void drag(ImVec2 from, ImVec2 to, int button = 0, int steps = 5);
    void wheel(ImVec2 pos, float amount);

    // Presses a key with the modifiers (ImGuiMod_*) held for one frame, then
    // releases everything for one frame.
    void key(ImGuiKey k, int mods = 0);
    void keyDown(ImGuiKey k);
    void keyUp(ImGuiKey k);
    void setMods(int mods);
    void type(const char* text);

    // Centre of the last frame's widget with this label (and window); fails the test when absent.
    ImVec2 itemCenter(const char* label, const char* window = "");
    bool hasItem(const char* label, const char* window = "") const;
    void clickItem(const char* label, const char* window = "");
    // Clicks the widget labelled so inside the window's scope (a tab bar, a
    // table row) and runs a frame; fails the test when absent.
    void clickScopedItem(const char* window, const char* scope, const char* label);

    // The window's draw list after the last frame, or null.
    ImDrawList* drawList(const char* windowName) const;

private:
    ImGuiContext* ctx = nullptr;
    int mods_ = 0;
};
