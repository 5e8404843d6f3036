#pragma once
// Where the main window opens: on a monitor it was closed on before, at the
// size and place it had there, and always inside that monitor's work area
// (the screen less panels and docks), so that no part of it starts off-screen.
#include <string>
#include <vector>

struct ScreenRect {
    int x = 0, y = 0, w = 0, h = 0;
};

// A connected monitor: a key that tells it from the others, and its work area.
struct MonitorArea {
    std::string key;
    ScreenRect work;
};

// The window's inner area (without the window manager's frame) when it was
// last closed on a monitor.
struct SavedPlace {
    std::string monitor;
    ScreenRect rect;
};

// The window manager's frame around the inner area, in pixels.
struct FrameSize {
    int left = 0, top = 0, right = 0, bottom = 0;
};

// The state file: one line per monitor, the latest first, "x y w h monitor key".
std::vector<SavedPlace> readSavedPlaces(const std::string& text);
std::string savedPlacesText(const std::vector<SavedPlace>& places);
// Puts the place first, in place of the same monitor's earlier one.
void rememberPlace(std::vector<SavedPlace>& places, const SavedPlace& place);

// The monitor holding the middle of a rectangle, else the one nearest it; -1 without monitors.
int monitorOf(const std::vector<MonitorArea>& monitors, const ScreenRect& r);

// The inner area to open with: the latest saved place on a connected monitor,
// else the wanted size at the first monitor's corner; either way brought
// inside the monitor's work area with room for the frame. Without monitors,
// the wanted size at 0, 0. `saved` tells whether a saved place was used: only
// then is the place the window's; otherwise the window manager places it.
ScreenRect openingPlace(const std::vector<MonitorArea>& monitors, const std::vector<SavedPlace>& saved, int wantW,
                        int wantH, const FrameSize& frame, bool& fromSaved);
