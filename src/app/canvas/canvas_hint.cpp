/*
 * Centres the text across the view, 10 px below its top, and draws fill, outline and text in that
 * order so the text stays uppermost.
 */
#include "app/canvas/canvas_hint.h"

#include "ui/draw/colors.h"

void canvasHint(ImDrawList* dl, const View& view, const char* text, ImU32 textCol, ImU32 outline) {
    const ImVec2 ts = ImGui::CalcTextSize(text);
    const ImVec2 at(view.pos.x + 0.5f * view.size.x - 0.5f * ts.x, view.pos.y + 10);
    dl->AddRectFilled(at - ImVec2(10, 5), at + ts + ImVec2(10, 5), colors::kBox, 5);
    if (outline) dl->AddRect(at - ImVec2(10, 5), at + ts + ImVec2(10, 5), outline, 5, 0, 1.0f);
    dl->AddText(at, textCol, text);
}
