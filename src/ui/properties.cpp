/*
 * Draws the "Properties" window; End runs even when begin returns false.
 */
#include "app/app.h"

void App::drawProperties() {
    if (dock.begin("Properties")) ImGui::TextUnformatted("Properties");
    ImGui::End();
}
