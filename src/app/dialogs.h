#pragma once
#include <string>

#include "app/export/export_state.h"
#include "core/layout_file.h"
#include "core/scene.h"

enum class FileDialog { None = 0, Open = 1, Save = 2, Export = 3 };

// A file that has been read and waits for the answer about unsaved edits
// before it replaces the bench.
struct OpenedFile {
    std::string path;
    lf::Scene scene;
    lf::ReadProblems problems;
};

// A message about a file the user opened: why it could not be read, or what
// reading it repaired. Its text can be selected and copied.
struct FileMessage {
    bool show = false;  // opens next frame
    std::string title;
    std::string heading;
    std::string text;
};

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

// The questions that guard the open document's unsaved edits.
struct DocumentQuestions {
    PendingAction pending;

    OpenedFile opening;  // DocAction::Open: the file that replaces the bench

    // A save that would replace an existing file, waiting for "Replace ...?".
    std::string replacePath;

    // "Restore the unsaved bench from TIME?" at start-up.
    bool offerRecovery = false;
    std::string recoveryTime;
};

// Dialogs waiting to open or open now, and what they hold.
struct Dialogs {
    FileDialog pendingDialog = FileDialog::None;        // in-app file dialog, next frame
    FileDialog pendingNativeDialog = FileDialog::None;  // native dialog, after the frame
    bool nativeDialogs = false;                         // a native dialog program was found
    char pathBuffer[512] = "layout.lfl";
    bool showHelp = false;
    bool showAbout = false;
    DocumentQuestions questions;
    FileMessage fileMessage;
    ExportState exporting;
};
