/*
 * Opens the window at a place remembered for a connected monitor, and records its place again when
 * asked. Both directions use connectedMonitors, whose key strings tie a saved place to a screen,
 * and savedPlaces, which reads the state file. Recording reads the file afresh and merges one
 * place into that list before writing it back. GLFW must be initialized for both, and the window
 * must still exist when its place is recorded.
 */
#include "app/shell/main_window.h"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "app/shell/window_place.h"
#include "core/base/atomic_write.h"

namespace {

// A monitor's key: its name, mode and place on the desktop, so that two of
// one model tell apart and a changed resolution counts as another screen.
std::vector<MonitorArea> connectedMonitors() {
    std::vector<MonitorArea> out;
    int count = 0;
    GLFWmonitor** monitors = glfwGetMonitors(&count);
    for (int i = 0; i < count; ++i) {
        MonitorArea m;
        glfwGetMonitorWorkarea(monitors[i], &m.work.x, &m.work.y, &m.work.w, &m.work.h);
        int x = 0, y = 0;
        glfwGetMonitorPos(monitors[i], &x, &y);
        const GLFWvidmode* mode = glfwGetVideoMode(monitors[i]);
        const char* name = glfwGetMonitorName(monitors[i]);
        // A 1920x1080 screen named "DP-1" to the right of another that wide gives "DP-1
        // 1920x1080+1920+0". Saved places carry this string, so a new format would leave old
        // entries under keys that no monitor has.
        m.key = std::string(name ? name : "monitor") + " " + (mode ? std::to_string(mode->width) : "0") + "x" +
                (mode ? std::to_string(mode->height) : "0") + "+" + std::to_string(x) + "+" + std::to_string(y);
        if (m.work.w > 0 && m.work.h > 0) out.push_back(std::move(m));
    }
    return out;
}

std::vector<SavedPlace> savedPlaces(const std::string& path) {
    if (path.empty()) return {};
    // A missing file reads as empty text.
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return readSavedPlaces(text.str());
}

}  // namespace

GLFWwindow* openMainWindow(const char* title, int wantW, int wantH, const std::string& placesPath) {
    // Hidden until placed, so that it never shows at a size the screen cannot hold.
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
    GLFWwindow* window = glfwCreateWindow(wantW, wantH, title, nullptr, nullptr);
    // Hints stay in force for later windows, so this one is put back even when creation failed.
    glfwWindowHint(GLFW_VISIBLE, GLFW_TRUE);
    if (!window) return nullptr;
    FrameSize frame;
    // GLFW sizes leave out the title bar and borders, so these are measured and passed on for the
    // fit.
    glfwGetWindowFrameSize(window, &frame.left, &frame.top, &frame.right, &frame.bottom);
    const std::vector<MonitorArea> monitors = connectedMonitors();
    if (!monitors.empty()) {
        bool fromSaved = false;
        const ScreenRect r = openingPlace(monitors, savedPlaces(placesPath), wantW, wantH, frame, fromSaved);
        glfwSetWindowSize(window, r.w, r.h);
        if (fromSaved) glfwSetWindowPos(window, r.x, r.y);
    }
    glfwShowWindow(window);
    return window;
}

void rememberMainWindow(GLFWwindow* window, const std::string& placesPath) {
    if (placesPath.empty() || glfwGetWindowAttrib(window, GLFW_ICONIFIED)) return;
    const std::vector<MonitorArea> monitors = connectedMonitors();
    SavedPlace place;
    glfwGetWindowPos(window, &place.rect.x, &place.rect.y);
    glfwGetWindowSize(window, &place.rect.w, &place.rect.h);
    const int on = monitorOf(monitors, place.rect);
    // A negative index means no monitor was found; it must be caught before the cast to size_t
    // below.
    if (on < 0 || place.rect.w <= 0 || place.rect.h <= 0) return;
    place.monitor = monitors[size_t(on)].key;
    std::vector<SavedPlace> places = savedPlaces(placesPath);
    rememberPlace(places, place);
    // An error here is not reported by itself, since the write that follows fails and says so.
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(placesPath).parent_path(), ec);
    if (!lf::writeFileAtomically(placesPath, savedPlacesText(places)))
        std::fprintf(stderr, "Could not write %s\n", placesPath.c_str());
}
