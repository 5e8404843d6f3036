#include <imgui.h>

#include "app/app.h"
#include "app/native_dialog.h"
#include "core/layout_file.h"
#include "core/units.h"

namespace {

const size_t kUndoLimit = 200;

}  // namespace

void App::commitUndo() {
    std::string s = lf::serialize(scene);
    if (undoIndex >= 0 && s == undoStack[size_t(undoIndex)]) return;
    undoStack.resize(size_t(undoIndex + 1));
    undoStack.push_back(std::move(s));
    if (undoStack.size() > kUndoLimit) undoStack.erase(undoStack.begin());
    undoIndex = int(undoStack.size()) - 1;
}

void App::doUndo() {
    if (undoIndex <= 0) return;
    --undoIndex;
    lf::deserialize(undoStack[size_t(undoIndex)], scene);
    if (!scene.find(selectedId)) selectedId = 0;
    status = "Undo";
}

void App::doRedo() {
    if (undoIndex + 1 >= int(undoStack.size())) return;
    ++undoIndex;
    lf::deserialize(undoStack[size_t(undoIndex)], scene);
    if (!scene.find(selectedId)) selectedId = 0;
    status = "Redo";
}

void App::deleteSelected() {
    const lf::Element* e = scene.find(selectedId);
    if (!e) return;
    status = "Deleted " + e->name;
    scene.remove(selectedId);
    selectedId = 0;
}

void App::duplicateSelected() {
    const lf::Element* e = scene.find(selectedId);
    if (!e) return;
    lf::Element copy = *e;
    copy.name.clear();
    copy.locked = false;
    copy.x += lf::kMmPerInch;
    copy.y -= lf::kMmPerInch;
    if (const lf::Element* added = scene.add(copy)) selectedId = added->id;
    status = "Duplicated";
}

void App::removeAllElements() {
    scene.elements.clear();
    selectedId = 0;
}

void App::requestOpen() {
    if (nativeDialogs) pendingNativeDialog = FileDialog::Open;
    else pendingDialog = FileDialog::Open;
}

void App::requestSave(bool saveAs) {
    if (!saveAs && !filePath.empty()) {
        saveToFilePath();
        return;
    }
    if (nativeDialogs) pendingNativeDialog = FileDialog::Save;
    else pendingDialog = FileDialog::Save;
}

bool App::saveToFilePath() {
    const bool ok = lf::saveScene(scene, filePath);
    status = (ok ? "Saved " : "Could not write ") + filePath;
    saveFinished(ok);
    return ok;
}

void App::runNativeDialogs() {
    const FileDialog request = pendingNativeDialog;
    if (request == FileDialog::None) return;
    pendingNativeDialog = FileDialog::None;
    if (request == FileDialog::Export) return chooseExportPath();
    const std::string defaultPath = filePath.empty() ? "layout.lfl" : filePath;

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

void App::openFromPath(const std::string& path) {
    lf::Scene loaded;
    std::string error;
    if (!lf::loadScene(loaded, path, &error)) {
        status = error;
        return;
    }
    setScene(loaded);
    filePath = path;
    status = "Opened " + path;
}

bool App::saveToPath(const std::string& path) {
    const bool ok = lf::saveScene(scene, path);
    if (ok) {
        filePath = path;
        status = "Saved " + path;
    } else {
        status = "Could not write " + path;
    }
    saveFinished(ok);
    return ok;
}
