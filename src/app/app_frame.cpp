#include <cstdio>

#include "app/app.h"
#include "core/analysis/bench_analysis.h"
#include "core/check/expected_findings.h"
#include "core/check/stray_light.h"
#include "core/model/layout_file.h"
#include "ui/panels/detector_windows.h"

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
    refreshStrays();
    refreshCollisions();
    handleShortcuts();
    drawMenuBar();
    drawStatusBar();
    layoutDock();
    drawPalette();
    drawReadouts();
    drawBenchCheck();
    drawSimulation();
    drawProperties();
    drawDetectorStrip();
    drawCanvas();
    if (detWindows.settleFrames == 0) drawDetectorWindows();
    drawSweep();
    drawSensitivity();
    drawTolerance();
    drawDialogs();
    drawCollisions();
    const std::string message = doc.updateRecovery([&sceneText] { return sceneText; });
    if (!message.empty()) window.status = message;
    ImGui::PopFont();
}

void App::layoutDock() {
    if (res.resetLayout || res.dock.needsDefault()) {
        res.resetLayout = false;
        res.dock.buildDefault(res.uiScale);
        detWindows.settleFrames = 4;
    }
    res.dock.stripShown = anyDockedCard(doc.scene, detWindows.floating);
    res.dock.draw(res.uiScale);
}

void App::retraceIfStale(const std::string& sceneText) {
    std::string key = traceKeyOf(sceneText, trace.settings, display.interference);
    if (key == trace.key) return;
    lf::analyzeBench(doc.scene, trace.settings, display.interference, trace.workspace, trace.analysis);
    trace.axes = lf::beamAxes(doc.scene, trace.settings);
    trace.check = lf::benchCheck(doc.scene, trace.workspace.bench(), trace.analysis.trace, trace.settings);
    lf::addBeamClips(trace.check, trace.analysis.beams.clips);
    lf::addHardwareMisfits(trace.check, doc.scene);
    addOffBeamChecks(trace.axes);
    lf::markExpected(trace.check, doc.scene);
    trace.key = std::move(key);
}

void App::refreshStrays() {
    if (trace.strayKey == trace.key) return;
    // The walk steps every ray again on one thread: not on every frame of a drag.
    if (ImGui::IsMouseDown(ImGuiMouseButton_Left) || ImGui::IsAnyItemActive()) return;
    trace.strays.clear();
    lf::addStrayLight(trace.strays, doc.scene, trace.workspace.bench(), trace.settings, trace.strayThreshold_mW);
    lf::markExpected(trace.strays, doc.scene);
    trace.strayKey = trace.key;
}
