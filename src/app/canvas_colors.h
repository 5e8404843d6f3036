/*
 * Gives the canvas colours as compile-time constants, packed for draw lists except for one kept as
 * floats.
 */
#pragma once
#include <imgui.h>

// Colours of the bench canvas and its overlays.
namespace canvas {
constexpr ImU32 kBackground = IM_COL32(0x15, 0x19, 0x20, 255);
constexpr ImU32 kBoardShadow = IM_COL32(0, 0, 0, 90);
constexpr ImU32 kBoard = IM_COL32(0x25, 0x2B, 0x35, 255);
// The last argument is alpha, from 0 to 255; at 7 the white barely lightens what lies beneath.
constexpr ImU32 kHoleLine = IM_COL32(255, 255, 255, 7);
constexpr ImU32 kHole = IM_COL32(0x0F, 0x12, 0x17, 255);
constexpr ImU32 kHoleRim = IM_COL32(0x3A, 0x42, 0x50, 255);
constexpr ImU32 kOutline = IM_COL32(0x54, 0x5F, 0x70, 255);
constexpr ImU32 kMuted = IM_COL32(0x8C, 0x96, 0xA6, 255);
constexpr ImU32 kAccent = IM_COL32(0xF6, 0x74, 0x1E, 255);
// The accent's own RGB at 110 / 255, about 43% opacity; change the two together.
constexpr ImU32 kAccentFaint = IM_COL32(0xF6, 0x74, 0x1E, 110);
constexpr ImU32 kHover = IM_COL32(255, 255, 255, 70);
constexpr ImU32 kLabelBack = IM_COL32(0x15, 0x19, 0x20, 190);
constexpr ImU32 kLogoTint = IM_COL32(255, 255, 255, 215);
constexpr ImU32 kBox = IM_COL32(0x1E, 0x23, 0x2C, 235);
constexpr ImU32 kReadoutBox = IM_COL32(0x1E, 0x23, 0x2C, 240);
constexpr ImU32 kBoxText = IM_COL32(0xE2, 0xE7, 0xEE, 255);
// Components run from 0 to 1 here, as ImGui style colours take them.
constexpr ImVec4 kActiveButtonText{0.08f, 0.09f, 0.11f, 1.0f};
}  // namespace canvas
