#pragma once
#include <functional>
#include <string>
#include <vector>

#include "app/document/recovery.h"
#include "core/model/layout_file.h"
#include "core/model/scene.h"

// What may replace or close the open bench, and so must ask first when it
// holds unsaved edits.
enum class DocAction { None = 0, NewBench, Open, Example, Quit };

// The action waiting for the answer to "Save changes ...?".
struct PendingAction {
    DocAction action = DocAction::None;
    int example = -1;
    bool askSave = false;            // the question opens next frame
    bool continueAfterSave = false;  // a Save dialog runs for the pending action
};

// A file that has been read and waits for the answer about unsaved edits
// before it replaces the bench.
struct OpenedFile {
    std::string path;
    lf::Scene scene;
    lf::ReadProblems problems;
};

// The questions that guard the open document's unsaved edits.
struct DocumentQuestions {
    PendingAction pending;

    OpenedFile opening;  // DocAction::Open: the file that replaces the bench

    // A save that would replace an existing file, waiting for "Replace ...?".
    std::string replacePath;

    // Ctrl+S over a file that looked cut off, waiting for "Save As" or "Overwrite".
    bool askOverwriteCut = false;

    // "Restore the unsaved bench from TIME?" at start-up.
    bool offerRecovery = false;
    std::string recoveryTime;
};

// What the window does after a step of the document's life.
struct DocReply {
    enum class Next { None, OpenDialog, SaveDialog, Quit };

    std::string status;  // for the status bar; empty keeps its text
    Next next = Next::None;
    bool replaced = false;  // another bench is open: editing tools reset, the view fits it
    bool failed = false;    // the step could not be done; status says why
    // A message about the file opened, shown when title is not empty.
    std::string messageTitle, messageHeading, messageText;
};

// The open bench and its life: its scene and selection, where it is saved,
// its undo history, whether it holds unsaved edits, the questions asked before
// they are lost, and the recovery copy. No toolkit code: each step answers with
// what the window shows next, and the questions wait in `questions` for the
// window's modals.
class Document {
public:
    lf::Scene scene;
    int selectedId = 0;
    std::string filePath;

    // Serialized scenes, oldest first; undoIndex is the one shown.
    std::vector<std::string> undoStack;
    int undoIndex = -1;

    // Serialized scene as last opened, saved, created or loaded from an example.
    std::string savedText;
    bool modified = false;
    // The open file looked cut off: the bench holds less than it once did, so
    // saving over it asks first.
    bool cutOriginal = false;

    DocumentQuestions questions;
    RecoveryFile recovery;

    // Another bench in place of this one, saved nowhere, its history starting at s.
    void replace(const lf::Scene& s);
    DocReply newBench();
    DocReply loadExample(int i);
    // Reads the file first, so that an unreadable one costs no question and no
    // edits; then asks before it replaces the bench.
    DocReply open(const std::string& path);

    // Save: to the known file, else the window asks for a name.
    DocReply save(bool saveAs);
    // A name chosen in a save dialog: asks "Replace ...?" before writing over a file.
    DocReply saveAsChosen(const std::string& chosen);
    DocReply saveTo(const std::string& path);
    DocReply saveDialogCancelled();

    // The scene text of this frame: the modified flag, and a step of the undo
    // history once no edit is under way (a window shown or hidden only updates
    // the step shown).
    void noteText(const std::string& sceneText, bool editing);
    bool undo();
    bool redo();

    // Runs the action at once when nothing would be lost; otherwise leaves
    // "Save changes ...?" waiting in questions.pending.
    DocReply ask(DocAction action, int example = -1);
    DocReply answerSave();
    DocReply answerDontSave();
    DocReply answerCancel();
    DocReply answerReplace(bool replace);
    // To "… looks cut off": 0 Save As, 1 Overwrite, 2 Cancel.
    DocReply answerOverwriteCut(int answer);
    DocReply answerRecovery(bool restore);

    // Offers the copy an earlier run left behind, if any.
    void checkRecovery();
    // The recovery copy's timer; `text` is called only when a copy is written.
    std::string updateRecovery(const std::function<std::string()>& text);

    std::string name() const;
    std::string windowTitle(const std::string& base) const;

private:
    DocReply run(DocAction action, int example);
    DocReply saveFinished(bool ok, DocReply reply);
    DocReply restoreRecovery();
    DocReply finishOpen();
    void markSaved();
    // Which detector windows are shown is no edit.
    bool differsFromSaved(const std::string& sceneText) const;
};
