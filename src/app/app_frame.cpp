#include <cstdio>

#include "app/app.h"
#include "core/detector.h"
#include "core/examples.h"
#include "core/layout_file.h"
#include "ui/panels/detector_windows.h"
#include "core/mount_trace.h"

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
    ImGui::PushFont(res.fontMain);
    handleShortcuts();
    drawMenuBar();
    drawStatusBar();
    layoutDock();
    retraceIfStale();
    refreshCollisions();
    drawPalette();
    drawReadouts();
    drawBenchCheck();
    drawSimulation();
    drawProperties();
    drawDetectorStrip();
    drawCanvas();
    if (res.settleFrames == 0) drawDetectorWindows();
    drawSweep();
    drawDialogs();
    drawCollisions();
    if (!ImGui::IsMouseDown(ImGuiMouseButton_Left) && !ImGui::IsAnyItemActive()) commitUndo();
    updateRecovery();
    ImGui::PopFont();
}

void App::layoutDock() {
    if (res.resetLayout || res.dock.needsDefault()) {
        res.resetLayout = false;
        res.dock.buildDefault(res.uiScale);
        res.settleFrames = 4;
    }
    res.dock.stripShown = anyDockedCard(doc.scene, doc.floatingDetectors);
    res.dock.draw(res.uiScale);
}

void App::retraceIfStale() {
    const std::string sceneText = lf::serialize(doc.scene);
    std::string key = traceKeyOf(sceneText, trace.settings, display.interference);
    if (key == trace.key) return;
    refreshModified(sceneText);
    lf::traceBench(doc.scene, trace.settings, trace.workspace, trace.result);
    trace.beams = lf::traceBeams(doc.scene, trace.settings);
    trace.detStats.clear();
    for (const lf::Element& e : doc.scene.elements) {
        if (e.type != lf::ElemType::Detector) continue;
        const std::vector<lf::DetHit>& hits = trace.result.hits[e.id];
        trace.detStats[e.id] = lf::analyzeDetector(doc.scene, e, hits, display.interference);
    }
    trace.check = lf::benchCheck(doc.scene, trace.result, trace.settings);
    lf::addBeamClips(trace.check, trace.beams.clips);
    trace.key = std::move(key);
}

void App::setScene(const lf::Scene& s) {
    // A fresh document; its file path is for the caller to set.
    Document fresh;
    fresh.scene = s;
    fresh.undoStack.push_back(lf::serialize(fresh.scene));
    fresh.undoIndex = 0;
    fresh.savedText = fresh.undoStack.front();
    doc = std::move(fresh);
    tools.placement = {};
    tools.drag = {};
    tools.measure = {};
    fitPending = true;
}

void App::newScene() {
    lf::Scene s;
    s.boardWidth = doc.scene.boardWidth;
    s.boardDepth = doc.scene.boardDepth;
    s.hardware = doc.scene.hardware;
    setScene(s);
    doc.filePath.clear();
    status = "New empty bench";
}

void App::loadExample(int i) {
    setScene(lf::makeExample(i));
    doc.filePath.clear();
    status = std::string("Loaded example: ") + lf::exampleName(i);
}
