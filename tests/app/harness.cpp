/*
 * Drives the app one frame at a time with made-up input. The input helpers queue an event with the
 * toolkit and then run a frame, so the app has reacted by the time they return; setMods is the
 * exception and leaves the frame to its caller. The probe is emptied before each frame and filled
 * during it, so a lookup by label sees the widgets of the latest frame and needs one to have run.
 */
#include "harness.h"

#include <gtest/gtest.h>
#include <imgui_internal.h>

#include "window_readback.h"

Harness::Harness(ImVec2 displaySize, float uiScale) {
    ctx = ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    // With a null name the toolkit neither loads nor writes its settings file, so window positions
    // can't carry over from one run to the next.
    io.IniFilename = nullptr;
    io.DisplaySize = displaySize;
    io.DeltaTime = 1.0f / 60.0f;
    app.init(LF_FONT_DIR, uiScale);
    app.dialogs.nativeDialogs = false;  // tests never block on a dialog program
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    // Called to build the font atlas, after init; the pixels themselves are dropped. A renderer
    // would normally ask for them, and NewFrame does not accept an atlas that was never built.
    io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
    probe.attach(ctx);
}

Harness::~Harness() {
    probe.detach(ctx);
    ImGui::DestroyContext(ctx);
}

void Harness::frame(int n) {
    for (int i = 0; i < n; ++i) {
        probe.clear();
        // A fixed step makes toolkit time depend on the number of frames and not on the speed of
        // the machine.
        ImGui::GetIO().DeltaTime = 1.0f / 60.0f;
        ImGui::NewFrame();
        app.frame();
        ImGui::Render();
    }
}

void Harness::mouseMove(ImVec2 pos) {
    ImGui::GetIO().AddMousePosEvent(pos.x, pos.y);
    frame();
}

void Harness::mouseButton(int button, bool down) {
    ImGui::GetIO().AddMouseButtonEvent(button, down);
    frame();
}

void Harness::click(ImVec2 pos, int button) {
    mouseMove(pos);
    mouseButton(button, true);
    mouseButton(button, false);
}

void Harness::doubleClick(ImVec2 pos) {
    // A click takes three frames (move, press, release), so the second press comes 3/60 = 0.05 s
    // after the first, within the toolkit's default double-click time of 0.3 s.
    click(pos);
    click(pos);
}

void Harness::drag(ImVec2 from, ImVec2 to, int button, int steps) {
    mouseMove(from);
    mouseButton(button, true);
    // With 5 steps the pointer stops at 20, 40, 60, 80 and 100 % of the way, so it rests exactly
    // on `to` for a frame before the button is released.
    for (int i = 1; i <= steps; ++i) mouseMove(from + (to - from) * (float(i) / float(steps)));
    mouseButton(button, false);
}

void Harness::wheel(ImVec2 pos, float amount) {
    mouseMove(pos);
    ImGui::GetIO().AddMouseWheelEvent(0, amount);
    frame();
}

// Queues the state of all four modifiers, pressed or released, so bits missing from `mods` are let
// go. They take effect with the next frame.
void Harness::setMods(int mods) {
    ImGuiIO& io = ImGui::GetIO();
    io.AddKeyEvent(ImGuiMod_Ctrl, (mods & ImGuiMod_Ctrl) != 0);
    io.AddKeyEvent(ImGuiMod_Shift, (mods & ImGuiMod_Shift) != 0);
    io.AddKeyEvent(ImGuiMod_Alt, (mods & ImGuiMod_Alt) != 0);
    io.AddKeyEvent(ImGuiMod_Super, (mods & ImGuiMod_Super) != 0);
    mods_ = mods;
}

void Harness::key(ImGuiKey k, int mods) {
    // Modifiers already held through setMods are put back after the key, so a test can hold Shift
    // across several calls.
    const int before = mods_;
    setMods(mods);
    ImGui::GetIO().AddKeyEvent(k, true);
    frame();
    ImGui::GetIO().AddKeyEvent(k, false);
    setMods(before);
    frame();
}

void Harness::keyDown(ImGuiKey k) {
    ImGui::GetIO().AddKeyEvent(k, true);
    frame();
}

void Harness::keyUp(ImGuiKey k) {
    ImGui::GetIO().AddKeyEvent(k, false);
    frame();
}

void Harness::type(const char* text) {
    ImGui::GetIO().AddInputCharactersUTF8(text);
    frame();
}

bool Harness::hasItem(const char* label, const char* window) const { return probe.find(label, window) != nullptr; }

ImVec2 Harness::itemCenter(const char* label, const char* window) {
    const ItemProbe::Item* item = probe.find(label, window);
    EXPECT_NE(item, nullptr) << "no widget \"" << label << "\" in window \"" << window << "\"";
    // EXPECT_NE records the failure but doesn't stop the test, so a missing widget gives a point
    // just outside the display for the click that follows.
    return item ? item->rect.GetCenter() : ImVec2(-1, -1);
}

void Harness::clickItem(const char* label, const char* window) { click(itemCenter(label, window)); }

void Harness::clickScopedItem(const char* window, const char* scope, const char* label) {
    const ItemProbe::Item* item = readback::scopedItem(probe, window, scope, label);
    if (!item) {
        ADD_FAILURE() << "no \"" << label << "\" in " << window << " / " << scope;
        return;
    }
    click(item->rect.GetCenter());
    frame();
}

ImDrawList* Harness::drawList(const char* windowName) const {
    ImGuiWindow* w = ImGui::FindWindowByName(windowName);
    return w ? w->DrawList : nullptr;
}
