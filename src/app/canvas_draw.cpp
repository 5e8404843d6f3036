#include "app/app.h"

void App::drawCanvas() {
    if (dock.begin("Bench")) ImGui::TextUnformatted("Bench");
    ImGui::End();
}

void App::fitView() {}
