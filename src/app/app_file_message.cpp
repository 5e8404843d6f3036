/*
 * Shows a modal message with a heading and a longer text that can be selected or copied.
 * showFileMessage stores the content and raises a flag; drawFileMessage, called every frame, opens
 * the popup from it and draws it until it is closed.
 */
#include <imgui.h>

#include <vector>

#include "app/app.h"

namespace {

constexpr float kTextRows = 10;

}  // namespace

// The values fill FileMessage in the order of its members. A second call before the next draw
// replaces the first message.
void App::showFileMessage(const std::string& title, const std::string& heading, const std::string& text) {
    dialogs.fileMessage = {true, title, heading, text};
}

void App::drawFileMessage() {
    FileMessage& m = dialogs.fileMessage;
    if (m.show) {
        m.show = false;
        ImGui::OpenPopup(m.title.c_str());
    }
    ImGui::SetNextWindowSize(ImVec2(res.px.fileMessageWidth, 0));
    ImGui::SetNextWindowPos(ImGui::GetMainViewport()->GetCenter(), ImGuiCond_Appearing, ImVec2(0.5f, 0.5f));
    if (!ImGui::BeginPopupModal(m.title.c_str(), nullptr, ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoSavedSettings))
        return;
    ImGui::TextWrapped("%s", m.heading.c_str());
    // Read-only, but selectable: the lines can be copied into a report or an editor.
    std::vector<char> buffer(m.text.begin(), m.text.end());
    // ImGui wants a writable, zero-terminated buffer even for read-only text, so the text is
    // copied on each draw. The terminator also keeps the buffer from being empty when the text is.
    buffer.push_back('\0');
    ImGui::InputTextMultiline("##text", buffer.data(), buffer.size(),
                              ImVec2(-1, kTextRows * ImGui::GetTextLineHeightWithSpacing()),
                              ImGuiInputTextFlags_ReadOnly);
    ImGui::Dummy(ImVec2(0, res.px.gap));
    const float buttonW = res.px.dialogButton;
    ImGui::SetCursorPosX(ImGui::GetWindowWidth() - 2 * buttonW - res.px.buttonsRight);
    if (ImGui::Button("Copy", ImVec2(buttonW, 0))) ImGui::SetClipboardText(m.text.c_str());
    ImGui::SameLine();
    if (ImGui::Button("OK", ImVec2(buttonW, 0)) || ImGui::IsKeyPressed(ImGuiKey_Escape, false) ||
        ImGui::IsKeyPressed(ImGuiKey_Enter, false))
        ImGui::CloseCurrentPopup();
    ImGui::EndPopup();
}
