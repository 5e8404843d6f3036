/*
 * Shows the Tolerance window while it is open, its panel using the trace settings and interference
 * choice now in use; End must follow Begin even when collapsed.
 */
#include <imgui.h>

#include "app/app.h"

void App::drawTolerance() {
    if (!tolerance.open) return;
    res.dock.nextToolWindow(ImVec2(res.px.toolWindowWidth, res.px.sweepHeight), false, res.uiScale);
    if (ImGui::Begin("Tolerance", &tolerance.open)) {
        lf::SweepOptions options;
        options.settings = trace.settings;
        options.interference = display.interference;
        tolerancePanel(doc.scene, tolerance, options, {res.uiScale, res.fontSmall, res.fontLarge});
    }
    ImGui::End();
}
