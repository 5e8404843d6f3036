/*
 * Holds back an action that would lose the bench until its unsaved changes are settled.
 * askBefore() runs the action at once when nothing changed, else parks it in doc.pending and
 * raises the question. Don't save runs it, Cancel drops it, and Save sets continueAfterSave, so
 * that saveFinished() runs it after a good save and drops it after a failed one.
 */
#include <filesystem>

#include "app/app.h"
#include "app/native_dialog.h"
#include "core/layout_file.h"

namespace fs = std::filesystem;

namespace {

void clearPending(DocumentState& doc) {
    doc.pending = DocAction::None;
    doc.pendingExample = -1;
    doc.askSave = false;
    doc.continueAfterSave = false;
}

}  // namespace

void App::askBefore(DocAction action, int example) {
    if (doc.pending != DocAction::None) return;  // one question at a time
    // Compared afresh, so an edit made since the last check still counts.
    refreshModified(lf::serialize(scene));
    if (!doc.modified) {
        runDocAction(action, example);
        return;
    }
    doc.pending = action;
    doc.pendingExample = example;
    doc.askSave = true;
}

void App::runDocAction(DocAction action, int example) {
    switch (action) {
    case DocAction::NewBench: newScene(); break;
    case DocAction::Open: requestOpen(); break;
    case DocAction::Example: loadExample(example); break;
    case DocAction::Quit: quitRequested = true; break;
    case DocAction::None: break;
    }
}

void App::answerSave() {
    // Set before saving, because saveFinished() reads it.
    doc.continueAfterSave = true;
    if (filePath.empty()) requestSave(true);
    else saveToFilePath();
}

void App::answerDontSave() {
    recovery.discard();
    // Copied first, as clearPending() wipes both; clearing before the run lets askBefore() accept
    // a new question.
    const DocAction action = doc.pending;
    const int example = doc.pendingExample;
    clearPending(doc);
    runDocAction(action, example);
}

void App::answerCancel() { clearPending(doc); }

void App::saveAsChosen(const std::string& chosen) {
    // The extension comes first, so the question is about the file written.
    const std::string path = nativedlg::withLayoutExtension(chosen);
    std::error_code ec;
    // With the error_code overloads a failed lookup does not throw: exists() returns false and the
    // save goes ahead.
    if (fs::exists(path, ec) && !fs::is_directory(path, ec)) {
        doc.replacePath = path;
        return;
    }
    saveToPath(path);
}

void App::saveDialogCancelled() {
    // Cancelling an ordinary save leaves the state alone.
    if (doc.continueAfterSave) clearPending(doc);
}

void App::saveFinished(bool ok) {
    if (ok) markSaved();
    if (!doc.continueAfterSave) return;
    // A failed save keeps the bench; its status line says why.
    const DocAction action = ok ? doc.pending : DocAction::None;
    const int example = doc.pendingExample;
    clearPending(doc);
    runDocAction(action, example);
}

void App::markSaved() {
    doc.savedText = lf::serialize(scene);
    doc.modified = false;
    recovery.discard();
}

// Compares text, not edits: changing something and changing it back leaves the bench unmodified.
void App::refreshModified(const std::string& sceneText) { doc.modified = sceneText != doc.savedText; }

std::string App::documentName() const {
    return filePath.empty() ? "Untitled" : fs::path(filePath).filename().string();
}

std::string App::windowTitle(const std::string& base) const { return doc.modified ? "*" + base : base; }

void App::offerRecovery() {
    if (!recovery.exists()) return;
    doc.offerRecovery = true;
    doc.recoveryTime = recovery.timeText();
}

void App::restoreRecovery() {
    lf::Scene restored;
    std::string error;
    if (!lf::loadScene(restored, recovery.path(), &error)) {
        status = error;
        return;
    }
    // Reached only after a successful load, so a failed one leaves the current bench in place.
    setScene(restored);
    filePath.clear();
    // Whatever it was saved as before, the restored bench is not saved yet.
    doc.savedText.clear();
    doc.modified = true;
    status = "Restored the unsaved bench from " + doc.recoveryTime;
}

void App::updateRecovery() {
    // Passed as a function, so the text is built only if update() calls for it.
    const std::string message = recovery.update(doc.modified, [this] { return lf::serialize(scene); });
    if (!message.empty()) status = message;
}
