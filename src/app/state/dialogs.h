#pragma once
#include <string>

#include "app/export/export_state.h"

enum class FileDialog { None = 0, Open = 1, Save = 2, Export = 3 };

// A message about a file the user opened: why it could not be read, or what
// reading it repaired. Its text can be selected and copied.
struct FileMessage {
    bool show = false;  // opens next frame
    std::string title;
    std::string heading;
    std::string text;
};

// The windows Help opens; Esc closes the one that has the keyboard.
inline constexpr const char* kHelpTitle = "Controls and shortcuts";
inline constexpr const char* kAboutTitle = "About Lumenfold";

// Dialogs waiting to open or open now, and what they hold.
struct Dialogs {
    FileDialog pendingDialog = FileDialog::None;        // in-app file dialog, next frame
    FileDialog pendingNativeDialog = FileDialog::None;  // native dialog, after the frame
    bool nativeDialogs = false;                         // a native dialog program was found
    char pathBuffer[512] = "layout.lfl";
    bool showHelp = false;
    bool showAbout = false;
    FileMessage fileMessage;
    ExportState exporting;
};
