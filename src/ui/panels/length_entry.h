#pragma once
#include <imgui.h>

// The one length field in typed entry, and the field whose typed text was not
// a length. Shared by every panel, so that opening one field closes another.
struct LengthEntry {
    ImGuiID editId = 0;  // 0: none
    int editFrames = 0;  // frames since it opened
    char buf[96] = "";
    ImGuiID errorId = 0;
    double errorUntil = 0;  // toolkit time until which the field says so
    char errorText[128] = "";
};
