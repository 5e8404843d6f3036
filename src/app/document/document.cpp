/*
 * Holds the open bench and keeps its file path, saved text, undo history and modified flag in step
 * with it. Whatever brings in another bench goes through replace, which resets these together;
 * callers then adjust what differs, such as the path of an opened file. ask runs an action at once
 * or parks it in questions.pending, and the answer methods take it from there, with saveFinished
 * resuming it after a save. History grows only through noteText, while undo and redo move along
 * it. Steps that concern the window return a DocReply instead of acting on it.
 */
#include "app/document/document.h"

#include <filesystem>

#include "app/shell/native_dialog.h"
#include "core/model/examples.h"
#include "core/model/layout_file.h"
#include "core/model/view_state.h"

namespace fs = std::filesystem;

namespace {

const size_t kUndoLimit = 200;

DocReply said(std::string status) {
    DocReply r;
    r.status = std::move(status);
    return r;
}

DocReply opened(std::string status) {
    DocReply r = said(std::move(status));
    r.replaced = true;
    return r;
}

}  // namespace

void Document::replace(const lf::Scene& s) {
    scene = s;
    selectedId = 0;
    filePath.clear();
    // The history begins with the bench itself, so at index 0 there is nothing to undo. The same
    // text becomes savedText, which makes the new bench count as unmodified.
    undoStack.assign(1, lf::serialize(scene));
    undoIndex = 0;
    savedText = undoStack.front();
    modified = false;
    cutOriginal = false;
}

DocReply Document::newBench() {
    lf::Scene s;
    // Board size and hardware carry over to the empty bench. They are copied before replace, which
    // overwrites the scene they come from.
    s.boardWidth = scene.boardWidth;
    s.boardDepth = scene.boardDepth;
    s.hardware = scene.hardware;
    replace(s);
    return opened("New empty bench");
}

DocReply Document::loadExample(int i) {
    replace(lf::makeExample(i));
    return opened(std::string("Loaded example: ") + lf::exampleName(i));
}

DocReply Document::open(const std::string& path) {
    OpenedFile file;
    file.path = path;
    std::string error;
    // Loading fills a local OpenedFile, so a failure leaves the bench and the waiting questions as
    // they were. Problems found in a file that still loads do not stop it; they travel along and
    // are reported by finishOpen.
    if (!lf::loadScene(file.scene, path, &error, &file.problems)) {
        DocReply r = said(error);
        r.failed = true;
        r.messageTitle = "Could not open the file";
        r.messageHeading = "\u201c" + path + "\u201d was not opened.";
        r.messageText = error;
        return r;
    }
    // Parked before asking, because ask calls finishOpen straight away when nothing is unsaved,
    // and finishOpen takes the file from here.
    questions.opening = std::move(file);
    return ask(DocAction::Open);
}

DocReply Document::finishOpen() {
    OpenedFile file = std::move(questions.opening);
    questions.opening = {};
    replace(file.scene);
    // Has to follow replace, which clears the path. The messages below also need it, since name()
    // is derived from it.
    filePath = file.path;
    DocReply r = opened("Opened " + file.path);
    if (file.problems.empty()) return r;
    const size_t n = file.problems.size();
    r.messageTitle = "Opened with " + std::to_string(n) + (n == 1 ? " problem" : " problems");
    r.messageHeading =
        "Parts of \u201c" + name() +
        "\u201d could not be read as they stand; the bench holds what was read. Saving writes it as shown.";
    if (const lf::ReadProblem* cut = lf::cutOffProblem(file.problems)) {
        // The bench is not what the file was meant to hold: unsaved, and kept from the original by default.
        savedText.clear();
        // noteText and ask work this flag out again by comparing with savedText, which is why that
        // text is cleared as well.
        modified = true;
        cutOriginal = true;
        r.status = "Opened " + file.path + "; the file looks cut off at line " + std::to_string(cut->line);
        r.messageHeading = "\u201c" + name() + "\u201d looks cut off at line " + std::to_string(cut->line) +
                           ", so anything after it is missing. The bench holds what was read; save it under a new "
                           "name to keep the original.";
    }
    for (const lf::ReadProblem& p : file.problems) r.messageText += lf::describe(p) + "\n";
    return r;
}

DocReply Document::save(bool saveAs) {
    if (!saveAs && !filePath.empty()) {
        // A bench read from a cut-off file does not go straight back over it: the save waits for
        // answerOverwriteCut.
        if (!cutOriginal) return saveTo(filePath);
        questions.askOverwriteCut = true;
        return {};
    }
    DocReply r;
    r.next = DocReply::Next::SaveDialog;
    return r;
}

DocReply Document::saveAsChosen(const std::string& chosen) {
    // The extension comes first, so the question is about the file written.
    const std::string path = nativedlg::withLayoutExtension(chosen);
    std::error_code ec;
    // The error_code overloads report trouble through ec instead of throwing. A path that is a
    // directory raises no replace question and goes on to saveTo.
    if (fs::exists(path, ec) && !fs::is_directory(path, ec)) {
        questions.replacePath = path;
        return {};
    }
    return saveTo(path);
}

DocReply Document::saveTo(const std::string& path) {
    const bool ok = lf::saveScene(scene, path);
    // The new path is taken only when the write succeeded, so a failed save under another name
    // keeps the old one. It is set before saveFinished, because an action resumed there may
    // replace the bench and its path.
    if (ok) filePath = path;
    return saveFinished(ok, said((ok ? "Saved " : "Could not write ") + path));
}

DocReply Document::saveDialogCancelled() {
    if (questions.pending.continueAfterSave) questions.pending = {};
    return {};
}

