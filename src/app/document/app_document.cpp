#include <imgui.h>

#include "app/app.h"
#include "app/shell/native_dialog.h"
#include "core/layout_file.h"
#include "core/units.h"

namespace {

const size_t kUndoLimit = 200;

}  // namespace

void App::commitUndo() {
    std::string s = lf::serialize(doc.scene);
    if (doc.undoIndex >= 0 && s == doc.undoStack[size_t(doc.undoIndex)]) return;
    doc.undoStack.resize(size_t(doc.undoIndex + 1));
    doc.undoStack.push_back(std::move(s));
    if (doc.undoStack.size() > kUndoLimit) doc.undoStack.erase(doc.undoStack.begin());
    doc.undoIndex = int(doc.undoStack.size()) - 1;
}

void App::doUndo() {
    if (doc.undoIndex <= 0) return;
    --doc.undoIndex;
    lf::deserialize(doc.undoStack[size_t(doc.undoIndex)], doc.scene);
    if (!doc.scene.find(doc.selectedId)) doc.selectedId = 0;
    status = "Undo";
}

void App::doRedo() {
    if (doc.undoIndex + 1 >= int(doc.undoStack.size())) return;
    ++doc.undoIndex;
    lf::deserialize(doc.undoStack[size_t(doc.undoIndex)], doc.scene);
    if (!doc.scene.find(doc.selectedId)) doc.selectedId = 0;
    status = "Redo";
}

void App::deleteSelected() {
    const lf::Element* e = doc.scene.find(doc.selectedId);
    if (!e) return;
    status = "Deleted " + e->name;
    doc.scene.remove(doc.selectedId);
    doc.selectedId = 0;
}

void App::duplicateSelected() {
    const lf::Element* e = doc.scene.find(doc.selectedId);
    if (!e) return;
    lf::Element copy = *e;
    copy.name.clear();
    copy.locked = false;
    copy.x += lf::kMmPerInch;
    copy.y -= lf::kMmPerInch;
    if (const lf::Element* added = doc.scene.add(copy)) doc.selectedId = added->id;
    status = "Duplicated";
}

void App::removeAllElements() {
    doc.scene.elements.clear();
    doc.selectedId = 0;
}

void App::requestOpen() {
    if (dialogs.nativeDialogs) dialogs.pendingNativeDialog = FileDialog::Open;
    else dialogs.pendingDialog = FileDialog::Open;
}

void App::requestSave(bool saveAs) {
    if (!saveAs && !doc.filePath.empty()) {
        saveToFilePath();
        return;
    }
    if (dialogs.nativeDialogs) dialogs.pendingNativeDialog = FileDialog::Save;
    else dialogs.pendingDialog = FileDialog::Save;
}

bool App::saveToFilePath() {
    const bool ok = lf::saveScene(doc.scene, doc.filePath);
    status = (ok ? "Saved " : "Could not write ") + doc.filePath;
    saveFinished(ok);
    return ok;
}

void App::runNativeDialogs() {
    const FileDialog request = dialogs.pendingNativeDialog;
    if (request == FileDialog::None) return;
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
        if (path.empty()) saveDialogCancelled();
        else saveAsChosen(path);
    }
    io.AddFocusEvent(true);
}

bool App::openFromPath(const std::string& path) {
    // The file is read before anything asks about the open bench, so that an
    // unreadable one costs no question and no edits.
    OpenedFile opened;
    opened.path = path;
    std::string error;
    if (!lf::loadScene(opened.scene, path, &error, &opened.problems)) {
        status = error;
        showFileMessage("Could not open the file", "\u201c" + path + "\u201d was not opened.", error);
        return false;
    }
    dialogs.questions.opening = std::move(opened);
    askBefore(DocAction::Open);
    return true;
}

void App::finishOpen() {
    OpenedFile opened = std::move(dialogs.questions.opening);
    dialogs.questions.opening = {};
    setScene(opened.scene);
    doc.filePath = opened.path;
    status = "Opened " + opened.path;
    if (opened.problems.empty()) return;
    const size_t n = opened.problems.size();
    std::string text;
    for (const lf::ReadProblem& p : opened.problems) text += lf::describe(p) + "\n";
    showFileMessage("Opened with " + std::to_string(n) + (n == 1 ? " problem" : " problems"),
                    "Parts of \u201c" + documentName() + "\u201d could not be read as they stand; the bench "
                    "holds what was read. Saving writes it as shown.",
                    text);
}

bool App::saveToPath(const std::string& path) {
    const bool ok = lf::saveScene(doc.scene, path);
    if (ok) {
        doc.filePath = path;
        status = "Saved " + path;
    } else {
        status = "Could not write " + path;
    }
    saveFinished(ok);
    return ok;
}
