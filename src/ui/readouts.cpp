/*
 * Draws the "Readouts" window; End runs even when begin returns false.
 */
#include "app/app.h"

void App::drawReadouts() {
    if (dock.begin("Readouts")) ImGui::TextUnformatted("Readouts");
    ImGui::End();
}
