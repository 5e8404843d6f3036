/*
 * Stands between the open bench and whatever would replace it or quit while edits are unsaved. An
 * action enters at askBefore, which runs it at once when the scene still matches its saved text
 * and otherwise parks it in dialogs.questions.pending until one of the answer methods is called.
 * Saving may pass through a dialog and a replace question, so saveFinished is where a parked
 * action is picked up again. Restoring a recovery copy leaves the bench marked as unsaved, so the
 * same guard covers it.
 */
#include <filesystem>

#include "app/app.h"
#include "app/shell/native_dialog.h"
#include "core/layout_file.h"

namespace fs = std::filesystem;

void App::askBefore(DocAction action, int example) {
    if (dialogs.questions.pending.action != DocAction::None) return;  // one question at a time
    // The choice below rests on doc.modified, so it is worked out again from the scene as it is
    // now.
    refreshModified(lf::serialize(doc.scene));
    if (!doc.modified) {
        runDocAction(action, example);
        return;
    }
    dialogs.questions.pending.action = action;
    dialogs.questions.pending.example = example;
    dialogs.questions.pending.askSave = true;
}

void App::runDocAction(DocAction action, int example) {
    switch (action) {
    case DocAction::NewBench: newScene(); break;
    case DocAction::Open: finishOpen(); break;
    case DocAction::Example: loadExample(example); break;
    case DocAction::Quit: quitRequested = true; break;
    case DocAction::None: break;
    }
}

void App::answerSave() {
    // Set before either way of saving, because saveFinished reads it to tell a save made for a
    // parked action from a plain one.
    dialogs.questions.pending.continueAfterSave = true;
    if (doc.filePath.empty()) requestSave(true);
    else saveToFilePath();
}

void App::answerDontSave() {
    recovery.discard();
    // Copied first, because pending is emptied before the action runs and would take the action
    // and example number with it.
    const PendingAction was = dialogs.questions.pending;
    dialogs.questions.pending = {};
    runDocAction(was.action, was.example);
}

void App::answerCancel() {
    dialogs.questions.pending = {};
    dialogs.questions.opening = {};
}

void App::saveAsChosen(const std::string& chosen) {
    // The extension comes first, so the question is about the file written.
    const std::string path = nativedlg::withLayoutExtension(chosen);
    std::error_code ec;
    if (fs::exists(path, ec) && !fs::is_directory(path, ec)) {
        dialogs.questions.replacePath = path;
        return;
    }
    saveToPath(path);
}

void App::saveDialogCancelled() {
    // Without the flag the dialog belonged to a plain save, and there is no parked action to drop.
    if (dialogs.questions.pending.continueAfterSave) dialogs.questions.pending = {};
}

void App::saveFinished(bool ok) {
    // Comes before the parked action, which may bring in another scene: savedText has to describe
    // the one just written.
    if (ok) markSaved();
    if (!dialogs.questions.pending.continueAfterSave) return;
    // A failed save keeps the bench; its status line says why.
    const DocAction action = ok ? dialogs.questions.pending.action : DocAction::None;
    const int example = dialogs.questions.pending.example;
    dialogs.questions.pending = {};
    runDocAction(action, example);
}

void App::markSaved() {
    doc.savedText = lf::serialize(doc.scene);
    doc.modified = false;
    recovery.discard();
}

void App::refreshModified(const std::string& sceneText) { doc.modified = sceneText != doc.savedText; }

std::string App::documentName() const {
    return doc.filePath.empty() ? "Untitled" : fs::path(doc.filePath).filename().string();
}

std::string App::windowTitle(const std::string& base) const { return doc.modified ? "*" + base : base; }

void App::offerRecovery() {
    if (!recovery.exists()) return;
    dialogs.questions.offerRecovery = true;
    dialogs.questions.recoveryTime = recovery.timeText();
}

void App::restoreRecovery() {
    lf::Scene restored;
    std::string error;
    // Read into a local scene, so a failed load changes only the status text.
    if (!lf::loadScene(restored, recovery.path(), &error)) {
        status = error;
        return;
    }
    setScene(restored);
    doc.filePath.clear();
    // Whatever it was saved as before, the restored bench is not saved yet.
    doc.savedText.clear();
    doc.modified = true;
    status = "Restored the unsaved bench from " + dialogs.questions.recoveryTime;
}

void App::updateRecovery() {
    // The scene is passed as a function, so it is serialized only when update asks for the text.
    const std::string message = recovery.update(doc.modified, [this] { return lf::serialize(doc.scene); });
    if (!message.empty()) status = message;
}
