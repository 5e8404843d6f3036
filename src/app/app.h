#pragma once
#include <imgui.h>

#include <string>

#include "app/canvas/canvas_state.h"
#include "app/state/detector_window_state.h"
#include "app/state/dialogs.h"
#include "app/document/document.h"
#include "app/state/hardware_state.h"
#include "app/state/resources.h"
#include "app/state/window_state.h"
#include "ui/display_prefs.h"
#include "ui/panels/sensitivity_panel.h"
#include "ui/panels/sweep_panel.h"
#include "ui/panels/tolerance_panel.h"
#include "ui/snap_result.h"
#include "ui/tools.h"
#include "ui/trace_cache.h"

struct CanvasInput;
struct CanvasIntent;
class DrawSurface;

// The one application object, in parts: the open document, its last trace
// and analysis, the display preferences, the editing tools, the dialogs, what
// the window was set up with, the detector windows, the canvas, the window's
// status line, the sweep and the mount collisions. Each window is a method,
// implemented in a file of its own.
class App {
public:
    using Image = Resources::Image;

    Document doc;
    TraceCache trace;
    DisplayPrefs display;
    Tools tools;
    Dialogs dialogs;
    Resources res;
    DetectorWindowState detWindows;

    CanvasState canvas;
    WindowState window;
    SweepPanelState sweep;
    SensitivityPanelState sensitivity;
    TolerancePanelState tolerance;
    HardwareCheck hardware;

    // Start-up (main.cpp, app_init.cpp)
    void init(const std::string& fontsDir, float uiScale);
    void loadBrand(const std::string& assetsDir);

    // Frame and whole-scene entry points (app_frame.cpp)
    void frame();
    void layoutDock();
    void retraceIfStale(const std::string& sceneText);
    // The stray beams of the last trace above the threshold the check window
    // sets, listed again once no mouse edit is under way.
    void refreshStrays();

    // The document's steps as the window carries them out (app_document.cpp):
    // the status line, the file dialogs, quitting, a fresh view of a new bench.
    void follow(const DocReply& reply);
    void askBefore(DocAction action, int example = -1);
    void setScene(const lf::Scene& s);
    void newScene();
    void loadExample(int i);
    bool openFromPath(const std::string& path);
    void saveToPath(const std::string& path);
    void requestSave(bool saveAs);
    void requestOpen();
    void runNativeDialogs();
    void doUndo();
    void doRedo();
    void deleteSelected();
    void duplicateSelected();
    void removeAllElements();

    // The modals that put the document's questions (app_questions.cpp)
    void drawDocumentQuestions();

    // Messages about files opened (app_file_message.cpp)
    void showFileMessage(const std::string& title, const std::string& heading, const std::string& text);
    void drawFileMessage();

    // Menus, shortcuts, dialogs, status bar (app_menus.cpp, app_dialogs.cpp)
    void handleShortcuts();
    void drawMenuBar();
    void drawFileMenu();
    void drawEditMenu();
    void drawAddMenu();
    void drawViewMenu();
    void drawStatusBar();
    void drawDialogs();
    void drawFileDialog(bool open, bool focusPath);
    void drawHelpWindow();
    void drawAboutWindow();

    // Exported pictures, the print template and CSV data (app_export.cpp)
    void requestExport(ExportKind kind, int detectorId = 0);
    void drawExportDialog();
    void chooseExportPath();
    void runExport();

    // Bench canvas (canvas_*.cpp), a frame in steps: the toolbar, the canvas
    // placed and its input read once, the bench drawn, the selection, then the
    // mouse's intents carried out in one place and the feedback drawn over.
    void drawCanvas();
    void drawCanvasToolbar();
    bool placeCanvas(CanvasInput& in);
    void drawBench(DrawSurface& out);
    void drawSelection() const;
    void drawMarks(DrawSurface& out, const CanvasInput& in) const;
    void fitView();
    void keepPartsInView();
    CanvasIntent readMouse(const CanvasInput& in) const;
    void carryOut(const CanvasIntent& it, const CanvasInput& in);
    void pressLeft(const CanvasIntent& it, const CanvasInput& in);
    void dragStep(const CanvasInput& in);
    void grabOnBeam(const lf::Element& e);
    void moveOnBench(lf::Element& sel, const CanvasInput& in);
    void reportBeamsLeft();
    void addOffBeamChecks(const std::vector<lf::BeamAxis>& axes);
    void measureClick(const CanvasInput& in);
    // Where a measure click or the hover lands: a snap point, or along a beam in that mode.
    SnapResult measurePoint(const CanvasInput& in) const;
    // How far from a beam (mm) a point along it is taken onto it, at this zoom.
    double beamReach() const;
    void measureHover(const CanvasInput& in);
    void drawElementMenu();
    bool aimMenu(const lf::Element& e);
    bool walkMenu(const lf::Element& e);
    void aimClick(int hoveredId, lf::Vec2 bench);
    void drawAimPick() const;
    void showMouseCursor(const CanvasIntent& it, const CanvasInput& in) const;
    void drawCanvasOverlays(const CanvasInput& in) const;
    void drawMeasure(const CanvasInput& in) const;

    // Panels (app_panels.cpp, drawing the ui panels)
    void drawProperties();
    void drawPalette();
    void drawSimulation();
    void drawDetectorWindows();
    void drawDetectorStrip();
    void drawReadouts();
    void drawSweep();
    void applySweepPoint(const SweepApply& point);
    void drawSensitivity();
    void drawTolerance();
    void drawBenchCheck();

    // Mount collisions and their list (app_hardware.cpp)
    void refreshCollisions();
    void drawCollisions();
};
