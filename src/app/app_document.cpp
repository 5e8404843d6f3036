/*
 * Connects the document to the window. The document decides what a step means and answers with a
 * DocReply; follow() then shows its status, clears view state after a change of bench, and records
 * the dialog or quit it asks for. Dialog requests are only noted, and taken up when
 * runNativeDialogs() or drawDialogs() runs. drawDocumentQuestions() puts the document's open
 * questions as modals and feeds each answer back through follow().
 */
#include <filesystem>
#include <imgui.h>

#include "app/app.h"
#include "app/shell/native_dialog.h"
#include "core/model/board_grid.h"

namespace {

// These titles are also the popup ids: opening, testing and beginning a question must use the same
// text.
const char* const kAskTitle = "Unsaved changes";
const char* const kReplaceTitle = "Replace file";
const char* const kRecoveryTitle = "Unsaved bench found";
const char* const kCutTitle = "File looks cut off";

// The false turns key repeat off, so a key held down answers one question, not the next as well.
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
    // Needs at least one label. Three buttons 100 wide with a spacing of 8 take 316, so with 400
    // available the row moves 84 to the right; a row that does not fit starts at the left.
    const float total = float(labels.size()) * w + float(labels.size() - 1) * spacing;
    const float avail = ImGui::GetContentRegionAvail().x;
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

void App::follow(const DocReply& reply) {
    if (!reply.status.empty()) window.status = reply.status;
    // What belonged to the old bench goes: a half-done placement, drag or measurement, and the
    // detector window lists; the new bench gets a fresh fit.
    if (reply.replaced) {
        tools.placement = {};
        tools.drag = {};
        tools.measure = {};
        canvas.fitPending = true;
        canvas.offBeam.clear();
        detWindows.placed.clear();
        detWindows.floating.clear();
    }
    switch (reply.next) {
        case DocReply::Next::OpenDialog: requestOpen(); break;
        case DocReply::Next::SaveDialog:
            if (dialogs.nativeDialogs) dialogs.pendingNativeDialog = FileDialog::Save;
            else dialogs.pendingDialog = FileDialog::Save;
            break;
        case DocReply::Next::Quit: window.quitRequested = true; break;
        case DocReply::Next::None: break;
    }
    if (!reply.messageTitle.empty()) showFileMessage(reply.messageTitle, reply.messageHeading, reply.messageText);
}

void App::askBefore(DocAction action, int example) { follow(doc.ask(action, example)); }

// No reply is taken from replace(), so one is made by hand to trigger the resets in follow().
void App::setScene(const lf::Scene& s) {
    doc.replace(s);
    DocReply fresh;
    fresh.replaced = true;
    follow(fresh);
}

void App::newScene() { follow(doc.newBench()); }

void App::loadExample(int i) { follow(doc.loadExample(i)); }

bool App::openFromPath(const std::string& path) {
    const DocReply reply = doc.open(path);
    follow(reply);
    return !reply.failed;
}

void App::saveToPath(const std::string& path) { follow(doc.saveTo(path)); }

void App::requestSave(bool saveAs) { follow(doc.save(saveAs)); }

void App::requestOpen() {
    if (dialogs.nativeDialogs) dialogs.pendingNativeDialog = FileDialog::Open;
    else dialogs.pendingDialog = FileDialog::Open;
}

void App::doUndo() {
    if (doc.undo()) window.status = "Undo";
}

void App::doRedo() {
    if (doc.redo()) window.status = "Redo";
}

void App::deleteSelected() {
    const lf::Element* e = doc.scene.find(doc.selectedId);
    if (!e) return;
    // Read before remove(), which ends the life of what e points to.
    window.status = "Deleted " + e->name;
    doc.scene.remove(doc.selectedId);
    doc.selectedId = 0;
}

void App::duplicateSelected() {
    const lf::Element* e = doc.scene.find(doc.selectedId);
    if (!e) return;
    lf::Element copy = *e;
    copy.name.clear();
    copy.locked = false;
    copy.expected.clear();  // the copy's findings are its own
    // One board step right and down, in whole pitches, so a copy of a part on a hole lands on one.
    const double step = lf::wholePitchStep(doc.scene.hardware);
    // With a step of 25, a part at (100, 100) is copied to (125, 75).
    copy.x += step;
    copy.y -= step;
    // The copy becomes the selection, so duplicating again steps on from it; a null result keeps
    // the old selection.
    if (const lf::Element* added = doc.scene.add(copy)) doc.selectedId = added->id;
    window.status = "Duplicated";
}

void App::removeAllElements() {
    doc.scene.elements.clear();
    doc.selectedId = 0;
}

void App::runNativeDialogs() {
    const FileDialog request = dialogs.pendingNativeDialog;
    if (request == FileDialog::None) return;
    // Cleared before the dialog runs, since following the reply may file a new request, such as
    // Open after a save, which must last until the next call.
    dialogs.pendingNativeDialog = FileDialog::None;
    if (request == FileDialog::Export) return chooseExportPath();
    const std::string defaultPath = doc.filePath.empty() ? "layout.lfl" : doc.filePath;

    // No key may stay held in the toolkit while the dialog blocks the loop.
    ImGuiIO& io = ImGui::GetIO();
    io.AddFocusEvent(false);
    if (request == FileDialog::Open) {
        const std::string path = nativedlg::openFile("Open Lumenfold layout", defaultPath);
        if (!path.empty()) openFromPath(path);
    } else {
        const std::string path = nativedlg::saveFile("Save Lumenfold layout", defaultPath);
        // An empty path counts as a cancelled dialog, which the document must hear about just like
        // a chosen name.
        follow(path.empty() ? doc.saveDialogCancelled() : doc.saveAsChosen(path));
    }
    io.AddFocusEvent(true);
}

void App::drawDocumentQuestions() {
    if (doc.questions.pending.askSave) {
        doc.questions.pending.askSave = false;
        ImGui::OpenPopup(kAskTitle);
    }
    if (beginQuestion(kAskTitle)) {
        ImGui::Text("Save changes to \u201c%s\u201d before closing?", doc.name().c_str());
        ImGui::Dummy(ImVec2(0, res.px.gap));
        int answer = buttonRow({"Save", "Don't save", "Cancel"}, res.px.dialogButton);
        // The numbers are label positions in the row above, so reordering the labels changes what
        // the keys and branches mean.
        if (enterPressed()) answer = 0;
        if (pressed(ImGuiKey_Escape)) answer = 2;
        if (answer >= 0) ImGui::CloseCurrentPopup();
        ImGui::EndPopup();
        // Acted on after EndPopup(), so anything follow() opens is not nested in this modal.
        if (answer == 0) follow(doc.answerSave());
        else if (answer == 1) follow(doc.answerDontSave());
        else if (answer == 2) follow(doc.answerCancel());
    }

    // Opened whenever the question stands and the popup is closed; unless the answer clears
    // replacePath, it returns in the next frame.
    if (!doc.questions.replacePath.empty() && !ImGui::IsPopupOpen(kReplaceTitle)) ImGui::OpenPopup(kReplaceTitle);
    if (beginQuestion(kReplaceTitle)) {
        const std::string name = std::filesystem::path(doc.questions.replacePath).filename().string();
        ImGui::Text("Replace \u201c%s\u201d?", name.c_str());
        ImGui::TextDisabled("A file of that name already exists in this folder.");
        ImGui::Dummy(ImVec2(0, res.px.gap));
        int answer = buttonRow({"Replace", "Cancel"}, res.px.dialogButton);
        // Enter is not taken as a yes here: only the Replace button gives answer 0.
        if (pressed(ImGuiKey_Escape)) answer = 1;
        if (answer >= 0) ImGui::CloseCurrentPopup();
        ImGui::EndPopup();
        if (answer >= 0) follow(doc.answerReplace(answer == 0));
    }

    if (doc.questions.askOverwriteCut && !ImGui::IsPopupOpen(kCutTitle)) ImGui::OpenPopup(kCutTitle);
    if (beginQuestion(kCutTitle)) {
        ImGui::Text("\u201c%s\u201d looks cut off.", doc.name().c_str());
        ImGui::TextDisabled("Saving over it keeps only what was read; a new name keeps the original.");
        ImGui::Dummy(ImVec2(0, res.px.gap));
        int answer = buttonRow({"Save As...", "Overwrite", "Cancel"}, res.px.dialogButton);
        if (enterPressed()) answer = 0;
        if (pressed(ImGuiKey_Escape)) answer = 2;
        if (answer >= 0) ImGui::CloseCurrentPopup();
        ImGui::EndPopup();
        // The index itself is passed on: 0 Save As, 1 Overwrite, 2 Cancel.
        if (answer >= 0) follow(doc.answerOverwriteCut(answer));
    }

    if (doc.questions.offerRecovery && !ImGui::IsPopupOpen(kRecoveryTitle)) ImGui::OpenPopup(kRecoveryTitle);
    if (beginQuestion(kRecoveryTitle)) {
        ImGui::Text("Restore the unsaved bench from %s?", doc.questions.recoveryTime.c_str());
        ImGui::Dummy(ImVec2(0, res.px.gap));
        int answer = buttonRow({"Restore", "Discard"}, res.px.dialogButton);
        // Escape gives no answer here; the choice is Restore or Discard.
        if (enterPressed()) answer = 0;
        if (answer >= 0) ImGui::CloseCurrentPopup();
        ImGui::EndPopup();
        if (answer >= 0) follow(doc.answerRecovery(answer == 0));
    }
}
