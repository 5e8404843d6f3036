#include <cstdio>

#include "app/app.h"
#include "core/detector.h"
#include "core/examples.h"
#include "core/layout_file.h"

namespace {

// The fingerprint of everything a trace and its analysis depend on.
std::string traceKeyOf(const std::string& sceneText, const lf::TraceSettings& s, bool interference) {
    char tail[96];
    std::snprintf(tail, sizeof tail, "|%d|%.6g|%.6g|%d", s.maxInteractions, s.dropThreshold, s.beyondBoard,
                  interference ? 1 : 0);
    return sceneText + tail;
}

}  // namespace

void App::frame() {
    ImGui::PushFont(fontMain);
    handleShortcuts();
    drawMenuBar();
    drawStatusBar();
    layoutDock();
    retraceIfStale();
    drawPalette();
    drawReadouts();
    drawSimulation();
    drawProperties();
    drawCanvas();
    if (settleFrames == 0) drawDetectorWindows();
    drawDialogs();
    if (!ImGui::IsMouseDown(ImGuiMouseButton_Left) && !ImGui::IsAnyItemActive()) commitUndo();
    updateRecovery();
    ImGui::PopFont();
}

void App::layoutDock() {
    if (resetLayout || dock.needsDefault()) {
        resetLayout = false;
        dock.buildDefault(uiScale);
        settleFrames = 4;
    }
    dock.draw(uiScale);
}

void App::retraceIfStale() {
    const std::string sceneText = lf::serialize(scene);
    std::string key = traceKeyOf(sceneText, settings, interference);
    if (key == traceKey) return;
    refreshModified(sceneText);
    lf::trace(scene, settings, traceWorkspace, traceResult);
    detStats.clear();
    for (const lf::Element& e : scene.elements) {
        if (e.type != lf::ElemType::Detector) continue;
        const std::vector<lf::DetHit>& hits = traceResult.hits[e.id];
        detStats[e.id] = lf::analyzeDetector(scene, e, hits, interference);
    }
    traceKey = std::move(key);
}

void App::setScene(const lf::Scene& s) {
    scene = s;
    selectedId = 0;
    hoveredId = 0;
    placingPreset = -1;
    measureState = 0;
    dragMode = DragMode::None;
    fitPending = true;
    undoStack.clear();
    undoStack.push_back(lf::serialize(scene));
    undoIndex = 0;
    doc.savedText = undoStack.front();
    doc.modified = false;
    doc.placedWindows.clear();
}

void App::newScene() {
    lf::Scene s;
    s.boardWidth = scene.boardWidth;
    s.boardDepth = scene.boardDepth;
    setScene(s);
    filePath.clear();
    status = "New empty bench";
}

void App::loadExample(int i) {
    setScene(lf::makeExample(i));
    filePath.clear();
    status = std::string("Loaded example: ") + lf::exampleName(i);
}
