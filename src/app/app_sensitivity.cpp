/*
 * Shows the Sensitivity window while it is open, handing its panel the scene with the trace
 * settings and interference choice now in use.
 */
#include <imgui.h>

#include "app/app.h"

void App::drawSensitivity() {
    if (!sensitivity.open) return;
    res.dock.nextToolWindow(ImVec2(res.px.toolWindowWidth, res.px.sweepHeight), false, res.uiScale);
    if (ImGui::Begin("Sensitivity", &sensitivity.open)) {
        lf::SensitivityOptions options;
        options.settings = trace.settings;
        options.interference = display.interference;
        sensitivityPanel(doc.scene, sensitivity, options);
    }
    ImGui::End();
}
