/*
 * Gives the toolkit and the dock layer one dark look at the display's scale. Sizes are written for
 * a scale of 1 and scaled together, then a table fills the colour slots. The dock layer's few
 * values are scaled and converted by hand, since the toolkit's style does not hold them.
 */
#include "app/theme/app_style.h"

#include "app/theme/imgui_compat.h"
#include "ui/draw/colors.h"

namespace {

// Takes 0xRRGGBB and splits it into channels from 0 to 1: 0xE2E7EE has red 0xE2, 226 / 255 or
// about 0.89. Alpha is passed separately.
ImVec4 rgb(unsigned hex, float alpha = 1.0f) {
    return ImVec4(float((hex >> 16) & 0xFF) / 255.0f, float((hex >> 8) & 0xFF) / 255.0f, float(hex & 0xFF) / 255.0f,
                  alpha);
}

const unsigned kAccent = colors::kAccentHex;

struct ColourRule {
    ImGuiCol slot;
    unsigned hex;
    float alpha;
};

// One row per colour slot, so the order of rows does not matter. A slot without a row keeps the
// toolkit's default. Rows with the accent at a low alpha let the background show through, which is
// how headers go from 0.22 at rest to 0.30 hovered and 0.45 pressed.
const ColourRule kColours[] = {
    {ImGuiCol_Text, 0xE2E7EE, 1},
    {ImGuiCol_TextDisabled, 0x8A95A6, 1},
    {ImGuiCol_WindowBg, 0x1E242D, 1},
    {compat::TabSelected, 0x1E242D, 1},
    {compat::TabDimmedSelected, 0x1E242D, 1},
    {ImGuiCol_ChildBg, 0x000000, 0},
    {ImGuiCol_BorderShadow, 0x000000, 0},
    {ImGuiCol_ScrollbarBg, 0x000000, 0},
    {ImGuiCol_TableRowBg, 0x000000, 0},
    {ImGuiCol_PopupBg, 0x222933, 0.98f},
    {ImGuiCol_Border, 0x343D4C, 1},
    {ImGuiCol_Separator, 0x343D4C, 1},
    {ImGuiCol_TableBorderStrong, 0x343D4C, 1},
    {ImGuiCol_FrameBg, 0x2A323E, 1},
    {ImGuiCol_FrameBgHovered, 0x36404F, 1},
    {ImGuiCol_TabHovered, 0x36404F, 1},
    {ImGuiCol_FrameBgActive, 0x424D5E, 1},
    {ImGuiCol_TitleBg, 0x161A21, 1},
    {ImGuiCol_TitleBgCollapsed, 0x161A21, 1},
    {ImGuiCol_MenuBarBg, 0x161A21, 1},
    {ImGuiCol_Tab, 0x161A21, 1},
    {compat::TabDimmed, 0x161A21, 1},
    {ImGuiCol_TitleBgActive, 0x1A1F27, 1},
    {ImGuiCol_ScrollbarGrab, 0x3E4858, 1},
    {ImGuiCol_ScrollbarGrabHovered, 0x546073, 1},
    {ImGuiCol_ScrollbarGrabActive, kAccent, 1},
    {ImGuiCol_CheckMark, kAccent, 1},
    {ImGuiCol_SliderGrab, kAccent, 1},
    {ImGuiCol_SeparatorActive, kAccent, 1},
    {ImGuiCol_ResizeGripActive, kAccent, 1},
    {ImGuiCol_PlotLines, kAccent, 1},
    {ImGuiCol_PlotHistogram, kAccent, 1},
    {ImGuiCol_DragDropTarget, kAccent, 1},
    {compat::NavCursor, kAccent, 1},
    {ImGuiCol_SliderGrabActive, 0xFFAA5A, 1},
    {ImGuiCol_Button, 0x323B49, 1},
    {ImGuiCol_ButtonHovered, 0x445062, 1},
    {ImGuiCol_ButtonActive, kAccent, 0.85f},
    {ImGuiCol_Header, kAccent, 0.22f},
    {ImGuiCol_HeaderHovered, kAccent, 0.30f},
    {ImGuiCol_HeaderActive, kAccent, 0.45f},
    {ImGuiCol_SeparatorHovered, kAccent, 0.60f},
    {ImGuiCol_ResizeGrip, kAccent, 0.15f},
    {ImGuiCol_ResizeGripHovered, kAccent, 0.50f},
    {ImGuiCol_TextSelectedBg, kAccent, 0.35f},
    {ImGuiCol_TableHeaderBg, 0x262D38, 1},
    {ImGuiCol_TableBorderLight, 0x2C3441, 1},
    {ImGuiCol_TableRowBgAlt, 0xFFFFFF, 0.025f},
    {ImGuiCol_ModalWindowDimBg, 0x080A0D, 0.6f},
};

}  // namespace

void applyStyle(ImGuiStyle& style, DockLayout::Style& dockStyle, float uiScale) {
    // Starting from fresh defaults keeps a second call from scaling sizes that were scaled before.
    style = ImGuiStyle();  // the toolkit's dark defaults

    style.WindowPadding = ImVec2(10, 10);
    style.WindowRounding = 6;
    style.WindowBorderSize = 1;
    style.WindowTitleAlign = ImVec2(0, 0.5f);
    // Takes the collapse button out of the title bars.
    style.WindowMenuButtonPosition = ImGuiDir_None;
    style.ChildRounding = 5;
    style.PopupRounding = 5;
    style.PopupBorderSize = 1;
    // The vertical padding counts twice in a frame's height: with a 16 pixel font, 16 + 2 * 4 =
    // 24.
    style.FramePadding = ImVec2(8, 4);
    style.FrameRounding = 4;
    style.FrameBorderSize = 0;
    style.ItemSpacing = ImVec2(8, 6);
    style.ItemInnerSpacing = ImVec2(6, 4);
    style.IndentSpacing = 14;
    style.ScrollbarSize = 12;
    style.ScrollbarRounding = 6;
    style.GrabMinSize = 10;
    style.GrabRounding = 4;
    style.TabRounding = 4;
    style.TabBarBorderSize = 1;
    style.SeparatorTextBorderSize = 1;
    style.SeparatorTextAlign = ImVec2(0, 0.5f);
    style.SeparatorTextPadding = ImVec2(0, 2);
    // Has to follow the sizes above, or they would stay at a scale of 1. Paddings are cut to whole
    // pixels: 10 at 1.25 gives 12.
    style.ScaleAllSizes(uiScale);

    for (const ColourRule& c : kColours) style.Colors[c.slot] = rgb(c.hex, c.alpha);

    // The dock layer's own sizes and colours, where newer toolkits keep them in the style.
    dockStyle.separatorSize = 2 * uiScale;
    // ScaleAllSizes does not reach these, hence the factor here: 2 at 1.5 gives 3.
    dockStyle.tabOverlineSize = 2 * uiScale;
    // The same colour as the title and menu bars, so an empty dock blends in with them.
    dockStyle.emptyBg = ImGui::ColorConvertFloat4ToU32(rgb(0x161A21));
    dockStyle.tabOverline = ImGui::ColorConvertFloat4ToU32(rgb(kAccent));
    dockStyle.tabOverlineDimmed = ImGui::ColorConvertFloat4ToU32(rgb(kAccent, 0.55f));
}
