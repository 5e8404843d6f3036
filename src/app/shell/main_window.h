#pragma once
// The main window's size and place, kept per monitor in the state file.
#include <string>

struct GLFWwindow;

// Creates the window (hints already given) at most the size of its monitor's
// work area: where it was last closed on a connected monitor, else at the
// wanted size where the window manager puts it. Null when the window cannot be made.
GLFWwindow* openMainWindow(const char* title, int wantW, int wantH, const std::string& placesPath);

// Notes the window's place for the monitor it is on, in the state file.
void rememberMainWindow(GLFWwindow* window, const std::string& placesPath);
