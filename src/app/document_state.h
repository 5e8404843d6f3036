#pragma once
#include <set>
#include <string>

// What may replace or close the open bench, and so must ask first when it
// holds unsaved edits.
enum class DocAction { None = 0, NewBench, Open, Example, Quit };

// The open document's saved state and the questions that guard it.
struct DocumentState {
    // Serialized scene as last opened, saved, created or loaded from an example.
    std::string savedText;
    bool modified = false;

    // The action waiting for the answer to "Save changes ...?".
    DocAction pending = DocAction::None;
    int pendingExample = -1;
    bool askSave = false;         // the question opens next frame
    bool continueAfterSave = false;  // a Save dialog runs for the pending action

    // A save that would replace an existing file, waiting for "Replace ...?".
    std::string replacePath;

    // "Restore the unsaved bench from TIME?" at start-up.
    bool offerRecovery = false;
    std::string recoveryTime;

    // Detector windows already placed for this document, by element id.
    std::set<int> placedWindows;
};
