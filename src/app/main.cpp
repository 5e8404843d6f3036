#include <imgui.h>
#include <imgui_impl_glfw.h>
#include <imgui_impl_opengl3.h>
#define GLFW_INCLUDE_NONE
#include <GL/gl.h>
#include <GLFW/glfw3.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/app.h"
#include "app/shell/check_files.h"
#include "app/shell/cli.h"
#include "app/shell/frame_pacer.h"
#include "app/shell/main_window.h"
#include "app/shell/rgba_image.h"
#include "app/shell/startup_paths.h"
#include "app/version.h"
#include "core/model/layout_file.h"

namespace {

void glfwError(int code, const char* description) { std::fprintf(stderr, "GLFW error %d: %s\n", code, description); }

void setWindowIcon(GLFWwindow* window, const std::string& path) {
    RgbaImage icon;
    if (!readRgbaImage(path, icon)) return;
    GLFWimage image{icon.width, icon.height, icon.pixels.data()};
    glfwSetWindowIcon(window, 1, &image);
}

// Counts what the window system delivers, so that the loop knows whether a
// wait ended by an event or by its timeout. Installed before the toolkit's
// callbacks, which call these after their own. The count is the loop's,
// reached through the window's user pointer.
void countEvent(GLFWwindow* window) { ++*static_cast<unsigned long*>(glfwGetWindowUserPointer(window)); }

void watchWindowEvents(GLFWwindow* window, unsigned long& events) {
    glfwSetWindowUserPointer(window, &events);
    glfwSetWindowFocusCallback(window, [](GLFWwindow* w, int) { countEvent(w); });
    glfwSetCursorEnterCallback(window, [](GLFWwindow* w, int) { countEvent(w); });
    glfwSetCursorPosCallback(window, [](GLFWwindow* w, double, double) { countEvent(w); });
    glfwSetMouseButtonCallback(window, [](GLFWwindow* w, int, int, int) { countEvent(w); });
    glfwSetScrollCallback(window, [](GLFWwindow* w, double, double) { countEvent(w); });
    glfwSetKeyCallback(window, [](GLFWwindow* w, int, int, int, int) { countEvent(w); });
    glfwSetCharCallback(window, [](GLFWwindow* w, unsigned int) { countEvent(w); });
    glfwSetWindowSizeCallback(window, [](GLFWwindow* w, int, int) { countEvent(w); });
    glfwSetFramebufferSizeCallback(window, [](GLFWwindow* w, int, int) { countEvent(w); });
    glfwSetWindowRefreshCallback(window, [](GLFWwindow* w) { countEvent(w); });
    glfwSetWindowIconifyCallback(window, [](GLFWwindow* w, int) { countEvent(w); });
    glfwSetWindowMaximizeCallback(window, [](GLFWwindow* w, int) { countEvent(w); });
    glfwSetWindowContentScaleCallback(window, [](GLFWwindow* w, float, float) { countEvent(w); });
    glfwSetWindowCloseCallback(window, [](GLFWwindow* w) { countEvent(w); });
}

// Rays go to the graphics card unless LUMENFOLD_RAYS=drawlist asks for the
// draw list; shaders that fail to build fall back to it, said once.
void startRayRenderer(App& app) {
    const char* choice = std::getenv("LUMENFOLD_RAYS");
    if (choice && std::string(choice) == "drawlist") return;
    std::string error;
    if (app.res.rayRenderer.init(error)) return;
    std::fprintf(stderr, "Ray shaders failed, %s\n", error.c_str());
    app.window.status = "Ray shaders failed to build; rays are drawn without them (slower)";
}

// Frames that must follow one another without waiting for input.
bool keepsDrawing(const App& app) { return app.detWindows.settleFrames > 0 || ImGui::GetIO().WantTextInput; }

}  // namespace

