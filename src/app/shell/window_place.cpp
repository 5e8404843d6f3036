/*
 * Chooses where the main window opens and keeps the list of places it was closed at. Text is
 * parsed into a list ordered latest first, and that order decides which place wins when several
 * match. Saved and default places alike are fitted to a monitor's work area once there is a
 * monitor.
 */
#include "app/shell/window_place.h"

#include <algorithm>
#include <climits>
#include <sstream>

namespace {

// Monitors remembered at most; an old one drops off the end.
constexpr size_t kMaxPlaces = 8;
// Smallest inner area the window is given, however small the work area says it is.
constexpr int kMinW = 640, kMinH = 400;

// The rectangle moved and shrunk to lie inside `area`, frame included.
ScreenRect fitted(ScreenRect r, const ScreenRect& area, const FrameSize& f) {
    const int roomW = area.w - f.left - f.right, roomH = area.h - f.top - f.bottom;
    // The minimum binds only a window that asked for at least as much: with 500 of room, 1200
    // becomes 640, while 300 stays 300.
    r.w = std::max(std::min(r.w, roomW), std::min(kMinW, r.w));
    r.h = std::max(std::min(r.h, roomH), std::min(kMinH, r.h));
    // The left and top limits come last, so a window too big for the area runs over at the right
    // and bottom.
    r.x = std::max(std::min(r.x, area.x + area.w - f.right - r.w), area.x + f.left);
    r.y = std::max(std::min(r.y, area.y + area.h - f.bottom - r.h), area.y + f.top);
    return r;
}

}  // namespace

std::vector<SavedPlace> readSavedPlaces(const std::string& text) {
    std::vector<SavedPlace> places;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        SavedPlace p;
        if (!(fields >> p.rect.x >> p.rect.y >> p.rect.w >> p.rect.h)) continue;
        // The key is the rest of the line, so it may hold spaces.
        std::getline(fields >> std::ws, p.monitor);
        if (p.monitor.empty() || p.rect.w <= 0 || p.rect.h <= 0) continue;
        places.push_back(std::move(p));
    }
    return places;
}

std::string savedPlacesText(const std::vector<SavedPlace>& places) {
    std::string out;
    for (const SavedPlace& p : places)
        out += std::to_string(p.rect.x) + " " + std::to_string(p.rect.y) + " " + std::to_string(p.rect.w) + " " +
               std::to_string(p.rect.h) + " " + p.monitor + "\n";
    return out;
}

void rememberPlace(std::vector<SavedPlace>& places, const SavedPlace& place) {
    places.erase(
        std::remove_if(places.begin(), places.end(), [&](const SavedPlace& p) { return p.monitor == place.monitor; }),
        places.end());
    // This monitor's old entry is already gone, so its key appears once and a ninth place pushes
    // out the oldest.
    places.insert(places.begin(), place);
    if (places.size() > kMaxPlaces) places.resize(kMaxPlaces);
}

int monitorOf(const std::vector<MonitorArea>& monitors, const ScreenRect& r) {
    const long cx = r.x + r.w / 2, cy = r.y + r.h / 2;
    int best = -1;
    long bestDistance = LONG_MAX;
    for (size_t i = 0; i < monitors.size(); ++i) {
        const ScreenRect& a = monitors[i].work;
        // Zero between the edges, else the distance past the nearer one: for an area from 0 to
        // 1920, a middle at 2000 gives 80.
        const long dx = std::max({long(a.x) - cx, 0L, cx - long(a.x + a.w)});
        const long dy = std::max({long(a.y) - cy, 0L, cy - long(a.y + a.h)});
        const long distance = dx * dx + dy * dy;
        if (distance < bestDistance) {
            bestDistance = distance;
            best = int(i);
        }
    }
    return best;
}

ScreenRect openingPlace(const std::vector<MonitorArea>& monitors, const std::vector<SavedPlace>& saved, int wantW,
                        int wantH, const FrameSize& frame, bool& fromSaved) {
    fromSaved = false;
    if (monitors.empty()) return {0, 0, wantW, wantH};
    // Saved places lead the search, so the latest wins whatever the order of the monitors.
    for (const SavedPlace& p : saved) {
        for (const MonitorArea& m : monitors) {
            if (m.key != p.monitor) continue;
            fromSaved = true;
            return fitted(p.rect, m.work, frame);
        }
    }
    const ScreenRect& area = monitors.front().work;
    return fitted({area.x + frame.left, area.y + frame.top, wantW, wantH}, area, frame);
}
