/*
 * Connects the document's commands to the rest of the App. New, open, save and example calls go to
 * doc, and the DocReply that comes back is handed to follow(), which sets the status line, resets
 * what belonged to the old bench and starts the next dialog. Undo, delete and duplicate work on
 * doc directly and need no reply. Native dialogs are just noted as a request here;
 * runNativeDialogs() runs them later.
 */
#include <imgui.h>

#include "app/app.h"
#include "app/shell/native_dialog.h"
#include "core/model/board_grid.h"

void App::follow(const DocReply& reply) {
    if (!reply.status.empty()) window.status = reply.status;
    if (reply.replaced) {
        // A half-done placement, drag or measurement belongs to the old bench, and detector
        // windows are remembered by element id, which the new bench may use again.
        tools.placement = {};
        tools.drag = {};
        tools.measure = {};
        canvas.fitPending = true;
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

void App::setScene(const lf::Scene& s) {
    doc.replace(s);
    // The reply is made by hand so that a scene set directly goes through the same reset as an
    // opened file.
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
    // The name is read before remove(), after which e must not be used.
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
    // One board step right and down, in whole pitches, so a copy of a part on a hole lands on one.
    const double step = lf::wholePitchStep(doc.scene.hardware);
    copy.x += step;
    copy.y -= step;
    // When nothing was added, the selection stays on the original.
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
    // Cleared before the dialog runs, so that a new request raised while its result is handled is
    // kept for the next call.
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
        // An empty path is a cancelled dialog; doc is told, because another action may be waiting
        // for this save.
        follow(path.empty() ? doc.saveDialogCancelled() : doc.saveAsChosen(path));
    }
    io.AddFocusEvent(true);
}
