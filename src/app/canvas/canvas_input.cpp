/*
 * Copies ImGui's mouse and key state into one value, with the mouse also converted to bench
 * coordinates through the view passed in.
 */
#include "app/canvas/canvas_input.h"

namespace {

constexpr float kMoveThresholdPx = 3;  // a press that moves less is a click

}  // namespace

CanvasInput readCanvasInput(const View& view) {
    const ImGuiIO& io = ImGui::GetIO();
    CanvasInput in;
    // ImGui answers for the last submitted item, so no other item may come between the canvas and
    // this call.
    in.hovered = ImGui::IsItemHovered();
    in.mouse = io.MousePos;
    in.bench = view.toBench(in.mouse);
    in.mouseDelta = io.MouseDelta;
    in.wheel = io.MouseWheel;
    in.shift = io.KeyShift;
    in.alt = io.KeyAlt;
    in.clickedLeft = ImGui::IsMouseClicked(ImGuiMouseButton_Left);
    in.clickedRight = ImGui::IsMouseClicked(ImGuiMouseButton_Right);
    in.clickedMiddle = ImGui::IsMouseClicked(ImGuiMouseButton_Middle);
    in.releasedRight = ImGui::IsMouseReleased(ImGuiMouseButton_Right);
    in.anyDown = ImGui::IsMouseDown(ImGuiMouseButton_Left) || ImGui::IsMouseDown(ImGuiMouseButton_Right) ||
                 ImGui::IsMouseDown(ImGuiMouseButton_Middle);
    // Stays true if the mouse returns to the press point while held.
    in.leftDragged = ImGui::IsMouseDragging(ImGuiMouseButton_Left, kMoveThresholdPx);
    return in;
}
