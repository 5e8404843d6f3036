#pragma once
#include <string>

// Open and save dialogs of the desktop, run as a separate dialog program
// (zenity, else kdialog) found on PATH. Each call blocks until the user
// answers and returns the chosen path, or an empty string when cancelled.
namespace nativedlg {

// A display to show a dialog on, and a dialog program to show it with.
bool available();

std::string openFile(const std::string& title, const std::string& defaultPath);
std::string saveFile(const std::string& title, const std::string& defaultPath);

// The path a save dialog's answer is written to: ".lfl" is added when the
// last path component has no extension.
std::string withLayoutExtension(const std::string& path);

}  // namespace nativedlg
