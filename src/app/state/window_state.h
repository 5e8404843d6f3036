#pragma once
#include <string>

// The main window's own lines: the status bar's message and whether the
// window closes after this frame.
struct WindowState {
    std::string status = "Ready";
    bool quitRequested = false;
};
