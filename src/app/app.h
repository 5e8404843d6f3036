#pragma once
#include <imgui.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/detector.h"
#include "core/scene.h"
#include "core/trace.h"
#include "app/dock_layout.h"
#include "app/document_state.h"
#include "app/recovery.h"
#include "app/export_state.h"
#include "app/ray_renderer.h"
#include "ui/snap_result.h"
#include "ui/view.h"

struct CanvasInput;

enum class Tool { Select = 0, Measure = 1 };
enum class SnapGrid { Off = 0, QuarterInch = 1, HalfInch = 2, Holes = 3 };
enum class DragMode { None = 0, Move = 1, Rotate = 2, Pan = 3 };
enum class AxisLock { None = 0, XOnly = 1, YOnly = 2 };
enum class FileDialog { None = 0, Open = 1, Save = 2, Export = 3 };

// The one application object: the open bench, its last trace and analysis, the
// canvas and tool state, the undo history and the file state. Each window is a
// method, implemented in a file of its own.
class App {
public:
    struct Image {
        uint32_t texture = 0;
        int width = 0;
        int height = 0;
    };

    lf::Scene scene;
    lf::TraceSettings settings;
    lf::TraceResult traceResult;
    lf::TraceWorkspace traceWorkspace;
    std::map<int, lf::DetStats> detStats;
    std::string traceKey;
    int selectedId = 0;
    int hoveredId = 0;
    View view;
    Tool tool = Tool::Select;
    SnapGrid snapGrid = SnapGrid::Off;
    bool inches = true;
    int placingPreset = -1;
    bool showRays = true;
    bool showLabels = true;
    bool showHoles = true;
    bool showLogo = true;
    bool interference = true;
    bool sharedDetectorScale = true;
    bool logSpectrum = false;
    float brightness = 0.5f;
    float lineWidth = 1.2f;
    bool fitPending = true;
    bool resetLayout = false;
    bool showHelp = false;
    bool showAbout = false;
    bool quitRequested = false;
    int settleFrames = 4;
    DragMode dragMode = DragMode::None;
    lf::Vec2 dragOffset;
    double rotateStartAngle = 0;
    double rotateStartMouse = 0;
    bool dragMoved = false;
    lf::Vec2 dragStartPos;
    AxisLock axisLock = AxisLock::None;
    ImVec2 pressMouse{0, 0};
    int measureState = 0;
    lf::Vec2 measureA, measureB;
    std::string measureLabelA, measureLabelB;
    SnapResult measureHover;
    int contextTargetId = 0;
    int placeRefId = 0;
    double placeDistance = 100;
    double placeDirection = 0;
    bool placeAlongAxis = true;
    double targetFocal = 100;
    double gratingWavelength = 550;
    std::vector<std::string> undoStack;
    int undoIndex = -1;
    std::string filePath;
    char pathBuffer[512] = "layout.lfl";
    FileDialog pendingDialog = FileDialog::None;
    FileDialog pendingNativeDialog = FileDialog::None;
    bool nativeDialogs = false;
    std::string status = "Ready";
    std::string cursorText;
    Image logo, logoSmall, iconSmall;
    ImFont* fontMain = nullptr;
    ImFont* fontSmall = nullptr;
    ImFont* fontLarge = nullptr;
    float uiScale = 1.0f;
    DockLayout dock;
    DocumentState doc;
    RecoveryFile recovery;
    ExportState exporting;
    RayRenderer rayRenderer;

    // Start-up (main.cpp, app_init.cpp)
    void init(const std::string& fontsDir, float uiScale);
    void loadBrand(const std::string& assetsDir);

    // Frame and whole-scene entry points (app_frame.cpp)
    void frame();
    void layoutDock();
    void retraceIfStale();
    void setScene(const lf::Scene& s);
    void newScene();
    void loadExample(int i);

    // Documents and undo (app_document.cpp)
    void commitUndo();
    void doUndo();
    void doRedo();
    void deleteSelected();
    void duplicateSelected();
    void removeAllElements();
    void requestOpen();
    void requestSave(bool saveAs);
    bool saveToFilePath();
    void runNativeDialogs();
    void openFromPath(const std::string& path);
    bool saveToPath(const std::string& path);

    // Unsaved edits: the questions before they are lost, recovery copies
    // (app_document_guard.cpp, app_questions.cpp)
    void askBefore(DocAction action, int example = -1);
    void runDocAction(DocAction action, int example);
    void answerSave();
    void answerDontSave();
    void answerCancel();
    void saveAsChosen(const std::string& path);
    void saveDialogCancelled();
    void saveFinished(bool ok);
    void markSaved();
    void refreshModified(const std::string& sceneText);
    std::string documentName() const;
    std::string windowTitle(const std::string& base) const;
    void offerRecovery();
    void restoreRecovery();
    void updateRecovery();
    void drawDocumentQuestions();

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

    // Bench canvas (canvas_*.cpp)
    void drawCanvas();
    void fitView();
    void canvasMouse(const CanvasInput& in);
    void measureClick(const CanvasInput& in);
    void drawMeasure(const CanvasInput& in);

    // Snapping (ui/snap.cpp)
    lf::Vec2 snapPoint(lf::Vec2 p, bool free) const;
    SnapResult measureSnap(ImVec2 mouse, bool free) const;

    // Length formatting (ui/length_format.cpp)
    std::string fmtLen(double mm) const;
    std::string fmtLenD(double mm, int decimalsIn, int decimalsMm) const;

    // Panels (ui/*.cpp)
    void drawProperties();
    void drawPalette();
    void drawSimulation();
    void drawDetectorWindows();
    void drawReadouts();
};
