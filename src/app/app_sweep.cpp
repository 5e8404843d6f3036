/*
 * Shows the Sweep window while it is open and writes a point chosen there back into the scene. The
 * panel only reports the choice; the edit goes through the named-field setter, and the status line
 * tells how it went.
 */
#include <imgui.h>

#include "app/app.h"
#include "core/base/length_text.h"
#include "core/model/element_fields.h"

void App::drawSweep() {
    if (!sweep.open) return;
    res.dock.nextToolWindow(ImVec2(res.px.toolWindowWidth, res.px.sweepHeight), false, res.uiScale);
    if (ImGui::Begin("Sweep", &sweep.open)) {
        lf::SweepOptions options;
        options.settings = trace.settings;
        options.interference = display.interference;
        const SweepApply point =
            sweepPanel(doc.scene, sweep, options, {res.uiScale, res.fontSmall, res.fontLarge}, display.inches);
        if (point.apply) applySweepPoint(point);
    }
    ImGui::End();
}

// The bench changes as an edit would; the frame's undo commit makes it one step.
void App::applySweepPoint(const SweepApply& point) {
    const lf::Element* e = doc.scene.find(point.elementId);
    std::string error;
    // The value goes in as exact text, so the rounding of the status line does not reach the
    // element.
    if (!e || !lf::setField(doc.scene, point.elementId, point.field, lf::formatDoubleExact(point.value), &error)) {
        window.status = "Could not apply the point: " + (e ? error : std::string("the element is gone"));
        return;
    }
    lf::FieldInfo field;
    // The unit is left out when the field is unknown or has none.
    const std::string unit = lf::findField(point.field, field) && *field.unit ? std::string(" ") + field.unit : "";
    window.status = "Applied " + e->name + "." + point.field + " = " + lf::fmtShort(point.value, 10) + unit;
}