DocReply Document::saveFinished(bool ok, DocReply reply) {
    // Must precede run, which may swap the scene: the text recorded as saved has to be that of the
    // scene just written.
    if (ok) markSaved();
    if (!questions.pending.continueAfterSave) return reply;
    // A failed save keeps the bench; its status line says why.
    const DocAction action = ok ? questions.pending.action : DocAction::None;
    const int example = questions.pending.example;
    questions.pending = {};
    DocReply then = run(action, example);
    // An action with its own status keeps it, such as "New empty bench". Quit has none, and
    // neither has the None used after a failed save, so there the result of the save is shown.
    if (then.status.empty()) then.status = reply.status;
    return then;
}

void Document::markSaved() {
    savedText = lf::serialize(scene);
    modified = false;
    cutOriginal = false;
    recovery.discard();
}

void Document::noteText(const std::string& sceneText, bool editing) {
    modified = differsFromSaved(sceneText);
    // During an edit only the modified flag follows the text. The step is recorded on the first
    // call with editing false, so a long drag becomes one step.
    if (editing || (undoIndex >= 0 && sceneText == undoStack[size_t(undoIndex)])) return;
    // A window shown or hidden is no step to undo; the step keeps the view as it is now.
    if (undoIndex >= 0 && lf::benchText(sceneText) == lf::benchText(undoStack[size_t(undoIndex)])) {
        undoStack[size_t(undoIndex)] = sceneText;
        return;
    }
    // A new step discards those that could still be redone. With five steps and undoIndex 2, steps
    // 0 to 2 stay and the new one becomes step 3.
    undoStack.resize(size_t(undoIndex + 1));
    undoStack.push_back(sceneText);
    // At 201 entries the oldest goes and the rest shift down by one, so the index is taken from
    // the size afterwards: 199.
    if (undoStack.size() > kUndoLimit) undoStack.erase(undoStack.begin());
    undoIndex = int(undoStack.size()) - 1;
}

bool Document::differsFromSaved(const std::string& sceneText) const {
    // Equal texts settle it at once; benchText is worked out only when they differ.
    return sceneText != savedText && lf::benchText(sceneText) != lf::benchText(savedText);
}

bool Document::undo() {
    if (undoIndex <= 0) return false;
    --undoIndex;
    lf::deserialize(undoStack[size_t(undoIndex)], scene);
    // The selection survives if the restored scene still has that element; otherwise it is reset
    // to 0.
    if (!scene.find(selectedId)) selectedId = 0;
    return true;
}

bool Document::redo() {
    if (undoIndex + 1 >= int(undoStack.size())) return false;
    ++undoIndex;
    lf::deserialize(undoStack[size_t(undoIndex)], scene);
    if (!scene.find(selectedId)) selectedId = 0;
    return true;
}

DocReply Document::ask(DocAction action, int example) {
    if (questions.pending.action != DocAction::None) return {};  // one question at a time
    // Asked between frames too (closing the window), so the flag is brought up to date here.
    modified = differsFromSaved(lf::serialize(scene));
    if (!modified) return run(action, example);
    questions.pending.action = action;
    questions.pending.example = example;
    questions.pending.askSave = true;
    return {};
}

DocReply Document::run(DocAction action, int example) {
    DocReply r;
    switch (action) {
        case DocAction::NewBench: return newBench();
        case DocAction::Open: return finishOpen();
        case DocAction::Example: return loadExample(example);
        case DocAction::Quit: r.next = DocReply::Next::Quit; break;
        case DocAction::None: break;
    }
    return r;
}

DocReply Document::answerSave() {
    // Set before save is called, because with a known path the write and saveFinished can both
    // happen inside that call.
    questions.pending.continueAfterSave = true;
    return save(filePath.empty());
}

DocReply Document::answerDontSave() {
    recovery.discard();
    const PendingAction was = questions.pending;
    questions.pending = {};
    return run(was.action, was.example);
}

DocReply Document::answerCancel() {
    questions.pending = {};
    questions.opening = {};
    return {};
}

DocReply Document::answerReplace(bool replaceFile) {
    // Copied before clearing. The member has to be emptied whatever the answer, since a path left
    // there means the question is still waiting.
    const std::string path = questions.replacePath;
    questions.replacePath.clear();
    // Declining counts as cancelling the save dialog, so an action waiting on this save is dropped
    // too.
    return replaceFile ? saveTo(path) : saveDialogCancelled();
}

DocReply Document::answerOverwriteCut(int answer) {
    questions.askOverwriteCut = false;
    // Writes directly, since going through save would meet cutOriginal again and repeat the
    // question. The flag is cleared by markSaved once the write succeeds.
    if (answer == 1) return saveTo(filePath);
    if (answer == 2) return saveDialogCancelled();
    DocReply r;
    r.next = DocReply::Next::SaveDialog;
    return r;
}

DocReply Document::answerRecovery(bool restore) {
    questions.offerRecovery = false;
    if (restore) return restoreRecovery();
    recovery.discard();
    return {};
}

void Document::checkRecovery() {
    if (!recovery.exists()) return;
    questions.offerRecovery = true;
    questions.recoveryTime = recovery.timeText();
}

DocReply Document::restoreRecovery() {
    lf::Scene restored;
    std::string error;
    // A copy that cannot be read leaves the present bench alone, and the copy is not removed.
    if (!lf::loadScene(restored, recovery.path(), &error)) return said(error);
    replace(restored);
    // Whatever it was saved as before, the restored bench is not saved yet.
    savedText.clear();
    modified = true;
    return opened("Restored the unsaved bench from " + questions.recoveryTime);
}

std::string Document::updateRecovery(const std::function<std::string()>& text) {
    return recovery.update(modified, text);
}

std::string Document::name() const { return filePath.empty() ? "Untitled" : fs::path(filePath).filename().string(); }

std::string Document::windowTitle(const std::string& base) const { return modified ? "*" + base : base; }
