#include <cstdio>

#include "app/app.h"
#include "core/detector.h"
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
    ImGui::PushFont(res.fontMain);
    // The scene as the last frame and anything since left it, serialized once
    // for the trace key, the modified flag, the undo history and the recovery copy.
    const std::string sceneText = lf::serialize(doc.scene);
    doc.noteText(sceneText, ImGui::IsMouseDown(ImGuiMouseButton_Left) || ImGui::IsAnyItemActive());
    retraceIfStale(sceneText);
    handleShortcuts();
    drawMenuBar();
    drawStatusBar();
    layoutDock();
    drawPalette();
    drawReadouts();
    drawSimulation();
    drawProperties();
    drawCanvas();
    if (detWindows.settleFrames == 0) drawDetectorWindows();
    drawDialogs();
    const std::string message = doc.updateRecovery([&sceneText] { return sceneText; });
    if (!message.empty()) status = message;
    ImGui::PopFont();
}

void App::layoutDock() {
    if (res.resetLayout || res.dock.needsDefault()) {
        res.resetLayout = false;
        res.dock.buildDefault(res.uiScale);
        detWindows.settleFrames = 4;
    }
    res.dock.draw(res.uiScale);
}

void App::retraceIfStale(const std::string& sceneText) {
    std::string key = traceKeyOf(sceneText, trace.settings, display.interference);
    if (key == trace.key) return;
    lf::trace(doc.scene, trace.settings, trace.workspace, trace.result);
    trace.beams = lf::traceBeams(doc.scene, trace.settings);
    trace.detStats.clear();
    for (const lf::Element& e : doc.scene.elements) {
        if (e.type != lf::ElemType::Detector) continue;
        const std::vector<lf::DetHit>& hits = trace.result.hits[e.id];
        trace.detStats[e.id] = lf::analyzeDetector(doc.scene, e, hits, display.interference);
    }
    trace.key = std::move(key);
}