int main(int argc, char** argv) {
    // Folders and the command line
    const StartupPaths paths = resolveStartupPaths(argc > 0 ? argv[0] : nullptr, LF_ASSETS_FALLBACK, LF_FONTS_FALLBACK);
    // The toolkit keeps a pointer to these characters until it shuts down.
    static const std::string iniPath = paths.iniPath;
    const CommandLine cl = parseCommandLine(argc, argv);
    if (cl.action == CommandLine::Action::Version) {
        std::printf("Lumenfold %s\n", kLumenfoldVersion);
        return 0;
    }
    if (cl.action == CommandLine::Action::CheckFiles) return checkFiles(paths, stdout);
    if (isWindowlessCommand(cl)) return runWindowlessCommand(cl, paths, stdout, stderr);

    // Window and OpenGL context
    glfwSetErrorCallback(glfwError);
    if (!glfwInit()) {
        std::fprintf(stderr, "Could not initialise the window system.\n");
        return 1;
    }
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    glfwWindowHint(GLFW_SAMPLES, 4);
    const std::string title = std::string("Lumenfold ") + kLumenfoldVersion + " - Corvane LLC";
    GLFWwindow* window = openMainWindow(title.c_str(), 1520, 920, paths.windowPlacesPath);
    if (!window) {
        std::fprintf(stderr, "Could not create an OpenGL 3.3 window. Check the graphics driver.\n");
        glfwTerminate();
        return 1;
    }
    glfwMakeContextCurrent(window);
    glfwSwapInterval(1);
    float scaleX = 1.0f, scaleY = 1.0f;
    glfwGetWindowContentScale(window, &scaleX, &scaleY);
    const float uiScale = std::max(1.0f, scaleX);

    // Toolkit, icon and the application
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    setWindowIcon(window, paths.assetsDir + "/icon.rgba");
    io.IniFilename = iniPath.c_str();
    App app;
    app.init(paths.fontsDir, uiScale);
    // A file that cannot be read, or is read with repairs, also gets a dialog.
    if (!cl.layoutFile.empty() && !app.openFromPath(cl.layoutFile))
        std::fprintf(stderr, "%s\n", app.window.status.c_str());
    app.doc.recovery.setPath(RecoveryFile::defaultPath());
    app.doc.checkRecovery();
    unsigned long windowEvents = 0;
    watchWindowEvents(window, windowEvents);
    ImGui_ImplGlfw_InitForOpenGL(window, true);
    ImGui_ImplOpenGL3_Init("#version 330");
    app.loadBrand(paths.assetsDir);
    startRayRenderer(app);

    // Main loop
    std::string shownTitle = title;
    FramePacer pacer;
    while (!app.window.quitRequested) {
        const unsigned long eventsBefore = windowEvents;
        const double rest = pacer.restSeconds(glfwGetTime(), keepsDrawing(app));
        if (rest > 0) glfwWaitEventsTimeout(rest);
        else glfwPollEvents();
        const bool eventArrived = windowEvents != eventsBefore;
        if (eventArrived) pacer.noteEvent(glfwGetTime());
        // Closing the window asks about unsaved edits, as File > Quit does.
        if (glfwWindowShouldClose(window)) {
            glfwSetWindowShouldClose(window, GLFW_FALSE);
            app.askBefore(DocAction::Quit);
        }
        if (glfwGetWindowAttrib(window, GLFW_ICONIFIED)) {
            glfwWaitEventsTimeout(0.1);
            continue;
        }
        if (rest > 0 && !eventArrived && !pacer.ticksAFrame(glfwGetTime())) {
            // Nothing to show; only the recovery copy's timer runs.
            const std::string message = app.doc.updateRecovery([&app] { return lf::serialize(app.doc.scene); });
            if (!message.empty()) {
                app.window.status = message;
                pacer.noteEvent(glfwGetTime());
            }
            continue;
        }
        ImGui_ImplOpenGL3_NewFrame();
        ImGui_ImplGlfw_NewFrame();
        ImGui::NewFrame();
        app.frame();
        ImGui::Render();
        int fbWidth = 0, fbHeight = 0;
        glfwGetFramebufferSize(window, &fbWidth, &fbHeight);
        glViewport(0, 0, fbWidth, fbHeight);
        glClearColor(0.082f, 0.098f, 0.125f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
        glfwSwapBuffers(window);
        pacer.noteFrame();
        // A native dialog blocks the loop; whatever it chose needs frames.
        if (app.dialogs.pendingNativeDialog != FileDialog::None) {
            app.runNativeDialogs();
            pacer.noteEvent(glfwGetTime());
        }
        const std::string wanted = app.doc.windowTitle(title);
        if (wanted != shownTitle) {
            glfwSetWindowTitle(window, wanted.c_str());
            shownTitle = wanted;
        }
    }

    // Shutdown; destroying the context writes the layout settings file
    rememberMainWindow(window, paths.windowPlacesPath);
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplGlfw_Shutdown();
    ImGui::DestroyContext();
    glfwDestroyWindow(window);
    glfwTerminate();
    return 0;
}
