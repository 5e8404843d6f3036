/*
 * Fills two dock windows with their titles, calling End whatever begin returns.
 */
#include "app/app.h"

void App::drawPalette() {
    if (dock.begin("Elements")) ImGui::TextUnformatted("Elements");
    ImGui::End();
}

void App::drawSimulation() {
    if (dock.begin("Bench & rays")) ImGui::TextUnformatted("Bench & rays");
    ImGui::End();
}
