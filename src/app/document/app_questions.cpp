/*
 * Draws the modal questions about the open document and turns each answer into a call on doc,
 * whose reply goes to follow. What is set in doc.questions decides which popup opens. Each block
 * then works the same way: draw the popup, reduce clicks and keys to one index, close it, and pass
 * the index on after EndPopup.
 */
#include <imgui.h>

#include <filesystem>

#include "app/app.h"

namespace {

const char* const kAskTitle = "Unsaved changes";
const char* const kReplaceTitle = "Replace file";
const char* const kRecoveryTitle = "Unsaved bench found";

// The false turns key repeat off, so a key held down answers once and does not run on into a
// following question.
bool pressed(ImGuiKey key) { return ImGui::IsKeyPressed(key, false); }
bool enterPressed() { return pressed(ImGuiKey_Enter) || pressed(ImGuiKey_KeypadEnter); }

// A small centred modal; true while it is open. EndPopup is due when true.
bool beginQuestion(const char* title) {
    ImGui::SetNextWindowPos(ImGui::GetMainViewport()->GetCenter(), ImGuiCond_Appearing, ImVec2(0.5f, 0.5f));
    return ImGui::BeginPopupModal(title, nullptr, ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoSavedSettings);
}

// A row of equal buttons, right-aligned; the index of the one clicked, else -1.
int buttonRow(std::initializer_list<const char*> labels, float w) {
    const float spacing = ImGui::GetStyle().ItemSpacing.x;
    const float total = float(labels.size()) * w + float(labels.size() - 1) * spacing;
    const float avail = ImGui::GetContentRegionAvail().x;
    // With three buttons 100 wide and a spacing of 8 the row takes 316; in 400 of free width the
    // cursor moves 84 to the right. A row that does not fit starts at the left instead.
    if (avail > total) ImGui::SetCursorPosX(ImGui::GetCursorPosX() + avail - total);
    int clicked = -1, i = 0;
    for (const char* label : labels) {
        if (i > 0) ImGui::SameLine();
        if (ImGui::Button(label, ImVec2(w, 0))) clicked = i;
        ++i;
    }
    return clicked;
}

}  // namespace

void App::drawDocumentQuestions() {
    if (doc.questions.pending.askSave) {
        // Cleared as the popup opens, so the question is raised once for each request.
        doc.questions.pending.askSave = false;
        ImGui::OpenPopup(kAskTitle);
    }
    if (beginQuestion(kAskTitle)) {
        ImGui::Text("Save changes to \u201c%s\u201d before closing?", doc.name().c_str());
        ImGui::Dummy(ImVec2(0, res.px.gap));
        int answer = buttonRow({"Save", "Don't save", "Cancel"}, res.px.dialogButton);
        // Keys are read after the buttons and override a click in the same frame; Escape comes
        // last and so wins over Enter. An answer of -1 leaves the question open.
        if (enterPressed()) answer = 0;
        if (pressed(ImGuiKey_Escape)) answer = 2;
        if (answer >= 0) ImGui::CloseCurrentPopup();
        ImGui::EndPopup();
        if (answer == 0) follow(doc.answerSave());
        else if (answer == 1) follow(doc.answerDontSave());
        else if (answer == 2) follow(doc.answerCancel());
    }

    // The path stays set until answerReplace clears it, so this condition holds on every frame of
    // the question; the IsPopupOpen test keeps it from being opened again each time.
    if (!doc.questions.replacePath.empty() && !ImGui::IsPopupOpen(kReplaceTitle)) ImGui::OpenPopup(kReplaceTitle);
    if (beginQuestion(kReplaceTitle)) {
        const std::string name = std::filesystem::path(doc.questions.replacePath).filename().string();
        ImGui::Text("Replace \u201c%s\u201d?", name.c_str());
        ImGui::TextDisabled("A file of that name already exists in this folder.");
        ImGui::Dummy(ImVec2(0, res.px.gap));
        int answer = buttonRow({"Replace", "Cancel"}, res.px.dialogButton);
        // Enter is not read here as it is for saving: the only key tested is the one that keeps
        // the existing file.
        if (pressed(ImGuiKey_Escape)) answer = 1;
        if (answer >= 0) ImGui::CloseCurrentPopup();
        ImGui::EndPopup();
        if (answer >= 0) follow(doc.answerReplace(answer == 0));
    }

    if (doc.questions.offerRecovery && !ImGui::IsPopupOpen(kRecoveryTitle)) ImGui::OpenPopup(kRecoveryTitle);
    if (beginQuestion(kRecoveryTitle)) {
        ImGui::Text("Restore the unsaved bench from %s?", doc.questions.recoveryTime.c_str());
        ImGui::Dummy(ImVec2(0, res.px.gap));
        int answer = buttonRow({"Restore", "Discard"}, res.px.dialogButton);
        if (enterPressed()) answer = 0;
        if (answer >= 0) ImGui::CloseCurrentPopup();
        ImGui::EndPopup();
        if (answer >= 0) follow(doc.answerRecovery(answer == 0));
    }
}
